#ifndef KVOUTILS_KVODATETIME_H_
#define KVOUTILS_KVODATETIME_H_

#include <ctime>
#include <string>

#include "KvoCalendar.h"

namespace kvoDate {

class KvoDate;

// A point in time: a packed date and time of day, always stored in UTC,
// behind the store hooks of KvoDate (ReadStore before every read,
// WriteStore after every change). With the `local` flag, reads see the
// value in the machine's local time and sets take local values, converted
// with the zone's offsets and the daylight period of the value's year.
// Operations that answer false leave the value as it was: when WriteStore
// refuses a change, the previous value is put back. A change that keeps a
// part of the stored value (arithmetic, SetDate, SetTime, SetValue keeping
// the time, SetDayOfYear) refuses a value the store holds that is no
// date-time (a month 13, an hour 25) and writes nothing. Arithmetic starts
// only from a real date: on the null value, and on a time on the null
// date, every step answers false and += and -= leave the value. Arithmetic
// whose result would leave the years 1-9999 answers false.
// Every constructor first fills the module's KvoTimeZoneInfo when it is
// not yet filled.
class KvoDateTime {
 public:
  KvoDateTime();
  KvoDateTime(const KvoDateTime& other);
  // SetDouble / SetTimeT, strict.
  KvoDateTime(double value, bool local);
  KvoDateTime(std::time_t time, bool local);
  // The date at 00:00:00: an invalid date throws 651, a failed local
  // conversion 652.
  KvoDateTime(short year, short month, short day, bool local);
  // An invalid date or time throws 651, a failed local conversion 652.
  KvoDateTime(short year, short month, short day, short hour, short minute,
              short second, bool local);
  // The date as a local date at 00:00:00.
  explicit KvoDateTime(const KvoDate& date);
  virtual ~KvoDateTime();

  KvoDateTime& operator=(const KvoDateTime& other);
  KvoDateTime& operator=(const KvoDate& date);
  // 0 gives the null value; anything else SetDouble, not local, strict.
  KvoDateTime& operator=(double value);

  // True when ReadStore fails or both date and time are 0.
  virtual bool IsNull() const;

  bool SetNow();
  void Clear();
  // Replace the date or the time part of the (local) value.
  bool SetDate(short year, short month, short day, bool local);
  bool SetTime(short hour, short minute, short second, bool local);
  bool SetDateTime(short year, short month, short day, short hour,
                   short minute, short second, bool local);
  // The date from a valid yyyymmdd; the time becomes 00:00:00 unless kept.
  bool SetValue(long yyyymmdd, bool local, bool keepTime);
  // yyyymmdd of the (local) value; -1 when the conversion fails.
  long GetValue(bool local) const;
  void GetDate(KvoDate& out, bool local) const;
  bool GetDateParts(short& year, short& month, short& day, bool local) const;
  bool GetTimeParts(short& hour, short& minute, short& second,
                    bool local) const;
  bool GetParts(short& year, short& month, short& day, short& hour,
                short& minute, short& second, bool local) const;
  // -1 when ReadStore or the conversion fails.
  short GetYear(bool local) const;
  short GetMonth(bool local) const;
  short GetDay(bool local) const;
  short GetHour(bool local) const;
  short GetMinute(bool local) const;
  short GetSecond(bool local) const;

  std::string FormatDate(bool local) const;
  std::string FormatTime(bool local) const;
  std::string FormatDateTime(bool local) const;
  // Empty for the null value. The weekday, the day of the year and the
  // week numbers (%a %A %w %j %U %W) are those of the (local) date.
  std::string Format(const char* mask, bool local) const;
  bool Parse(const char* text, const char* mask, bool local, bool strict);

  // Arithmetic on the stored UTC value. Years and months cut the day to
  // the end of the month reached and keep the year within 1-9999.
  bool AddYears(int count);
  bool AddMonths(int count);
  bool AddDays(int count);
  bool AddHours(int count);
  bool AddMinutes(int count);
  bool AddSeconds(int count);
  bool SubYears(int count);
  bool SubMonths(int count);
  bool SubDays(int count);
  bool SubHours(int count);
  bool SubMinutes(int count);
  bool SubSeconds(int count);
  // Adds (subtracts) the span's six parts as counts, years first, with no
  // cut of the day between the steps. A day beyond the end of the month
  // reached carries into the next month, in both directions, as for
  // KvoDate: 2024-03-31 12:00 - 1 month = 2024-03-02 12:00. The result is
  // thus always a real date-time; one outside the years 1-9999 is not
  // stored.
  KvoDateTime& operator+=(const KvoDateTime& span);
  KvoDateTime& operator-=(const KvoDateTime& span);

