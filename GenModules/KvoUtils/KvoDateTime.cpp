/*
 * Keeps one date and time as packed numbers in UTC and converts at the edges: where a caller asks
 * for local time, a read shifts a copy to local and a write shifts it back before storing. Reads
 * begin with ReadStore, so that a derived class can load value_ first. Setters, parsing and
 * arithmetic build their result in a copy and hand it to Store, which calls WriteStore and undoes
 * a refused change. Steps such as AddMonths or SubSeconds share the range checks in Move. Year,
 * month and day differences compare local dates, while hour, minute and second differences use
 * local standard time.
 */
#include "KvoDateTime.h"

#include "KvoClock.h"
#include "KvoDate.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptDateTime.h"
#include "KvoExceptLocation.h"
#include "KvoPrintf.h"
#include "KvoTimeZone.h"
#include "StrVector.h"

namespace kvoDate {

namespace {

const char kModule[] = "GenModules/KvoUtils/KvoDateTime";
const int kInvalidData = 18;
const int kInvalidDate = 651;
const int kInvalidTime = 652;
const long kLastYear = 9999;
// Larger counts leave the years 0-9999 whatever the value.
const long long kYearLimit = 10000;
// The limits are products of kYearLimit, so they are computed in long long; the minute limit,
// 5270400000, would already not fit 32 bits. Counting 366 days for each year rounds the day limit
// up to 3660000, so no step that stays inside the calendar is refused by it.
const long long kMonthLimit = kYearLimit * 12;
const long long kDayLimit = kYearLimit * 366;
const long long kHourLimit = kDayLimit * 24;
const long long kMinuteLimit = kHourLimit * 60;
const long long kSecondLimit = kMinuteLimit * 60;

// The line is a parameter because __LINE__ written in here would name this helper instead of the
// throw.
KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// The value as the default date-time mask writes it, also where strftime
// cannot.
std::string DateTimeArgument(const PackedDateTime& value) {
  const std::string text = Format(value, kDefaultDateTimeMask);
  if (!text.empty()) return text;
  return KvoPrintf::Format("%.4ld.%.2ld.%.2ld. %.2ld:%.2ld:%.2ld",
                           GetYear(value.date), GetMonth(value.date),
                           GetDay(value.date), GetHour(value),
                           GetMinute(value), GetSecond(value));
}

// The counterpart of DateTimeArgument for a bad date. When Format gives nothing, the digits are
// written directly, so the parts 2024, 13, 1 still reach the message as "2024.13.01.".
std::string DateArgument(const PackedDateTime& value) {
  const std::string text = Format(value, kDefaultDateMask);
  if (!text.empty()) return text;
  return KvoPrintf::Format("%.4ld.%.2ld.%.2ld.", GetYear(value.date),
                           GetMonth(value.date), GetDay(value.date));
}

// Ignores what the two setters answer: the constructors check the parts themselves, and need the
// packed value even for bad input to show it in the exception.
PackedDateTime FromParts(long year, long month, long day, long hour,
                         long minute, long second) {
  PackedDateTime value;
  SetDate(value.date, year, month, day, false, false);
  SetTime(value, hour, minute, second, false, false);
  return value;
}

// Asks with strict off, so that callers get an answer and choose themselves whether to throw or to
// return false.
bool ValidParts(const PackedDateTime& value) {
  return ValidateDate(GetYear(value.date), GetMonth(value.date),
                      GetDay(value.date), false) &&
         ValidateTime(GetHour(value), GetMinute(value), GetSecond(value),
                      false);
}

// Needed after year and month steps, which can leave a day that the new month lacks: 2024-02-29 +
// 1 year is 2025-02-29 at first and becomes 2025-02-28 here. The leap flag must already belong to
// the year reached.
void CutDay(PackedDateTime& value) {
  const long last = DaysInMonth(GetMonth(value.date), value.date.leap != 0);
  if (GetDay(value.date) > last) SetDay(value.date, last);
}

// What arithmetic starts from and ends on: a real date of the years
// 1-9999 with a valid time. The null value (and a time on the null date)
// has no day to step from, and a value the store holds that is no
// date-time (a month 13, an hour 25) is not turned into one.
bool IsInstant(const PackedDateTime& value) {
  return value.date.ymd != 0 && ValidParts(value);
}

// A day beyond the end of its month moves on into the next month, as the
// day arithmetic of the additions does.
void CarryDay(PackedDateTime& value) { kvoDate::AddDays(value.date, 0); }

// The packed date grows with the calendar (20240229 < 20240301), so plain number comparison gives
// the order and the time matters only on equal dates. The null date, 0, sorts before real dates.
int Compare(const PackedDateTime& a, const PackedDateTime& b) {
  if (a.date.ymd != b.date.ymd) return a.date.ymd < b.date.ymd ? -1 : 1;
  if (a.hms != b.hms) return a.hms < b.hms ? -1 : 1;
  return 0;
}

// These three wrappers give the date-only steps the signature that Move expects. The hour, minute
// and second steps need none, since they take the whole value and can change its date as well.
void AddYearsStep(PackedDateTime& value, long long count) {
  AddYears(value.date, count);
}
void AddMonthsStep(PackedDateTime& value, long long count) {
  AddMonths(value.date, count);
}
void AddDaysStep(PackedDateTime& value, long long count) {
  AddDays(value.date, count);
}

// The index functions tell Move how far the value lies from the start of the calendar, counted in
// the unit of the step.
long long YearIndex(const PackedDateTime& value) {
  return GetYear(value.date);
}
long long MonthIndexOf(const PackedDateTime& value) {
  return MonthIndex(value.date);
}
long long DayIndexOf(const PackedDateTime& value) {
  return DayIndex(value.date);
}
// Each finer index builds on the coarser one. Day index 10 at 05:30:15 gives hour 245, minute
// 14730 and second 883815.
long long HourIndex(const PackedDateTime& value) {
  return 24 * DayIndex(value.date) + GetHour(value);
}
long long MinuteIndex(const PackedDateTime& value) {
  return 60 * HourIndex(value) + GetMinute(value);
}
long long SecondIndex(const PackedDateTime& value) {
  return 60 * MinuteIndex(value) + GetSecond(value);
}

}  // namespace

// Each constructor makes this call first, ahead of any conversion between local time and UTC; keep
// that order in a new one.
KvoDateTime::KvoDateTime() { FillTimeZoneInfo(); }

KvoDateTime::KvoDateTime(const KvoDateTime& other) {
  FillTimeZoneInfo();
  // When the other object's store cannot be read, the new object keeps its default value and
  // nothing is thrown.
  if (other.ReadStore()) value_ = other.value_;
}

KvoDateTime::KvoDateTime(double value, bool local) {
  FillTimeZoneInfo();
  // Strict, so a number that cannot be converted throws instead of leaving a half-made object.
  // While this constructor runs, virtual calls stop at this class: Store reaches the WriteStore
  // below and not that of a derived class.
  SetDouble(value, local, true);
}

KvoDateTime::KvoDateTime(std::time_t time, bool local) {
  FillTimeZoneInfo();
  SetTimeT(time, local, true);
}

KvoDateTime::KvoDateTime(short year, short month, short day, bool local) {
  FillTimeZoneInfo();
  PackedDateTime value = FromParts(year, month, day, 0, 0, 0);
  if (!ValidateDate(year, month, day, false)) {
    throw KvoExceptDateTime(kInvalidDate, Here(__LINE__),
                            StrVector(DateArgument(value)));
  }
  // LocalToUtc changes its argument in place, so the original is kept for the message, which
  // should show the time the caller passed.
  const PackedDateTime given = value;
  if (local && !LocalToUtc(value)) {
    throw KvoExceptDateTime(kInvalidTime, Here(__LINE__),
                            StrVector(DateTimeArgument(given)));
  }
  value_ = value;
}

KvoDateTime::KvoDateTime(short year, short month, short day, short hour,
                         short minute, short second, bool local) {
  FillTimeZoneInfo();
  PackedDateTime value = FromParts(year, month, day, hour, minute, second);
  // A bad time part is reported as 651 too; 652 is kept for a well-formed local time that has no
  // UTC counterpart.
  if (!ValidParts(value)) {
    throw KvoExceptDateTime(kInvalidDate, Here(__LINE__),
                            StrVector(DateTimeArgument(value)));
  }
  const PackedDateTime given = value;
  if (local && !LocalToUtc(value)) {
    throw KvoExceptDateTime(kInvalidTime, Here(__LINE__),
                            StrVector(DateTimeArgument(given)));
  }
  value_ = value;
}

// Goes through the assignment, so a date that cannot be converted gives a null object here and not
// an exception.
KvoDateTime::KvoDateTime(const KvoDate& date) {
  FillTimeZoneInfo();
  *this = date;
}

KvoDateTime::~KvoDateTime() {}

KvoDateTime& KvoDateTime::operator=(const KvoDateTime& other) {
  if (this == &other) return *this;
  // If the other store cannot be read, this object stays as it is. The answer of Store is dropped,
  // so a refused write also shows only in the unchanged value.
  if (other.ReadStore()) Store(other.value_);
  return *this;
}

// The date is taken as midnight local time and stored in UTC: in a zone one hour ahead, 2024-02-29
// becomes 2024-02-28 23:00. An invalid or unconvertible date stores the null value.
KvoDateTime& KvoDateTime::operator=(const KvoDate& date) {
  PackedDateTime value;
  const long ymd = date.GetValue();
  // Splits yyyymmdd by division: 20240229 gives 2024, 2 and 29.
  if (kvoDate::SetDate(value.date, ymd / 10000, ymd / 100 % 100, ymd % 100, true,
              false) &&
      LocalToUtc(value)) {
    Store(value);
  } else {
    Store(PackedDateTime());
  }
  return *this;
}

KvoDateTime& KvoDateTime::operator=(double value) {
  SetDouble(value, false, true);
  return *this;
}

bool KvoDateTime::IsNull() const {
  // A failed read counts as null, which makes operator bool answer false and Format return an
  // empty string.
  if (!ReadStore()) return true;
  return kvoDate::IsNull(value_);
}

// In this class value_ is the only store, so neither hook has anything to move and neither can
// fail.
bool KvoDateTime::WriteStore() { return true; }

bool KvoDateTime::ReadStore() const { return true; }

bool KvoDateTime::Store(const PackedDateTime& value) {
  const PackedDateTime previous = value_;
  // The value must be in place before the hook runs, because WriteStore takes no argument and has
  // to find it in the object.
  value_ = value;
  if (WriteStore()) return true;
  value_ = previous;
  return false;
}

// For setters that replace one part and keep the rest. Read must come first, since its ReadStore
// refreshes value_; then both the stored and the converted value are checked, so that a new date
// is never joined to a broken time.
bool KvoDateTime::ReadValid(PackedDateTime& out, bool local) const {
  return Read(out, local) && ValidParts(value_) && ValidParts(out);
}

// The common way in for reads with a local flag. It converts a copy, so value_ stays in UTC, and
// `out` is written only on success.
bool KvoDateTime::Read(PackedDateTime& out, bool local) const {
  if (!ReadStore()) return false;
  PackedDateTime value = value_;
  if (local && !UtcToLocal(value)) return false;
  out = value;
  return true;
}

// The way back from Read. The parameter is passed by value because LocalToUtc rewrites it; if the
// conversion fails, neither value_ nor the store is touched.
bool KvoDateTime::StoreFrom(PackedDateTime value, bool local) {
  if (local && !LocalToUtc(value)) return false;
  return Store(value);
}

bool KvoDateTime::SetNow() { return SetTimeT(std::time(nullptr), false, true); }

void KvoDateTime::Clear() { Store(PackedDateTime()); }

// Replaces the date as seen in the chosen zone and keeps that zone's clock time. One hour ahead of
// UTC, 2024-05-10 23:30 UTC reads as 00:30 on the 11th; setting 2024-05-20 local gives 00:30 on
// the 20th, stored as 2024-05-19 23:30.
bool KvoDateTime::SetDate(short year, short month, short day, bool local) {
  PackedDateTime value;
  if (!ReadValid(value, local)) return false;
  // The namespace must be named here, because inside the class the member SetDate hides the free
  // function.
  if (!kvoDate::SetDate(value.date, year, month, day, true, false)) {
    return false;
  }
  return StoreFrom(value, local);
}

bool KvoDateTime::SetTime(short hour, short minute, short second, bool local) {
  PackedDateTime value;
  if (!ReadValid(value, local)) return false;
  if (!kvoDate::SetTime(value, hour, minute, second, true, false)) {
    return false;
  }
  return StoreFrom(value, local);
}

// Starts from an empty value, so unlike SetDate and SetTime it can replace a stored value whose
// parts are invalid. The store must still be readable.
bool KvoDateTime::SetDateTime(short year, short month, short day, short hour,
                              short minute, short second, bool local) {
  if (!ReadStore()) return false;
  PackedDateTime value;
  if (!kvoDate::SetDate(value.date, year, month, day, true, false) ||
      !kvoDate::SetTime(value, hour, minute, second, true, false)) {
    return false;
  }
  return StoreFrom(value, local);
}

bool KvoDateTime::SetValue(long yyyymmdd, bool local, bool keepTime) {
  PackedDateTime value;
  // With keepTime the old time survives and must therefore be valid. Without it the old value only
  // has to be readable in the chosen zone.
  if (keepTime ? !ReadValid(value, local) : !Read(value, local)) return false;
  if (!kvoDate::SetDate(value.date, yyyymmdd / 10000, yyyymmdd / 100 % 100,
                        yyyymmdd % 100, true, false)) {
    return false;
  }
  // Cleared before the conversion in StoreFrom, so with `local` this means midnight on the local
  // clock, not midnight UTC.
  if (!keepTime) value.hms = 0;
  return StoreFrom(value, local);
}

// The answer -1 reports a failed conversion to local time. The result of ReadStore is not passed
// on; callers that must notice a failed read use the members that return bool.
long KvoDateTime::GetValue(bool local) const {
  ReadStore();
  PackedDateTime value = value_;
  if (local && !UtcToLocal(value)) return -1;
  return value.date.ymd;
}

void KvoDateTime::GetDate(KvoDate& out, bool local) const {
  const long ymd = GetValue(local);
  // A -1 from GetValue is no valid date, so SetValue refuses it and `out` ends up null instead of
  // keeping its earlier date.
  if (!out.SetValue(ymd)) out.Clear();
}

// The answer false has two forms: after a failed read the three outputs are untouched, while for
// an invalid date they are written all the same.
bool KvoDateTime::GetDateParts(short& year, short& month, short& day,
                               bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return false;
  long y = 0;
  long m = 0;
  long d = 0;
  const bool valid = kvoDate::GetDate(value.date, y, m, d);
  year = static_cast<short>(y);
  month = static_cast<short>(m);
  day = static_cast<short>(d);
  return valid;
}

bool KvoDateTime::GetTimeParts(short& hour, short& minute, short& second,
                               bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return false;
  long h = 0;
  long m = 0;
  long s = 0;
  const bool valid = kvoDate::GetTime(value, h, m, s);
  hour = static_cast<short>(h);
  minute = static_cast<short>(m);
  second = static_cast<short>(s);
  return valid;
}

bool KvoDateTime::GetParts(short& year, short& month, short& day, short& hour,
                           short& minute, short& second, bool local) const {
  // Both calls are made before the results are joined; with && directly between them, a bad date
  // would leave the time outputs unset.
  const bool date = GetDateParts(year, month, day, local);
  const bool time = GetTimeParts(hour, minute, second, local);
  return date && time;
}

short KvoDateTime::GetYear(bool local) const {
  PackedDateTime value;
  // The conversion has to come before the part is taken: 2023-12-31 23:30 UTC is already 2024 one
  // hour further east. The part getters down to GetSecond follow the same pattern, with -1 for a
  // failed read or conversion.
  if (!Read(value, local)) return -1;
  return static_cast<short>(kvoDate::GetYear(value.date));
}

short KvoDateTime::GetMonth(bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return -1;
  return static_cast<short>(kvoDate::GetMonth(value.date));
}

short KvoDateTime::GetDay(bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return -1;
  return static_cast<short>(kvoDate::GetDay(value.date));
}

short KvoDateTime::GetHour(bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return -1;
  return static_cast<short>(kvoDate::GetHour(value));
}

short KvoDateTime::GetMinute(bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return -1;
  return static_cast<short>(kvoDate::GetMinute(value));
}

short KvoDateTime::GetSecond(bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return -1;
  return static_cast<short>(kvoDate::GetSecond(value));
}

// One call runs ReadStore three times: here, in IsNull and in Read. An override must therefore
// give the same result when repeated.
std::string KvoDateTime::FormatDate(bool local) const {
  if (!ReadStore()) return std::string();
  return Format(kDefaultDateMask, local);
}

std::string KvoDateTime::FormatTime(bool local) const {
  if (!ReadStore()) return std::string();
  return Format(kDefaultTimeMask, local);
}

std::string KvoDateTime::FormatDateTime(bool local) const {
  if (!ReadStore()) return std::string();
  return Format(kDefaultDateTimeMask, local);
}

std::string KvoDateTime::Format(const char* mask, bool local) const {
  if (IsNull()) return std::string();
  PackedDateTime value;
  if (!Read(value, local)) return std::string();
  return kvoDate::Format(value, mask);
}

// Begins with the parts of the current value in the chosen zone, and lets ParseMask overwrite
// those that the mask names. A mask with only time fields thus keeps the date.
bool KvoDateTime::Parse(const char* text, const char* mask, bool local,
                        bool strict) {
  PackedDateTime value;
  if (!Read(value, local)) return false;
  long year = 0;
  long month = 0;
  long day = 0;
  long hour = 0;
  long minute = 0;
  long second = 0;
  // Parts not named by the mask are carried over, so the current value must be valid before any
  // text is read.
  if (!kvoDate::GetDate(value.date, year, month, day) ||
      !kvoDate::GetTime(value, hour, minute, second)) {
    return false;
  }
  if (!ParseMask(text, mask, year, month, day, hour, minute, second,
                 strict)) {
    return false;
  }
  // The parts are checked again as a whole, since a parsed month can clash with a day that was
  // kept, such as 31 with April.
  PackedDateTime parsed;
  if (!kvoDate::SetDate(parsed.date, year, month, day, true, strict) ||
      !kvoDate::SetTime(parsed, hour, minute, second, true, strict)) {
    return false;
  }
  return StoreFrom(parsed, local);
}

// Shared by the Add and Sub members. `index` and `limit` must be in the same unit as `step`. The
// step works on the stored UTC value, so a daylight change in the local zone does not affect it.
bool KvoDateTime::Move(long long count, long long limit,
                       long long (*index)(const PackedDateTime&),
                       void (*step)(PackedDateTime&, long long), bool cutDay) {
  if (!ReadStore() || !IsInstant(value_)) return false;
  // The limits are tested first, which keeps the sum of index and count far from overflow. A
  // negative sum would lie before the start of the calendar, where the packed form cannot follow.
  if (count > limit || count < -limit || index(value_) + count < 0) {
    return false;
  }
  PackedDateTime value = value_;
  step(value, count);
  // Must come before the check below: 2024-01-31 + 1 month is 2024-02-31 at this point and would
  // be refused, while the cut makes it 2024-02-29.
  if (cutDay) CutDay(value);
  if (!IsInstant(value)) return false;
  return Store(value);
}

bool KvoDateTime::MoveYears(long long count) {
  if (!ReadStore()) return false;
  const long year = kvoDate::GetYear(value_.date);
  // From 2024, a count of 7975 reaches 9999 and passes, while 7976 is refused. Going down, 2024
  // years still pass the next test, but the resulting year 0 is refused by IsInstant in Move.
  if (count >= 0 && year + count > kLastYear) return false;
  if (count < 0 && year < -count) return false;
  return Move(count, kYearLimit, &YearIndex, &AddYearsStep, true);
}

bool KvoDateTime::MoveMonths(long long count) {
  if (!ReadStore()) return false;
  const long year = kvoDate::GetYear(value_.date);
  // A rough test in whole years. From December 9999, one more month passes because 1 / 12 is 0;
  // the year 10000 that results is then refused at the end of Move.
  if (count >= 0 && year + count / 12 > kLastYear) return false;
  if (count < 0 && year < -count / 12) return false;
  return Move(count, kMonthLimit, &MonthIndexOf, &AddMonthsStep, true);
}

bool KvoDateTime::AddYears(int count) { return MoveYears(count); }
bool KvoDateTime::AddMonths(int count) { return MoveMonths(count); }
// Steps in days or smaller units roll over into the next month by themselves, so the day is not
// cut.
bool KvoDateTime::AddDays(int count) {
  return Move(count, kDayLimit, &DayIndexOf, &AddDaysStep, false);
}
bool KvoDateTime::AddHours(int count) {
  return Move(count, kHourLimit, &HourIndex, &kvoDate::AddHours, false);
}
bool KvoDateTime::AddMinutes(int count) {
  return Move(count, kMinuteLimit, &MinuteIndex, &kvoDate::AddMinutes, false);
}
bool KvoDateTime::AddSeconds(int count) {
  return Move(count, kSecondLimit, &SecondIndex, &kvoDate::AddSeconds, false);
}
bool KvoDateTime::SubYears(int count) {
  // Widened before the sign is changed: the lowest int has no positive counterpart in int, and
  // negating it there would overflow.
  return MoveYears(-static_cast<long long>(count));
}
bool KvoDateTime::SubMonths(int count) {
  return MoveMonths(-static_cast<long long>(count));
}
bool KvoDateTime::SubDays(int count) {
  return Move(-static_cast<long long>(count), kDayLimit, &DayIndexOf,
              &AddDaysStep, false);
}
bool KvoDateTime::SubHours(int count) {
  return Move(-static_cast<long long>(count), kHourLimit, &HourIndex,
              &kvoDate::AddHours, false);
}
bool KvoDateTime::SubMinutes(int count) {
  return Move(-static_cast<long long>(count), kMinuteLimit, &MinuteIndex,
              &kvoDate::AddMinutes, false);
}
bool KvoDateTime::SubSeconds(int count) {
  return Move(-static_cast<long long>(count), kSecondLimit, &SecondIndex,
              &kvoDate::AddSeconds, false);
}

// Reads the parts of the span as counts, straight from its stored value without a zone conversion.
// The work is done on a copy, so x += x sees an unchanged span until the final Store.
KvoDateTime& KvoDateTime::operator+=(const KvoDateTime& span) {
  if (!ReadStore() || !span.ReadStore() || !IsInstant(value_)) return *this;
  PackedDateTime value = value_;
  const PackedDateTime& by = span.value_;
  kvoDate::AddYears(value.date, kvoDate::GetYear(by.date));
  kvoDate::AddMonths(value.date, kvoDate::GetMonth(by.date));
  kvoDate::AddDays(value.date, kvoDate::GetDay(by.date));
  kvoDate::AddHours(value, kvoDate::GetHour(by));
  kvoDate::AddMinutes(value, kvoDate::GetMinute(by));
  kvoDate::AddSeconds(value, kvoDate::GetSecond(by));
  // A result outside the years 1-9999 is not stored: its parts would be
  // garbled (a negative packed value) or could never be formatted.
  if (IsInstant(value)) Store(value);
  return *this;
}

// From 2024-03-31 00:30, taking off 1 year, 1 month, 1 day and 1 hour passes through 2023-02-31,
// carries to 2023-03-03, and then gives 2023-03-02 00:30 and 2023-03-01 23:30. Changing the order
// of the steps can change the result.
KvoDateTime& KvoDateTime::operator-=(const KvoDateTime& span) {
  if (!ReadStore() || !span.ReadStore() || !IsInstant(value_)) return *this;
  PackedDateTime value = value_;
  const PackedDateTime& by = span.value_;
  kvoDate::SubYears(value.date, kvoDate::GetYear(by.date));
  kvoDate::SubMonths(value.date, kvoDate::GetMonth(by.date));
  // 31 March - 1 month is no 31 February: the day carries on as in the
  // addition, before the days and the time are taken off.
  CarryDay(value);
  kvoDate::SubDays(value.date, kvoDate::GetDay(by.date));
  kvoDate::SubHours(value, kvoDate::GetHour(by));
  kvoDate::SubMinutes(value, kvoDate::GetMinute(by));
  kvoDate::SubSeconds(value, kvoDate::GetSecond(by));
  if (IsInstant(value)) Store(value);
  return *this;
}

bool KvoDateTime::IsValid(bool strict) const {
  if (!ReadStore()) return false;
  return ValidateDate(kvoDate::GetYear(value_.date),
                      kvoDate::GetMonth(value_.date),
                      kvoDate::GetDay(value_.date), strict) &&
         ValidateTime(kvoDate::GetHour(value_), kvoDate::GetMinute(value_),
                      kvoDate::GetSecond(value_), strict);
}

bool KvoDateTime::SetDouble(double value, bool local, bool strict) {
  PackedDateTime parsed;
  bool done = FromDouble(value, parsed);
  // A null value is stored before the zone conversion, because it stands for no moment and must
  // stay null whatever `local` says.
  if (done && kvoDate::IsNull(parsed)) return Store(parsed);
  if (done && local) done = LocalToUtc(parsed);
  // Strict turns only a failed conversion into an exception; a write refused by the store still
  // answers false.
  if (!done) {
    if (strict) {
      throw KvoExceptBaseArg(kInvalidData, Here(__LINE__),
                             StrVector() << value);
    }
    return false;
  }
  return Store(parsed);
}

double KvoDateTime::GetDouble(bool local) const {
  PackedDateTime value;
  if (!Read(value, local)) return -1.0;
  return ToDouble(value);
}

bool KvoDateTime::SetTimeT(std::time_t time, bool local, bool strict) {
  PackedDateTime value = FromTimeT(time);
  bool done = !IsMarker(value);
  if (done && kvoDate::IsNull(value)) return Store(value);
  if (done && local) done = LocalToUtc(value);
  if (!done) {
    if (strict) {
      // The type behind time_t differs between platforms; the cast gives StrVector the same type
      // on each of them.
      throw KvoExceptBaseArg(kInvalidData, Here(__LINE__),
                             StrVector() << static_cast<long long>(time));
    }
    return false;
  }
  return Store(value);
}

std::time_t KvoDateTime::GetTimeT(bool local) const {
  if (!ReadStore()) return -1;
  // Tested before any conversion, so null answers 0 for both zones and stays distinct from the -1
  // of a failure.
  if (kvoDate::IsNull(value_)) return 0;
  PackedDateTime value;
  if (!Read(value, local)) return -1;
  return ToTimeT(value);
}

bool KvoDateTime::GetTm(std::tm& out) const {
  if (!ReadStore()) {
    // Cleared on failure, so a caller who ignores the answer does not go on with old fields.
    out = std::tm();
    return false;
  }
  return ToTm(value_, out);
}

bool KvoDateTime::IsLeapYear(bool local) const {
  if (!ReadStore()) return false;
  // A zone offset is shorter than a day, so only 1 January (101) and 31 December (1231) can fall
  // in another year locally. Other dates need no conversion: 2023-12-31 23:30 UTC is in leap year
  // 2024 one hour ahead, but 2023-12-30 stays in 2023.
  const long monthDay = value_.date.ymd % 10000;
  if (!local || (monthDay != 101 && monthDay != 1231)) {
    return value_.date.leap != 0;
  }
  PackedDateTime value = value_;
  if (!UtcToLocal(value)) return false;
  return value.date.leap != 0;
}

short KvoDateTime::GetDaysInMonth(bool local) const {
  PackedDateTime value;
  // The local month counts: 2024-02-29 23:30 UTC is already March one hour ahead, which gives 31
  // and not 29.
  if (!Read(value, local)) return -1;
  return DaysInMonth(kvoDate::GetMonth(value.date), value.date.leap != 0);
}

short KvoDateTime::GetDayOfYear() const {
  if (!ReadStore()) {
    throw KvoExceptDateTime(kInvalidDate, Here(__LINE__),
                            StrVector() << value_.date.ymd);
  }
  return DayOfYear(value_.date);
}

bool KvoDateTime::SetDayOfYear(short year, short dayOfYear) {
  // The time of day is kept, so the present value must be valid. The change is made on a copy, and
  // an exception on the way leaves value_ as it was.
  if (!ReadStore() || !ValidParts(value_)) return false;
  PackedDateTime value = value_;
  kvoDate::SetDayOfYear(value.date, year, dayOfYear);
  return Store(value);
}

KvoDateTime::operator bool() const { return !IsNull(); }

KvoDateTime::operator std::time_t() const { return GetTimeT(false); }

KvoDateTime::operator double() const { return GetDouble(false); }

// Gives both values in local time, so that differences follow the local calendar: one hour ahead
// of UTC, 22:30 and 23:30 UTC on the 10th fall on the 10th and the 11th. A value that cannot be
// read or converted throws 651.
void KvoDateTime::ReadPair(const KvoDateTime& a, const KvoDateTime& b,
                           PackedDateTime& localA, PackedDateTime& localB) {
  if (!a.Read(localA, true)) {
    throw KvoExceptDateTime(kInvalidDate, Here(__LINE__),
                            StrVector() << a.value_.date.ymd);
  }
  if (!b.Read(localB, true)) {
    throw KvoExceptDateTime(kInvalidDate, Here(__LINE__),
                            StrVector() << b.value_.date.ymd);
  }
}

int KvoDateTime::YearDiff(const KvoDateTime& a, const KvoDateTime& b) {
  PackedDateTime x;
  PackedDateTime y;
  ReadPair(a, b, x, y);
  return static_cast<int>(kvoDate::YearDiff(x.date, y.date));
}

int KvoDateTime::MonthDiff(const KvoDateTime& a, const KvoDateTime& b) {
  PackedDateTime x;
  PackedDateTime y;
  ReadPair(a, b, x, y);
  return static_cast<int>(kvoDate::MonthDiff(x.date, y.date));
}

int KvoDateTime::DayDiff(const KvoDateTime& a, const KvoDateTime& b) {
  PackedDateTime x;
  PackedDateTime y;
  ReadPair(a, b, x, y);
  return static_cast<int>(kvoDate::DayDiff(x.date, y.date));
}

void KvoDateTime::ReadStandardPair(const KvoDateTime& a, const KvoDateTime& b,
                                   PackedDateTime& standardA,
                                   PackedDateTime& standardB) {
  PackedDateTime localA;
  PackedDateTime localB;
  // The local results are not used. The call refreshes value_ of both objects through ReadStore,
  // and throws if one fails, before they are copied below.
  ReadPair(a, b, localA, localB);
  // Local standard time: the zone's clock without the daylight shift, on
  // which no hour is skipped or repeated, so the differences are elapsed
  // time and the hours still fall on the zone's own hour marks.
  const long long shift = -static_cast<long long>(GetTimeZoneInfo().bias);
  standardA = a.value_;
  standardB = b.value_;
  kvoDate::AddMinutes(standardA, shift);
  kvoDate::AddMinutes(standardB, shift);
}

int KvoDateTime::HourDiff(const KvoDateTime& a, const KvoDateTime& b) {
  PackedDateTime x;
  PackedDateTime y;
  ReadStandardPair(a, b, x, y);
  return static_cast<int>(kvoDate::HourDiff(x, y));
}

int KvoDateTime::MinuteDiff(const KvoDateTime& a, const KvoDateTime& b) {
  PackedDateTime x;
  PackedDateTime y;
  ReadStandardPair(a, b, x, y);
  return static_cast<int>(kvoDate::MinuteDiff(x, y));
}

int KvoDateTime::SecondDiff(const KvoDateTime& a, const KvoDateTime& b) {
  PackedDateTime x;
  PackedDateTime y;
  ReadStandardPair(a, b, x, y);
  return static_cast<int>(kvoDate::SecondDiff(x, y));
}

const char* KvoDateTime::GetDefaultDateMask() { return kDefaultDateMask; }
const char* KvoDateTime::GetDefaultTimeMask() { return kDefaultTimeMask; }
const char* KvoDateTime::GetDefaultDateTimeMask() {
  return kDefaultDateTimeMask;
}

// Works on a copy, so neither operand changes. When the addition cannot be carried out, the result
// equals `a`.
KvoDateTime operator+(const KvoDateTime& a, const KvoDateTime& b) {
  KvoDateTime result(a);
  return result += b;
}

KvoDateTime operator-(const KvoDateTime& a, const KvoDateTime& b) {
  KvoDateTime result(a);
  return result -= b;
}

// Compares the stored UTC values, so the local zone plays no part. The remaining operators are
// derived from this one and from <, which keeps them consistent with Compare.
bool operator==(const KvoDateTime& a, const KvoDateTime& b) {
  a.ReadStore();
  b.ReadStore();
  return Compare(a.value_, b.value_) == 0;
}
bool operator!=(const KvoDateTime& a, const KvoDateTime& b) {
  return !(a == b);
}
bool operator<(const KvoDateTime& a, const KvoDateTime& b) {
  a.ReadStore();
  b.ReadStore();
  return Compare(a.value_, b.value_) < 0;
}
bool operator>(const KvoDateTime& a, const KvoDateTime& b) { return b < a; }
bool operator<=(const KvoDateTime& a, const KvoDateTime& b) {
  return !(b < a);
}
bool operator>=(const KvoDateTime& a, const KvoDateTime& b) {
  return !(a < b);
}

}  // namespace kvoDate
