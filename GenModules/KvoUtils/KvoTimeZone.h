#ifndef KVOUTILS_KVOTIMEZONE_H_
#define KVOUTILS_KVOTIMEZONE_H_

#include <windows.h>

#include "KvoCalendar.h"

// Local time for the date-time class: the zone's offsets, kept once per
// program in KvoTimeZoneInfo, and the conversions between UTC and local
// time with the daylight period of the value's year, computed from the
// zone's day-in-month rules. The rules are read from the zone reader at
// each conversion; the reader is GetTimeZoneInformation unless a program
// that needs a fixed zone (a test, say) installs another one.
namespace kvoDate {

// Minutes: UTC = local time + bias outside daylight time, + daylightBias
// on top inside it.
struct KvoTimeZoneInfo {
  short bias = 0;
  short daylightBias = 0;
  bool set = false;
};

using TimeZoneReader = DWORD(WINAPI*)(LPTIME_ZONE_INFORMATION);

// The module's record; filled by FillTimeZoneInfo once, by the first
// date-time made.
KvoTimeZoneInfo& GetTimeZoneInfo();
// Fills the record from the zone reader when it is not yet filled.
void FillTimeZoneInfo();
// Bias (with StandardBias when the standard rule has a month) and
// DaylightBias of a zone.
KvoTimeZoneInfo MakeTimeZoneInfo(const TIME_ZONE_INFORMATION& zone);

// Installs a zone reader and answers the previous one; null restores
// GetTimeZoneInformation.
TimeZoneReader SetTimeZoneReader(TimeZoneReader reader);

// The transition of `year` by a day-in-month rule: the rule's weekday (0 =
// Sunday) in week 1-5 of its month, 5 (or a week the month does not have)
// being the last, at the rule's hour, minute and second; milliseconds move
// it on to the next whole second, so a switch at 23:59:59.999 falls at
// midnight of the next day (of the next month or year, if so). The weekday
// comes from the module's own calendar, so every year 1-9999 has its
// transitions. False when the rule's month is 0, the rule is not a valid
// one (weekday above 6, a time outside 00:00:00.000-23:59:59.999) or the
// year lies outside 1-9999.
bool DaylightTransition(long year, const SYSTEMTIME& rule,
                        PackedDateTime& out);

// The conversions with a given zone. A null value stays null. UTC = local
// time + bias, + daylightBias on top inside the daylight period, which
// runs from the start rule's time (local standard time) up to the end
// rule's time (local daylight time), over the new year when the start
// comes later in the year than the end (a southern zone); the rules of the
// year the value has in local standard time apply. A local time in the
// hour repeated at the end of daylight time is read as daylight time (the
// earlier of the two instants); one in the hour skipped at the start is
// read as standard time. Only `bias` applies in a zone without daylight
// rules. False when the transitions cannot be computed or the result is
// not a valid date-time; `value` is then unchanged.
bool LocalToUtc(PackedDateTime& value, const KvoTimeZoneInfo& info,
                const TIME_ZONE_INFORMATION& zone);
bool UtcToLocal(PackedDateTime& value, const KvoTimeZoneInfo& info,
                const TIME_ZONE_INFORMATION& zone);

// The conversions with the module's record and the reader's rules; false
// also when the reader fails.
bool LocalToUtc(PackedDateTime& value);
bool UtcToLocal(PackedDateTime& value);

}  // namespace kvoDate

#endif  // KVOUTILS_KVOTIMEZONE_H_
