/*
 * Works on the time half of a packed date-time and ties it to the date half. Getters split hms by
 * division and setters add a weighted difference, so one part can be replaced without rebuilding
 * the others. Additions and subtractions pass their overflow up one unit at a time, from seconds
 * through minutes and hours to the calendar's day arithmetic, and the differences build on DayDiff
 * in the same stepwise manner. SYSTEMTIME conversions copy the parts unchecked, while a number
 * read in is range-checked and validated before the caller's value changes.
 */
#include "KvoClock.h"

#include <cstdlib>
#include <string>

#include "KvoExceptDateTime.h"
#include "KvoPrintf.h"
#include "StrVector.h"

namespace kvoDate {

namespace {

const int kInvalidDateOrTime = 650;
const int kInvalidHour = 656;
const int kInvalidMinute = 657;
const int kInvalidSecond = 658;

// Padded to 14 digits this bound reads 00000000010101, the null date with the time 01:01:01.
const double kSmallestNumber = 10101.0;
const double kLargestNumber = 99991231235959.0;
const int kNumberDigits = 14;

}  // namespace

long GetHour(const PackedDateTime& value) { return value.hms / 10000; }
long GetMinute(const PackedDateTime& value) { return value.hms / 100 % 100; }
long GetSecond(const PackedDateTime& value) { return value.hms % 100; }

// With hms 93015, hour 14 adds (14 - 9) * 10000 and gives 143015. The new part is not checked: in
// SetMinute a 120 would spill into the hour digits.
void SetHour(PackedDateTime& value, long hour) {
  value.hms += (hour - GetHour(value)) * 10000;
}

void SetMinute(PackedDateTime& value, long minute) {
  value.hms += (minute - GetMinute(value)) * 100;
}

void SetSecond(PackedDateTime& value, long second) {
  value.hms += second - GetSecond(value);
}

bool IsNull(const PackedDateTime& value) {
  return value.date.ymd == 0 && value.hms == 0;
}

bool ValidateTime(long hour, long minute, long second, bool strict) {
  // Stays 0 while no part fails; the chain stops at the first bad one, so 24:75:00 reports the
  // hour.
  int code = 0;
  if (hour < 0 || hour > 23) {
    code = kInvalidHour;
  } else if (minute < 0 || minute > 59) {
    code = kInvalidMinute;
  } else if (second < 0 || second > 59) {
    code = kInvalidSecond;
  }
  if (code == 0) return true;
  if (strict) {
    throw KvoExceptDateTime(
        code, StrVector(KvoPrintf::Format("%ld:%ld:%ld", hour, minute, second)));
  }
  return false;
}

bool SetTime(PackedDateTime& value, long hour, long minute, long second,
             bool validate, bool strict) {
  if (validate && !ValidateTime(hour, minute, second, strict)) return false;
  // The setters add differences to what is stored, so starting from 0 drops the old parts, a
  // marker's -1 included.
  value.hms = 0;
  SetHour(value, hour);
  SetMinute(value, minute);
  SetSecond(value, second);
  return true;
}

bool GetTime(const PackedDateTime& value, long& hour, long& minute,
             long& second) {
  hour = GetHour(value);
  minute = GetMinute(value);
  second = GetSecond(value);
  return ValidateTime(hour, minute, second, false);
}

void AddHours(PackedDateTime& value, long long count) {
  if (count < 0) return SubHours(value, -count);
  const long long hour = GetHour(value) + count;
  // Within the same day the date is not touched; AddDays would move a day beyond its month's end
  // even for a count of 0.
  if (hour < 24) {
    SetHour(value, static_cast<long>(hour));
    return;
  }
  AddDays(value.date, hour / 24);
  SetHour(value, static_cast<long>(hour % 24));
}

void SubHours(PackedDateTime& value, long long count) {
  if (count < 0) return AddHours(value, -count);
  // Whole days go first, then at most one more is borrowed. 05:00 less 30 hours takes 1 day and
  // leaves 6; as 5 is below 6, another day goes and the hour becomes 29 - 6 = 23.
  if (count > 23) {
    SubDays(value.date, count / 24);
    count %= 24;
  }
  long hour = GetHour(value);
  if (hour < count) {
    SubDays(value.date, 1);
    hour += 24;
  }
  SetHour(value, static_cast<long>(hour - count));
}

void AddMinutes(PackedDateTime& value, long long count) {
  if (count < 0) return SubMinutes(value, -count);
  const long long minute = GetMinute(value) + count;
  if (minute < 60) {
    SetMinute(value, static_cast<long>(minute));
    return;
  }
  // The new minute was computed before this carry, which changes only the hour and the date, so
  // SetMinute still measures against the old minute.
  AddHours(value, minute / 60);
  SetMinute(value, static_cast<long>(minute % 60));
}

void SubMinutes(PackedDateTime& value, long long count) {
  if (count < 0) return AddMinutes(value, -count);
  // A count of exactly 60 skips this block and is met by the borrow below: one hour less, and
  // minute + 60 - 60 is the same minute.
  if (count > 60) {
    SubHours(value, count / 60);
    count %= 60;
  }
  long minute = GetMinute(value);
  if (minute < count) {
    SubHours(value, 1);
    minute += 60;
  }
  SetMinute(value, static_cast<long>(minute - count));
}

// 23:59:50 plus 20 seconds makes 70: AddMinutes gets 1, passes 1 to AddHours, which moves the date
// on a day, and the time ends as 00:00:10.
void AddSeconds(PackedDateTime& value, long long count) {
  if (count < 0) return SubSeconds(value, -count);
  const long long second = GetSecond(value) + count;
  if (second < 60) {
    SetSecond(value, static_cast<long>(second));
    return;
  }
  AddMinutes(value, second / 60);
  SetSecond(value, static_cast<long>(second % 60));
}

void SubSeconds(PackedDateTime& value, long long count) {
  if (count < 0) return AddSeconds(value, -count);
  if (count > 60) {
    SubMinutes(value, count / 60);
    count %= 60;
  }
  long second = GetSecond(value);
  if (second < count) {
    SubMinutes(value, 1);
    second += 60;
  }
  SetSecond(value, static_cast<long>(second - count));
}

// Minutes do not count: 10:59 to 11:01 is 1 hour, from which MinuteDiff gets 60 * 1 + 1 - 59 = 2.
long long HourDiff(const PackedDateTime& a, const PackedDateTime& b) {
  return 24LL * DayDiff(a.date, b.date) + GetHour(b) - GetHour(a);
}

long long MinuteDiff(const PackedDateTime& a, const PackedDateTime& b) {
  return 60LL * HourDiff(a, b) + GetMinute(b) - GetMinute(a);
}

long long SecondDiff(const PackedDateTime& a, const PackedDateTime& b) {
  return 60LL * MinuteDiff(a, b) + GetSecond(b) - GetSecond(a);
}

SYSTEMTIME ToSystemTime(const PackedDateTime& value) {
  SYSTEMTIME time = {};
  time.wYear = static_cast<WORD>(GetYear(value.date));
  time.wMonth = static_cast<WORD>(GetMonth(value.date));
  time.wDay = static_cast<WORD>(GetDay(value.date));
  time.wHour = static_cast<WORD>(GetHour(value));
  time.wMinute = static_cast<WORD>(GetMinute(value));
  time.wSecond = static_cast<WORD>(GetSecond(value));
  return time;
}

PackedDateTime FromSystemTime(const SYSTEMTIME& time) {
  PackedDateTime value;
  SetDate(value.date, time.wYear, time.wMonth, time.wDay, false, false);
  SetTime(value, time.wHour, time.wMinute, time.wSecond, false, false);
  return value;
}

bool CheckDoubleRange(double value, bool strict) {
  // A NaN fails these comparisons and so counts as outside the range.
  if (value == 0.0 || (value >= kSmallestNumber && value <= kLargestNumber)) {
    return true;
  }
  if (strict) {
    throw KvoExceptDateTime(kInvalidDateOrTime, StrVector() << value);
  }
  return false;
}

bool FromDouble(double value, PackedDateTime& out) {
  if (value == 0.0) {
    out = PackedDateTime();
    return true;
  }
  if (!CheckDoubleRange(value, false)) return false;
  // Builds "%014.0f": the leading zeros keep each part at a fixed position, and a fraction is
  // rounded to whole seconds.
  const std::string format =
      KvoPrintf::Format("%%0%d.0f", kNumberDigits);
  const std::string digits = KvoPrintf::Format(format.c_str(), value);
  if (digits.size() != static_cast<size_t>(kNumberDigits)) return false;
  // Read in two pieces because 14 digits do not fit a 32-bit long: 20240229123000 splits into
  // 20240229 and 123000.
  const long ymd = std::atol(digits.substr(0, 8).c_str());
  const long hms = std::atol(digits.substr(8).c_str());
  PackedDateTime result;
  if (!SetDate(result.date, ymd / 10000, ymd / 100 % 100, ymd % 100, true,
               false) ||
      !SetTime(result, hms / 10000, hms / 100 % 100, hms % 100, true, false)) {
    return false;
  }
  out = result;
  return true;
}

double ToDouble(const PackedDateTime& value) {
  if (IsNull(value)) return 0.0;
  // Zero-padded widths keep the parts in their columns; a double holds a 14-digit whole number
  // exactly.
  const std::string digits = KvoPrintf::Format(
      "%.4ld%.2ld%.2ld%.2ld%.2ld%.2ld", GetYear(value.date),
      GetMonth(value.date), GetDay(value.date), GetHour(value),
      GetMinute(value), GetSecond(value));
  return std::atof(digits.c_str());
}

}  // namespace kvoDate
