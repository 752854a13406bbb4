/*
 * Does calendar arithmetic on dates packed as the decimal number year-month-day, with a leap flag
 * beside it, and on times packed as hour-minute-second. The setters replace one group of digits,
 * and the year, month and day steps are built from them. SetYear is the setter that refreshes the
 * leap flag, so a change of year must go through it before a month length is looked up. Day
 * differences, day indexes and weekdays use a continuous day count instead. The rest converts to
 * and from masked text, the broken-down time and time_t, checking ranges on the way.
 */
#include "KvoCalendar.h"

#include <cctype>
#include <cstring>

#include "KvoExceptDateTime.h"
#include "KvoPrintf.h"
#include "StrVector.h"

namespace kvoDate {

const char* const kDefaultDateMask = "%Y.%m.%d.";
const char* const kDefaultTimeMask = "%H:%M:%S";
const char* const kDefaultDateTimeMask = "%Y.%m.%d. %H:%M:%S";

namespace {

const int kInvalidDate = 651;
const int kInvalidYear = 653;
const int kInvalidMonth = 654;
const int kInvalidDay = 655;

// Indexed by the month number itself, hence the 0 in front; DaysInMonth adds the leap day.
const short kMonthDays[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int kFormatArea = 260;
// The years 1900 to 9999 of the broken-down time.
const long kFirstTmYear = 1900;
const long kLastYear = 9999;

// Rounds towards positive infinity; for the leap-year counts below zero.
long long CeilDiv(long long value, long long divisor) {
  const long long quotient = value / divisor;
  // Integer division cuts towards zero, which already rounds negative values up, so only a
  // positive remainder needs the extra 1: 7 by 4 gives 2, -7 by 4 gives -1.
  return (value % divisor != 0 && value > 0) ? quotient + 1 : quotient;
}

// Days from 1 January of year 0 to 1 January of `year`.
long long DaysBeforeYear(long long year) {
  // Counts the leap years from year 0, itself one, up to but excluding `year`. For 2001 that is
  // 501 - 21 + 6 = 486; for year 1 it is 1 - 1 + 1 = 1, so 366 days lie before it.
  const long long leaps =
      CeilDiv(year, 4) - CeilDiv(year, 100) + CeilDiv(year, 400);
  return 365 * year + leaps;
}

long long DaysBeforeMonth(long month, bool leap) {
  long long days = 0;
  // A month beyond 12 counts as the end of the whole year.
  for (long m = 1; m < month && m <= 12; ++m) days += DaysInMonth(m, leap);
  return days;
}

long long DayNumber(const PackedDate& date) {
  const long year = GetYear(date);
  return DaysBeforeYear(year) +
         DaysBeforeMonth(GetMonth(date), IsLeapYear(year)) + GetDay(date);
}

// Reads `count` decimal digits at `text`, moving it on behind them.
bool ReadNumber(const char*& text, int count, long& out) {
  long value = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The NUL is no digit, so reading stops at the end of the text. On failure neither the text
    // pointer nor the output has changed.
    if (!std::isdigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  text += count;
  out = value;
  return true;
}

}  // namespace

bool IsLeapYear(long year) {
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

short DaysInMonth(long month, bool leap) {
  // Month 0 passes and has 0 days, which lets AddDays step out of a zero date: one day added to
  // 0000-00-00 goes on to month 1 and gives 0000-01-01.
  if (month < 0 || month > 12) return 0;
  return static_cast<short>(kMonthDays[month] + (month == 2 && leap ? 1 : 0));
}

short DaysInYear(bool leap) { return leap ? 366 : 365; }

// For 20240315 the three getters give 2024, 3 and 15.
long GetYear(const PackedDate& date) { return date.ymd / 10000; }
long GetMonth(const PackedDate& date) { return date.ymd / 100 % 100; }
long GetDay(const PackedDate& date) { return date.ymd % 100; }

void SetYear(PackedDate& date, long year) {
  // Adding the difference in the year's place leaves the month and day digits untouched.
  date.ymd += (year - GetYear(date)) * 10000;
  date.leap = IsLeapYear(year) ? 1 : 0;
}

void SetMonth(PackedDate& date, long month) {
  // The day is not adjusted: 31 January set to month 2 becomes day 31 of February.
  date.ymd += (month - GetMonth(date)) * 100;
}

void SetDay(PackedDate& date, long day) { date.ymd += day - GetDay(date); }

bool ValidateDate(long year, long month, long day, bool strict) {
  // The zero date is accepted as a whole, although a zero in just one part is refused below.
  if (year == 0 && month == 0 && day == 0) return true;
  int code = 0;
  // The first failing part decides the code, and the month is known to be in range before its
  // length is looked up.
  if (year < 1 || year > kLastYear) {
    code = kInvalidYear;
  } else if (month < 1 || month > 12) {
    code = kInvalidMonth;
  } else if (day < 1 || day > DaysInMonth(month, IsLeapYear(year))) {
    code = kInvalidDay;
  }
  if (code == 0) return true;
  if (strict) {
    throw KvoExceptDateTime(
        code, StrVector(KvoPrintf::Format("%ld.%ld.%ld", year, month, day)));
  }
  return false;
}

bool SetDate(PackedDate& date, long year, long month, long day, bool validate,
             bool strict) {
  // A refused date leaves the caller's value as it was; without validation the parts are stored
  // unchecked.
  if (validate && !ValidateDate(year, month, day, strict)) return false;
  PackedDate result;
  SetYear(result, year);
  SetMonth(result, month);
  SetDay(result, day);
  date = result;
  return true;
}

bool GetDate(const PackedDate& date, long& year, long& month, long& day) {
  // The parts are handed out even when the answer is false.
  year = GetYear(date);
  month = GetMonth(date);
  day = GetDay(date);
  return ValidateDate(year, month, day, false);
}

void AddYears(PackedDate& date, long long count) {
  // A negative count goes to the opposite function with its sign turned, so the code below deals
  // with counts from 0 up.
  if (count < 0) return SubYears(date, -count);
  SetYear(date, static_cast<long>(GetYear(date) + count));
}

void SubYears(PackedDate& date, long long count) {
  if (count < 0) return AddYears(date, -count);
  SetYear(date, static_cast<long>(GetYear(date) - count));
}

void AddMonths(PackedDate& date, long long count) {
  if (count < 0) return SubMonths(date, -count);
  const long long month = GetMonth(date) + count;
  if (month <= 12) {
    SetMonth(date, static_cast<long>(month));
    return;
  }
  // Working with month - 1 keeps December in its own year. November plus 3 is 14: 13 / 12 adds one
  // year and 13 % 12 + 1 gives February.
  AddYears(date, (month - 1) / 12);
  SetMonth(date, static_cast<long>((month - 1) % 12 + 1));
}

void SubMonths(PackedDate& date, long long count) {
  if (count < 0) return AddMonths(date, -count);
  if (count > 11) {
    SubYears(date, count / 12);
    count %= 12;
  }
  long month = GetMonth(date);
  // Reaching month 0 or below borrows a year. March minus 3 becomes 15 - 3 = 12, December of the
  // year before; March minus 14 first takes off one year and then 2 months, giving January.
  if (count >= month) {
    SubYears(date, 1);
    month += 12;
  }
  SetMonth(date, static_cast<long>(month - count));
}

void AddDays(PackedDate& date, long long count) {
  if (count < 0) return SubDays(date, -count);
  // The day digits stay stale while whole months are taken off, and are set once at the end.
  // 2024-01-30 plus 31 starts with 61; minus 31 for January and 29 for February leaves 1, so the
  // result is 1 March.
  long long day = static_cast<long long>(GetDay(date)) + count;
  for (;;) {
    const short days = DaysInMonth(GetMonth(date), date.leap != 0);
    if (day <= days) break;
    day -= days;
    AddMonths(date, 1);
  }
  SetDay(date, static_cast<long>(day));
}

void SubDays(PackedDate& date, long long count) {
  if (count < 0) return AddDays(date, -count);
  const long day = GetDay(date);
  if (count < day) {
    SetDay(date, static_cast<long>(day - count));
    return;
  }
  // What remains is counted back from the end of the previous month, 0 meaning its last day.
  // 2024-03-10 minus 10 leaves 0 and gives 29 February.
  long long rest = count - day;
  for (;;) {
    SubMonths(date, 1);
    const short days = DaysInMonth(GetMonth(date), date.leap != 0);
    if (days < rest) {
      rest -= days;
      continue;
    }
    // Taking off exactly a month's length would give day 0, so the result is the last day of the
    // month before: 2024-03-10 minus 39 leaves 29, the whole of February, and gives 31 January.
    if (rest == days) {
      SubMonths(date, 1);
      SetDay(date, DaysInMonth(GetMonth(date), date.leap != 0));
    } else {
      SetDay(date, static_cast<long>(days - rest));
    }
    return;
  }
}

long YearDiff(const PackedDate& a, const PackedDate& b) {
  // Only the year numbers count: from 2023-12-31 to 2024-01-01 is 1. The result is positive when b
  // is later.
  return GetYear(b) - GetYear(a);
}

long MonthDiff(const PackedDate& a, const PackedDate& b) {
  return 12 * (GetYear(b) - GetYear(a)) + GetMonth(b) - GetMonth(a);
}

long DayDiff(const PackedDate& a, const PackedDate& b) {
  return static_cast<long>(DayNumber(b) - DayNumber(a));
}

long long MonthIndex(const PackedDate& date) {
  // Counts from 0 for January of year 0; March 2024 is 24288 + 2 = 24290.
  return 12LL * GetYear(date) + GetMonth(date) - 1;
}

long long DayIndex(const PackedDate& date) { return DayNumber(date) - 1; }

short DayOfYear(const PackedDate& date) {
  return static_cast<short>(
      GetDay(date) +
      DaysBeforeMonth(GetMonth(date), IsLeapYear(GetYear(date))));
}

short Weekday(const PackedDate& date) {
  // Day 367 of the count is 0001-01-01, a Monday.
  const long long weekday = (DayNumber(date) + 5) % 7;
  // Sunday is 0, as in tm_wday: day 367 gives 372 % 7 = 1, a Monday. A negative remainder is moved
  // into 0 to 6.
  return static_cast<short>(weekday < 0 ? weekday + 7 : weekday);
}

void SetDayOfYear(PackedDate& date, long year, long dayOfYear) {
  const bool leap = IsLeapYear(year);
  // A day number below 1 would leave a day 0 or a negative day in the
  // packed value: refused like one beyond the year's end.
  if (dayOfYear < 1 || dayOfYear > DaysInYear(leap)) {
    throw KvoExceptDateTime(
        kInvalidDay, StrVector(KvoPrintf::Format("%ld, %ld", year, dayOfYear)));
  }
  long month = 1;
  // Day 61 of 2024 loses 31 and then 29, which leaves 1 March.
  while (month < 12 && dayOfYear > DaysInMonth(month, leap)) {
    dayOfYear -= DaysInMonth(month, leap);
    ++month;
  }
  // A year outside 1-9999 throws 653 before anything is stored.
  SetDate(date, year, month, dayOfYear, true, true);
}

bool ParseMask(const char* text, const char* mask, long& year, long& month,
               long& day, long& hour, long& minute, long& second,
               bool strict) {
  if (text == nullptr || mask == nullptr) {
    if (strict) throw KvoExceptDateTime(kInvalidDate, StrVector());
    return false;
  }
  const char* at = text;
  const char* m = mask;
  for (;;) {
    const char* percent = std::strchr(m, '%');
    // Success means that the mask has no conversions left; text and literals behind the last one
    // are not looked at. Number ranges are not checked, and on a later failure the parts already
    // read keep their new values.
    if (percent == nullptr) return true;
    // Literal characters skip as many text characters, unchecked.
    for (; m < percent && *at != '\0'; ++m) ++at;
    m = percent;
    // The text ended before this conversion, or the mask ends in a lone percent sign.
    if (*at == '\0' || m[1] == '\0') return false;
    const char conversion = m[1];
    m += 2;
    long value = 0;
    switch (conversion) {
      case 'Y':
        if (!ReadNumber(at, 4, year)) return false;
        break;
      case 'y':
        if (!ReadNumber(at, 2, value)) return false;
        // Two-digit years turn at 36: 35 is 2035, 36 is 1936.
        year = value + (value < 36 ? 2000 : 1900);
        break;
      case 'm':
        if (!ReadNumber(at, 2, month)) return false;
        break;
      case 'd':
        if (!ReadNumber(at, 2, day)) return false;
        break;
      case 'H':
        if (!ReadNumber(at, 2, hour)) return false;
        break;
      case 'M':
        if (!ReadNumber(at, 2, minute)) return false;
        break;
      case 'S':
        if (!ReadNumber(at, 2, second)) return false;
        break;
      default:
        // An unknown conversion passes over one character of the text.
        ++at;
        break;
    }
  }
}

std::string Format(const PackedDateTime& value, const char* mask) {
  if (mask == nullptr) return std::string();
  const long year = GetYear(value.date);
  const long month = GetMonth(value.date);
  const long day = GetDay(value.date);
  const long hour = value.hms / 10000;
  const long minute = value.hms / 100 % 100;
  const long second = value.hms % 100;
  // Years before 1900 have no broken-down time; the runtime's strftime
  // refuses out-of-range parts, on some runtimes by ending the program.
  if (year < kFirstTmYear || year > kLastYear || month < 1 || month > 12 ||
      day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59) {
    return std::string();
  }
  std::tm tm = {};
  // The broken-down time counts years from 1900 and months from 0.
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = static_cast<int>(month - 1);
  tm.tm_mday = static_cast<int>(day);
  tm.tm_hour = static_cast<int>(hour);
  tm.tm_min = static_cast<int>(minute);
  tm.tm_sec = static_cast<int>(second);
  // %a %A %w %j %U %W read these; the day of a month out of its range
  // counts on into the next month, as the day arithmetic does.
  tm.tm_wday = Weekday(value.date);
  tm.tm_yday = DayOfYear(value.date) - 1;
  char area[kFormatArea];
  // strftime returns 0 when the text and its NUL do not fit the area, so an overlong result comes
  // back empty.
  const size_t length = std::strftime(area, sizeof(area), mask, &tm);
  return std::string(area, length);
}

bool ToTm(const PackedDateTime& value, std::tm& out) {
  // Cleared first, so a false answer leaves zeros rather than old contents.
  out = std::tm();
  long year = 0;
  long month = 0;
  long day = 0;
  const long hour = value.hms / 10000;
  const long minute = value.hms / 100 % 100;
  const long second = value.hms % 100;
  if (value.date.ymd == 0 && value.hms == 0) return false;
  // GetDate accepts the zero date, but its year 0 is refused here, even when a time is set.
  if (!GetDate(value.date, year, month, day) || year < kFirstTmYear) {
    return false;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59) {
    return false;
  }
  out.tm_year = static_cast<int>(year - 1900);
  out.tm_mon = static_cast<int>(month - 1);
  out.tm_mday = static_cast<int>(day);
  out.tm_hour = static_cast<int>(hour);
  out.tm_min = static_cast<int>(minute);
  out.tm_sec = static_cast<int>(second);
  out.tm_wday = Weekday(value.date);
  out.tm_yday = DayOfYear(value.date) - 1;
  return true;
}

std::time_t ToTimeT(const PackedDateTime& value) {
  std::tm tm;
  if (!ToTm(value, tm)) return -1;
  // Says that the parts are standard time, so mktime applies no summer-time hour and the offset
  // taken out below matches.
  tm.tm_isdst = 0;
  const std::time_t local = std::mktime(&tm);
  if (local == static_cast<std::time_t>(-1)) return -1;
  // Sets _timezone, the seconds from local standard time to UTC. One hour east it is -3600: mktime
  // reads 12:00 as 11:00 UTC, and subtracting -3600 gives 12:00 UTC again.
  _tzset();
  // mktime read the parts as local standard time; taking the zone's offset
  // back out reads them as UTC. The result must still fit the time type.
  const long long utc = static_cast<long long>(local) - _timezone;
  const std::time_t result = static_cast<std::time_t>(utc);
  // Times before 1970 are refused, so a result of -1 can only mean failure.
  if (utc < 0 || static_cast<long long>(result) != utc) return -1;
  return result;
}

PackedDateTime FromTimeT(std::time_t time) {
  PackedDateTime result;
  // Time 0 gives the default value, not 1 January 1970.
  if (time == 0) return result;
  const std::tm* tm = std::gmtime(&time);
  PackedDateTime marker;
  // The pair of -1 values is what IsMarker recognises; it reports a time that gmtime or the date
  // check refused.
  marker.date.ymd = -1;
  marker.hms = -1;
  if (tm == nullptr) return marker;
  if (!SetDate(result.date, tm->tm_year + 1900L, tm->tm_mon + 1L,
               tm->tm_mday, true, false)) {
    return marker;
  }
  // 13:05:09 is packed as 130509.
  result.hms = tm->tm_hour * 10000L + tm->tm_min * 100L + tm->tm_sec;
  return result;
}

bool IsMarker(const PackedDateTime& value) {
  return value.date.ymd == -1 && value.hms == -1;
}

}  // namespace kvoDate
