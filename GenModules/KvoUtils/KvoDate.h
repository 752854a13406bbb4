#ifndef KVOUTILS_KVODATE_H_
#define KVOUTILS_KVODATE_H_

#include <ctime>
#include <string>

#include "KvoCalendar.h"

namespace kvoDate {

class KvoDateTime;

// One packed date (yyyymmdd, 0 = null) behind two store hooks: ReadStore
// runs before every read and WriteStore after every change, so that a
// derived class can keep the value elsewhere (a record field, say). A read
// whose ReadStore fails fails as each member says; a change answers what
// WriteStore answers. Operations that answer false leave the value as it
// was: when WriteStore refuses a change, the previous value is put back.
// Arithmetic (the Add and Sub steps, ++ and --, += and -=) starts only
// from a real date: on the null date, or on a value that the store holds
// but that is no date (a month or day out of range), it answers false and
// writes nothing. Arithmetic whose result would leave the years 1-9999
// answers false as well (9999-12-31 + 1 day, 0001-01-01 - 1 day).
class KvoDate {
 public:
  KvoDate();
  KvoDate(const KvoDate& other);
  // The date-time's date in local time.
  KvoDate(const KvoDateTime& other);  // NOLINT: a date-time has a date
  // A valid yyyymmdd, else the null date.
  explicit KvoDate(long yyyymmdd);
  // A valid date or (0, 0, 0); anything else throws 651.
  KvoDate(short year, short month, short day);
  virtual ~KvoDate();

  KvoDate& operator=(const KvoDate& other);
  KvoDate& operator=(const KvoDateTime& other);
  // Strictly validated: an invalid value throws 653, 654 or 655.
  KvoDate& operator=(long yyyymmdd);

  // True when ReadStore fails or the date is null.
  virtual bool IsNull() const;

  bool SetToday();
  void Clear();
  bool SetDate(short year, short month, short day);
  bool GetDate(short& year, short& month, short& day) const;
  // -1 when ReadStore fails.
  short GetYear() const;
  short GetMonth() const;
  short GetDay() const;
  // A valid yyyymmdd (0 included); false changes nothing.
  bool SetValue(long yyyymmdd);
  long GetValue() const;
  operator long() const;  // NOLINT: the packed value
  explicit operator bool() const;

  // The default mask; empty when ReadStore fails or the date is null.
  // The masks of the weekday, the day of the year and the week numbers
  // (%a %A %w %j %U %W) see the date's own.
  std::string Format() const;
  std::string Format(const char* mask) const;
  // Reads the date parts `mask` names, starting from the current date.
  bool Parse(const char* text, const char* mask, bool strict);

  // The UTC date of a time (0 gives the null date). A time that cannot be
  // broken down answers false, or with strict throws KvoExceptBaseArg 18.
  bool SetTimeT(std::time_t time, bool strict);
  // Midnight UTC; 0 for the null date, -1 when ReadStore fails or the
  // runtime cannot represent it.
  std::time_t GetTimeT() const;
  // Midnight of the date, with its weekday and day of the year.
  bool GetTm(std::tm& out) const;
  bool IsLeapYear() const;

  // The day is cut to the end of the month reached.
  bool AddYears(int count);
  bool SubYears(int count);
  bool AddMonths(int count);
  bool SubMonths(int count);
  bool AddDays(int count);
  bool SubDays(int count);
  // All four return the date after the change.
  KvoDate& operator++();
  KvoDate& operator++(int);
  KvoDate& operator--();
  KvoDate& operator--(int);
  // Adds (subtracts) the span's years, months and days as counts, in that
  // order, with no cut of the day between the steps. A day beyond the end
  // of the month reached carries into the next month, in both directions:
  // 2024-01-31 + 1 month = 2024-03-02, 2024-03-31 - 1 month = 2024-03-02,
  // 2024-03-31 - (1 year, 1 month, 1 day) = 2023-03-02. The result is thus
  // always a real date; one outside the years 1-9999 is not stored, and the
  // null date stays null. The span is read as counts, not as a date.
  KvoDate& operator+=(const KvoDate& span);
  KvoDate& operator-=(const KvoDate& span);

  bool IsValid(bool strict) const;
  short GetDaysInMonth() const;
  // Throws 651 when ReadStore fails.
  short GetDayOfYear() const;
  // A day below 1 or above the year's count throws 655, a year outside
  // 1-9999 throws 653.
  bool SetDayOfYear(short year, short dayOfYear);

  // From a to b; -1 when ReadStore of either fails.
  static int YearDiff(const KvoDate& a, const KvoDate& b);
  static int MonthDiff(const KvoDate& a, const KvoDate& b);
  static int DayDiff(const KvoDate& a, const KvoDate& b);
  static const char* GetDefaultMask();

 protected:
  // Store hooks of the base: the value lives only here, both answer true.
  virtual bool WriteStore();
  virtual bool ReadStore() const;

  // The value the hooks read into and write from.
  PackedDate& Packed() const { return value_; }

 private:
  // Sets the value and answers WriteStore; a refused write puts the
  // previous value back.
  bool Store(const PackedDate& value);
  // Applies a signed day, month or year step to a copy; false when
  // ReadStore fails, the value is no real date or the result would leave
  // the years 1-9999. `index` says where the date lies in the step's unit.
  bool Move(long long count, long long limit,
            long long (*index)(const PackedDate&),
            void (*step)(PackedDate&, long long), bool cutDay);
  // Months in either direction, within the year limits of the members.
  bool MoveMonths(long long count);

  mutable PackedDate value_;
};

KvoDate operator+(const KvoDate& a, const KvoDate& b);
KvoDate operator-(const KvoDate& a, const KvoDate& b);
bool operator==(const KvoDate& a, const KvoDate& b);
bool operator!=(const KvoDate& a, const KvoDate& b);
bool operator<(const KvoDate& a, const KvoDate& b);
bool operator>(const KvoDate& a, const KvoDate& b);
bool operator<=(const KvoDate& a, const KvoDate& b);
bool operator>=(const KvoDate& a, const KvoDate& b);

}  // namespace kvoDate

#endif  // KVOUTILS_KVODATE_H_
