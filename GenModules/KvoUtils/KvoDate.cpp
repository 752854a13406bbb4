/*
 * Wraps one packed date, value_, in a class that calls ReadStore before using the value and
 * WriteStore after changing it; both simply answer true here. After construction, changes are
 * prepared in a local copy, checked, and handed to Store, which puts the old value back when the
 * write fails. Counted arithmetic runs through Move, which refuses a start or a result that is no
 * real day of the years 1-9999. The += and -= operators instead read the right-hand date as a span
 * of years, months and days. Comparisons work on the packed number alone.
 */
#include "KvoDate.h"

#include "KvoDateTime.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptDateTime.h"
#include "KvoExceptLocation.h"
#include "KvoPrintf.h"
#include "StrVector.h"

namespace kvoDate {

namespace {

const char kModule[] = "GenModules/KvoUtils/KvoDateTime";
const int kInvalidData = 18;
const int kInvalidDate = 651;
const long kLastYear = 9999;
// Larger counts leave the years 0-9999 whatever the date.
const long long kYearLimit = 10000;
const long long kMonthLimit = kYearLimit * 12;
// Taking 366 days for each year rounds up, 3660000 against 3652425 real days in 10000 Gregorian
// years, so no count that could stay in range is refused.
const long long kDayLimit = kYearLimit * 366;

// The line is a parameter because __LINE__ has to expand at the throwing statement, not in this
// helper.
KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// The date as the default mask writes it, also where strftime cannot.
std::string DateArgument(long year, long month, long day) {
  // Set without validation, since the parts to be reported are usually the ones that failed. Month
  // 13 makes Format answer empty, and the fallback writes 2024.13.05.
  PackedDateTime value;
  SetDate(value.date, year, month, day, false, false);
  const std::string text = Format(value, kDefaultDateMask);
  if (!text.empty()) return text;
  return KvoPrintf::Format("%.4ld.%.2ld.%.2ld.", year, month, day);
}

// Month and year steps keep the day, so 31 January 2024 plus a month first reads 20240231; this
// cuts it to 29 by the leap flag of the year reached.
void CutDay(PackedDate& date) {
  const long last = DaysInMonth(GetMonth(date), date.leap != 0);
  if (GetDay(date) > last) SetDay(date, last);
}

// Gives the year the long long signature that Move expects of its index function.
long long YearIndex(const PackedDate& date) { return GetYear(date); }

// A real date of the years 1-9999, not the null date: what arithmetic
// starts from and ends on. The null date has no day to step from, and a
// stored value that is no date (a month 13, say) is not turned into one.
bool IsDay(const PackedDate& date) {
  // The null date is excluded first because ValidateDate accepts (0, 0, 0).
  return date.ymd != 0 &&
         ValidateDate(GetYear(date), GetMonth(date), GetDay(date), false);
}

// A day beyond the end of its month moves on into the next month, as the
// day arithmetic of the additions does.
void CarryDay(PackedDate& date) { kvoDate::AddDays(date, 0); }

}  // namespace

KvoDate::KvoDate() {}

KvoDate::KvoDate(const KvoDate& other) {
  // A source that cannot be read leaves the new object at the null date.
  if (other.ReadStore()) value_ = other.value_;
}

KvoDate::KvoDate(const KvoDateTime& other) {
  SetValue(other.GetValue(true));
}

// An invalid number raises nothing: SetValue's answer is dropped and the object stays null. The
// constructor from three parts throws 651 instead.
KvoDate::KvoDate(long yyyymmdd) { SetValue(yyyymmdd); }

KvoDate::KvoDate(short year, short month, short day) {
  if (!kvoDate::SetDate(value_, year, month, day, true, false)) {
    throw KvoExceptDateTime(kInvalidDate, Here(__LINE__),
                            StrVector(DateArgument(year, month, day)));
  }
}

KvoDate::~KvoDate() {}

KvoDate& KvoDate::operator=(const KvoDate& other) {
  if (this == &other) return *this;
  if (other.ReadStore()) Store(other.value_);
  return *this;
}

KvoDate& KvoDate::operator=(const KvoDateTime& other) {
  SetValue(other.GetValue(true));
  return *this;
}

KvoDate& KvoDate::operator=(long yyyymmdd) {
  PackedDate date;
  // Strict, unlike SetValue: the first bad part throws 653, 654 or 655. The parts go into a local,
  // so the old date survives the throw; 0 passes and stores the null date.
  kvoDate::SetDate(date, yyyymmdd / 10000, yyyymmdd / 100 % 100,
                   yyyymmdd % 100, true, true);
  Store(date);
  return *this;
}

bool KvoDate::IsNull() const {
  if (!ReadStore()) return true;
  return value_.ymd == 0;
}

bool KvoDate::WriteStore() { return true; }

bool KvoDate::ReadStore() const { return true; }

bool KvoDate::Store(const PackedDate& value) {
  // WriteStore takes no argument, so the new value must already be in value_ when it runs; the
  // copy allows the way back if it answers false.
  const PackedDate previous = value_;
  value_ = value;
  if (WriteStore()) return true;
  value_ = previous;
  return false;
}

bool KvoDate::SetToday() {
  // The day is the UTC one, which around midnight can differ from the local date.
  const PackedDateTime now = FromTimeT(std::time(nullptr));
  if (IsMarker(now)) return false;
  return Store(now.date);
}

void KvoDate::Clear() { Store(PackedDate()); }

bool KvoDate::SetDate(short year, short month, short day) {
  if (!ReadStore()) return false;
  PackedDate date;
  if (!kvoDate::SetDate(date, year, month, day, true, false)) return false;
  return Store(date);
}

bool KvoDate::GetDate(short& year, short& month, short& day) const {
  if (!ReadStore()) return false;
  long y = 0;
  long m = 0;
  long d = 0;
  // The outputs are filled even when the stored parts form no valid date; they stay untouched only
  // when the store cannot be read.
  const bool valid = kvoDate::GetDate(value_, y, m, d);
  year = static_cast<short>(y);
  month = static_cast<short>(m);
  day = static_cast<short>(d);
  return valid;
}

short KvoDate::GetYear() const {
  if (!ReadStore()) return -1;
  return static_cast<short>(kvoDate::GetYear(value_));
}

short KvoDate::GetMonth() const {
  if (!ReadStore()) return -1;
  return static_cast<short>(kvoDate::GetMonth(value_));
}

short KvoDate::GetDay() const {
  if (!ReadStore()) return -1;
  return static_cast<short>(kvoDate::GetDay(value_));
}

bool KvoDate::SetValue(long yyyymmdd) {
  PackedDate date;
  // 20240229 splits into 2024, 2 and 29. An invalid number leaves the held date as it was, and 0
  // is accepted as the null date.
  if (!kvoDate::SetDate(date, yyyymmdd / 10000, yyyymmdd / 100 % 100,
                        yyyymmdd % 100, true, false)) {
    return false;
  }
  return Store(date);
}

long KvoDate::GetValue() const {
  // The answer is ignored: after a failed read the caller gets whatever value_ holds.
  ReadStore();
  return value_.ymd;
}

KvoDate::operator long() const { return GetValue(); }

KvoDate::operator bool() const {
  ReadStore();
  return !IsNull();
}

std::string KvoDate::Format() const {
  if (!ReadStore()) return std::string();
  return Format(kDefaultDateMask);
}

std::string KvoDate::Format(const char* mask) const {
  if (IsNull()) return std::string();
  // The time stays 0, so a mask naming hours, minutes or seconds prints 00 for them.
  PackedDateTime value;
  value.date = value_;
  return kvoDate::Format(value, mask);
}

bool KvoDate::Parse(const char* text, const char* mask, bool strict) {
  if (!ReadStore()) return false;
  long year = 0;
  long month = 0;
  long day = 0;
  // The current parts are the start values, so a field the mask does not name is kept: 20240515
  // read with "%d" from "07" becomes 20240507. Time fields are parsed but dropped.
  if (!kvoDate::GetDate(value_, year, month, day)) return false;
  long hour = 0;
  long minute = 0;
  long second = 0;
  if (!ParseMask(text, mask, year, month, day, hour, minute, second,
                 strict)) {
    return false;
  }
  PackedDate date;
  if (!kvoDate::SetDate(date, year, month, day, true, strict)) return false;
  return Store(date);
}

bool KvoDate::SetTimeT(std::time_t time, bool strict) {
  const PackedDateTime value = FromTimeT(time);
  if (IsMarker(value)) {
    if (strict) {
      throw KvoExceptBaseArg(kInvalidData, Here(__LINE__),
                             StrVector() << static_cast<long long>(time));
    }
    return false;
  }
  // A time of 0 arrives as the null value, so it stores the null date; GetTimeT answers 0 for that
  // date in turn.
  return Store(value.date);
}

std::time_t KvoDate::GetTimeT() const {
  if (!ReadStore()) return -1;
  if (value_.ymd == 0) return 0;
  PackedDateTime value;
  value.date = value_;
  return ToTimeT(value);
}

bool KvoDate::GetTm(std::tm& out) const {
  if (!ReadStore()) {
    out = std::tm();
    return false;
  }
  PackedDateTime value;
  value.date = value_;
  return ToTm(value, out);
}

bool KvoDate::IsLeapYear() const {
  if (!ReadStore()) return false;
  return value_.leap != 0;
}

bool KvoDate::Move(long long count, long long limit,
                   long long (*index)(const PackedDate&),
                   void (*step)(PackedDate&, long long), bool cutDay) {
  // The checks run before the step because a date moved below year 0 has no packed form. A landing
  // in year 0, such as 2024 less 2024 years, passes the index test and is refused by the second
  // IsDay. The step works on a copy, so a refusal leaves value_ alone.
  if (!ReadStore() || !IsDay(value_)) return false;
  if (count > limit || count < -limit || index(value_) + count < 0) {
    return false;
  }
  PackedDate date = value_;
  step(date, count);
  if (cutDay) CutDay(date);
  if (!IsDay(date)) return false;
  return Store(date);
}

bool KvoDate::AddYears(int count) {
  return Move(count, kYearLimit, &YearIndex, &kvoDate::AddYears, true);
}

bool KvoDate::SubYears(int count) {
  // Subtraction is an addition of the negated count, which the calendar functions turn back.
  // Widening before negating matters because the smallest int has no positive int counterpart.
  return Move(-static_cast<long long>(count), kYearLimit, &YearIndex,
              &kvoDate::AddYears, true);
}

bool KvoDate::AddMonths(int count) { return MoveMonths(count); }

bool KvoDate::SubMonths(int count) {
  return MoveMonths(-static_cast<long long>(count));
}

bool KvoDate::MoveMonths(long long count) {
  if (!ReadStore()) return false;
  const long year = kvoDate::GetYear(value_);
  // A coarse test on whole years; the months left over are settled in Move. One month after
  // December 9999 passes here and fails there, as year 10000 is no valid date.
  if (count >= 0 && year + count / 12 > kLastYear) return false;
  if (count < 0 && year < -count / 12) return false;
  return Move(count, kMonthLimit, &MonthIndex, &kvoDate::AddMonths, true);
}

bool KvoDate::AddDays(int count) {
  // No cut is needed: day steps carry through the months and end on a real day.
  return Move(count, kDayLimit, &DayIndex, &kvoDate::AddDays, false);
}

bool KvoDate::SubDays(int count) {
  return Move(-static_cast<long long>(count), kDayLimit, &DayIndex,
              &kvoDate::AddDays, false);
}

KvoDate& KvoDate::operator++() {
  // The answer is dropped, so the null date and 31 December 9999 simply stay as they are.
  AddDays(1);
  return *this;
}

KvoDate& KvoDate::operator++(int) {
  AddDays(1);
  return *this;
}

KvoDate& KvoDate::operator--() {
  SubDays(1);
  return *this;
}

KvoDate& KvoDate::operator--(int) {
  SubDays(1);
  return *this;
}

KvoDate& KvoDate::operator+=(const KvoDate& span) {
  if (!ReadStore() || !span.ReadStore() || !IsDay(value_)) return *this;
  // 20240115 += 10203 adds 1 year, 2 months and 3 days and gives 20250318. The day is carried, not
  // cut: 20240131 += 100 ends on 2 March, where AddMonths(1) gives 29 February. Working on a copy
  // also keeps the span intact when it is this same object.
  PackedDate date = value_;
  kvoDate::AddYears(date, kvoDate::GetYear(span.value_));
  kvoDate::AddMonths(date, kvoDate::GetMonth(span.value_));
  kvoDate::AddDays(date, kvoDate::GetDay(span.value_));
  // A result outside the years 1-9999 is not stored: its parts would be
  // garbled (a negative packed value) or could never be formatted.
  if (IsDay(date)) Store(date);
  return *this;
}

KvoDate& KvoDate::operator-=(const KvoDate& span) {
  if (!ReadStore() || !span.ReadStore() || !IsDay(value_)) return *this;
  PackedDate date = value_;
  kvoDate::SubYears(date, kvoDate::GetYear(span.value_));
  kvoDate::SubMonths(date, kvoDate::GetMonth(span.value_));
  // 31 March - 1 month is no 31 February: the day carries on as in the
  // addition, before the days are taken off.
  CarryDay(date);
  kvoDate::SubDays(date, kvoDate::GetDay(span.value_));
  if (IsDay(date)) Store(date);
  return *this;
}

bool KvoDate::IsValid(bool strict) const {
  if (!ReadStore()) return false;
  // The null date passes here, although the arithmetic refuses to start from it.
  return ValidateDate(kvoDate::GetYear(value_), kvoDate::GetMonth(value_),
                      kvoDate::GetDay(value_), strict);
}

short KvoDate::GetDaysInMonth() const {
  if (!ReadStore()) return -1;
  return DaysInMonth(kvoDate::GetMonth(value_), value_.leap != 0);
}

short KvoDate::GetDayOfYear() const {
  if (!ReadStore()) {
    // Throws where the other part getters answer -1.
    throw KvoExceptDateTime(kInvalidDate, Here(__LINE__),
                            StrVector() << value_.ymd);
  }
  return DayOfYear(value_);
}

bool KvoDate::SetDayOfYear(short year, short dayOfYear) {
  PackedDate date;
  // Day 60 is 29 February in 2024 but 1 March in 2023. A year or day out of range throws from
  // here, before Store, so false can only mean a failed write.
  kvoDate::SetDayOfYear(date, year, dayOfYear);
  return Store(date);
}

int KvoDate::YearDiff(const KvoDate& a, const KvoDate& b) {
  if (!a.ReadStore() || !b.ReadStore()) return -1;
  // Only the year numbers count: 20231231 to 20240101 is 1.
  return static_cast<int>(kvoDate::YearDiff(a.value_, b.value_));
}

int KvoDate::MonthDiff(const KvoDate& a, const KvoDate& b) {
  if (!a.ReadStore() || !b.ReadStore()) return -1;
  return static_cast<int>(kvoDate::MonthDiff(a.value_, b.value_));
}

int KvoDate::DayDiff(const KvoDate& a, const KvoDate& b) {
  if (!a.ReadStore() || !b.ReadStore()) return -1;
  return static_cast<int>(kvoDate::DayDiff(a.value_, b.value_));
}

const char* KvoDate::GetDefaultMask() { return kDefaultDateMask; }

KvoDate operator+(const KvoDate& a, const KvoDate& b) {
  // The copy takes the change and a stays as it is; when the sum is refused, the result equals a.
  KvoDate result(a);
  return result += b;
}

KvoDate operator-(const KvoDate& a, const KvoDate& b) {
  KvoDate result(a);
  return result -= b;
}

bool operator==(const KvoDate& a, const KvoDate& b) {
  // The leap flag plays no part in the comparisons.
  return a.GetValue() == b.GetValue();
}
bool operator!=(const KvoDate& a, const KvoDate& b) {
  return a.GetValue() != b.GetValue();
}
bool operator<(const KvoDate& a, const KvoDate& b) {
  // The year fills the highest digits, then month and day, so number order is date order: 20240131
  // lies below 20240201, and the null date below each real one.
  return a.GetValue() < b.GetValue();
}
bool operator>(const KvoDate& a, const KvoDate& b) {
  return a.GetValue() > b.GetValue();
}
bool operator<=(const KvoDate& a, const KvoDate& b) {
  return a.GetValue() <= b.GetValue();
}
bool operator>=(const KvoDate& a, const KvoDate& b) {
  return a.GetValue() >= b.GetValue();
}

}  // namespace kvoDate
