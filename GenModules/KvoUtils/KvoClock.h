#ifndef KVOUTILS_KVOCLOCK_H_
#define KVOUTILS_KVOCLOCK_H_

#include <windows.h>

#include "KvoCalendar.h"

// The time-of-day layer of the date and time module, the counterpart of
// the calendar layer: the packed time's parts and checks, arithmetic that
// carries into the date, differences, and the SYSTEMTIME and YYYYMMDDhhmmss
// number forms of a packed date-time.
namespace kvoDate {

long GetHour(const PackedDateTime& value);
long GetMinute(const PackedDateTime& value);
long GetSecond(const PackedDateTime& value);
// Each replaces its part by adding the weighted difference.
void SetHour(PackedDateTime& value, long hour);
void SetMinute(PackedDateTime& value, long minute);
void SetSecond(PackedDateTime& value, long second);

// Both the date and the time 0.
bool IsNull(const PackedDateTime& value);

// 0-23, 0-59, 0-59. Strict: the first failing part throws 656 (hour), 657
// (minute) or 658 (second) with the parts written as "%d:%d:%d".
bool ValidateTime(long hour, long minute, long second, bool strict);
// Builds the time from zero, leaving the date; with `validate` an invalid
// time answers false (or throws when strict) and changes nothing.
bool SetTime(PackedDateTime& value, long hour, long minute, long second,
             bool validate, bool strict);
// The parts, and whether they form a valid time.
bool GetTime(const PackedDateTime& value, long& hour, long& minute,
             long& second);

// Arithmetic that carries into (borrows from) the larger units and the date.
void AddHours(PackedDateTime& value, long long count);
void SubHours(PackedDateTime& value, long long count);
void AddMinutes(PackedDateTime& value, long long count);
void SubMinutes(PackedDateTime& value, long long count);
void AddSeconds(PackedDateTime& value, long long count);
void SubSeconds(PackedDateTime& value, long long count);

// Differences from a to b built on the day difference of the dates.
long long HourDiff(const PackedDateTime& a, const PackedDateTime& b);
long long MinuteDiff(const PackedDateTime& a, const PackedDateTime& b);
long long SecondDiff(const PackedDateTime& a, const PackedDateTime& b);

// Part by part, unchecked; the weekday and milliseconds of the record made
// are 0.
SYSTEMTIME ToSystemTime(const PackedDateTime& value);
PackedDateTime FromSystemTime(const SYSTEMTIME& time);

// 0 or 10101 to 99991231235959. Strict: a value outside throws 650 with
// the value.
bool CheckDoubleRange(double value, bool strict);
// A YYYYMMDDhhmmss number within the range whose date and time are valid;
// false leaves `out` unchanged. 0 gives the null value.
bool FromDouble(double value, PackedDateTime& out);
// The value as a YYYYMMDDhhmmss number; the null value gives 0.
double ToDouble(const PackedDateTime& value);

}  // namespace kvoDate

#endif  // KVOUTILS_KVOCLOCK_H_