  bool IsValid(bool strict) const;
  // A YYYYMMDDhhmmss number; 0 clears. A value out of range or not a valid
  // date-time answers false, or with strict throws KvoExceptBaseArg 18.
  bool SetDouble(double value, bool local, bool strict);
  // -1.0 when ReadStore or the conversion fails; 0 for the null value.
  double GetDouble(bool local) const;
  // The UTC parts of a time (with local: taken as local time); 0 gives the
  // null value. Failures answer false, or with strict throw 18.
  bool SetTimeT(std::time_t time, bool local, bool strict);
  // The (local) parts read as a UTC time; 0 for null, -1 on failure.
  std::time_t GetTimeT(bool local) const;
  // The broken-down UTC value, with its weekday and day of the year.
  bool GetTm(std::tm& out) const;
  bool IsLeapYear(bool local) const;
  short GetDaysInMonth(bool local) const;
  // Of the UTC date; throws 651 when ReadStore fails.
  short GetDayOfYear() const;
  // The date of a day of the year; the time stays. A day below 1 or above
  // the year's count throws 655, a year outside 1-9999 throws 653.
  bool SetDayOfYear(short year, short dayOfYear);

  explicit operator bool() const;
  operator std::time_t() const;  // NOLINT: GetTimeT, not local
  operator double() const;       // NOLINT: GetDouble, not local

  // From a to b; 651 when either cannot be read or converted to local
  // time. Years, months and days count the local dates. Hours, minutes and
  // seconds are elapsed time, counted on local standard time (the zone's
  // clock without the daylight shift): a later instant is never before,
  // also across a daylight change (2024-10-27 02:50 daylight to 02:10
  // standard time in Central Europe is 20 minutes), and the hours are the
  // zone's hour marks passed.
  static int YearDiff(const KvoDateTime& a, const KvoDateTime& b);
  static int MonthDiff(const KvoDateTime& a, const KvoDateTime& b);
  static int DayDiff(const KvoDateTime& a, const KvoDateTime& b);
  static int HourDiff(const KvoDateTime& a, const KvoDateTime& b);
  static int MinuteDiff(const KvoDateTime& a, const KvoDateTime& b);
  static int SecondDiff(const KvoDateTime& a, const KvoDateTime& b);

  static const char* GetDefaultDateMask();
  static const char* GetDefaultTimeMask();
  static const char* GetDefaultDateTimeMask();

 protected:
  // Store hooks of the base: the value lives only here, both answer true.
  virtual bool WriteStore();
  virtual bool ReadStore() const;

  // The value the hooks read into and write from.
  PackedDateTime& Packed() const { return value_; }

 private:
  // ReadStore, then the value, converted to local time when asked; false
  // when either fails.
  bool Read(PackedDateTime& out, bool local) const;
  // Read, and false also when the stored value is no valid date-time.
  bool ReadValid(PackedDateTime& out, bool local) const;
  // Converts a local value to UTC when asked, then stores it.
  bool StoreFrom(PackedDateTime value, bool local);
  // Sets the value and answers WriteStore; a refused write puts the
  // previous value back.
  bool Store(const PackedDateTime& value);
  // A signed step applied to a copy of the stored value; `index` says
  // where the value lies in the step's unit from 0000-01-01 00:00:00.
  bool Move(long long count, long long limit,
            long long (*index)(const PackedDateTime&),
            void (*step)(PackedDateTime&, long long), bool cutDay);
  bool MoveYears(long long count);
  bool MoveMonths(long long count);
  // Both values in local time for the differences; throws 651.
  static void ReadPair(const KvoDateTime& a, const KvoDateTime& b,
                       PackedDateTime& localA, PackedDateTime& localB);
  // Both values in local standard time, after the checks of ReadPair.
  static void ReadStandardPair(const KvoDateTime& a, const KvoDateTime& b,
                               PackedDateTime& standardA,
                               PackedDateTime& standardB);

  friend bool operator==(const KvoDateTime& a, const KvoDateTime& b);
  friend bool operator!=(const KvoDateTime& a, const KvoDateTime& b);
  friend bool operator<(const KvoDateTime& a, const KvoDateTime& b);
  friend bool operator>(const KvoDateTime& a, const KvoDateTime& b);
  friend bool operator<=(const KvoDateTime& a, const KvoDateTime& b);
  friend bool operator>=(const KvoDateTime& a, const KvoDateTime& b);

  mutable PackedDateTime value_;
};

KvoDateTime operator+(const KvoDateTime& a, const KvoDateTime& b);
KvoDateTime operator-(const KvoDateTime& a, const KvoDateTime& b);
bool operator==(const KvoDateTime& a, const KvoDateTime& b);
bool operator!=(const KvoDateTime& a, const KvoDateTime& b);
bool operator<(const KvoDateTime& a, const KvoDateTime& b);
bool operator>(const KvoDateTime& a, const KvoDateTime& b);
bool operator<=(const KvoDateTime& a, const KvoDateTime& b);
bool operator>=(const KvoDateTime& a, const KvoDateTime& b);

}  // namespace kvoDate

#endif  // KVOUTILS_KVODATETIME_H_
