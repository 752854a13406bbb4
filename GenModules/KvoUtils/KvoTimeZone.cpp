#include "KvoTimeZone.h"

#include "KvoClock.h"

namespace kvoDate {

namespace {

KvoTimeZoneInfo g_timeZoneInfo;
TimeZoneReader g_reader = &::GetTimeZoneInformation;

bool ReadZone(TIME_ZONE_INFORMATION& zone) {
  zone = TIME_ZONE_INFORMATION();
  return g_reader(&zone) != TIME_ZONE_ID_INVALID;
}

// -1, 0 or 1 as a lies before, on or after b.
int Compare(const PackedDateTime& a, const PackedDateTime& b) {
  if (a.date.ymd != b.date.ymd) return a.date.ymd < b.date.ymd ? -1 : 1;
  if (a.hms != b.hms) return a.hms < b.hms ? -1 : 1;
  return 0;
}

bool IsValid(const PackedDateTime& value) {
  long year = 0;
  long month = 0;
  long day = 0;
  long hour = 0;
  long minute = 0;
  long second = 0;
  return GetDate(value.date, year, month, day) &&
         GetTime(value, hour, minute, second);
}

// The daylight period of `year` as UTC instants: the start rule gives
// local standard time, the end rule local daylight time. `has` is false
// when the zone has no daylight rules.
bool DaylightPeriod(long year, const KvoTimeZoneInfo& info,
                    const TIME_ZONE_INFORMATION& zone, bool& has,
                    PackedDateTime& start, PackedDateTime& end) {
  has = zone.DaylightDate.wMonth != 0 && zone.StandardDate.wMonth != 0;
  if (!has) return true;
  if (!DaylightTransition(year, zone.DaylightDate, start) ||
      !DaylightTransition(year, zone.StandardDate, end)) {
    return false;
  }
  AddMinutes(start, info.bias);
  AddMinutes(end, static_cast<long long>(info.bias) + info.daylightBias);
  return true;
}

// Whether a UTC instant lies in daylight time, by the rules of the year
// it has in local standard time. From the start up to (not including) the
// end; a period whose start comes after its end in the year (a southern
// zone) runs from the start over the new year to the end.
bool InDaylight(const PackedDateTime& utc, const KvoTimeZoneInfo& info,
                const TIME_ZONE_INFORMATION& zone, bool& daylight) {
  daylight = false;
  PackedDateTime standard = utc;
  AddMinutes(standard, -static_cast<long long>(info.bias));
  bool has = false;
  PackedDateTime start;
  PackedDateTime end;
  if (!DaylightPeriod(GetYear(standard.date), info, zone, has, start, end)) {
    return false;
  }
  if (!has) return true;
  const bool afterStart = Compare(utc, start) >= 0;
  const bool beforeEnd = Compare(utc, end) < 0;
  daylight = Compare(start, end) < 0 ? afterStart && beforeEnd
                                     : afterStart || beforeEnd;
  return true;
}

bool Accept(PackedDateTime& value, const PackedDateTime& result) {
  if (!IsValid(result)) return false;
  value = result;
  return true;
}

}  // namespace

KvoTimeZoneInfo& GetTimeZoneInfo() { return g_timeZoneInfo; }

void FillTimeZoneInfo() {
  if (g_timeZoneInfo.set) return;
  TIME_ZONE_INFORMATION zone;
  // A zone that cannot be read counts as UTC.
  if (ReadZone(zone)) {
    g_timeZoneInfo = MakeTimeZoneInfo(zone);
  } else {
    g_timeZoneInfo = KvoTimeZoneInfo();
  }
  g_timeZoneInfo.set = true;
}

KvoTimeZoneInfo MakeTimeZoneInfo(const TIME_ZONE_INFORMATION& zone) {
  KvoTimeZoneInfo info;
  long bias = zone.Bias;
  if (zone.StandardDate.wMonth != 0) bias += zone.StandardBias;
  info.bias = static_cast<short>(bias);
  info.daylightBias = static_cast<short>(zone.DaylightBias);
  info.set = true;
  return info;
}

TimeZoneReader SetTimeZoneReader(TimeZoneReader reader) {
  const TimeZoneReader previous = g_reader;
  g_reader = reader != nullptr ? reader : &::GetTimeZoneInformation;
  return previous;
}

bool DaylightTransition(long year, const SYSTEMTIME& rule,
                        PackedDateTime& out) {
  if (rule.wMonth == 0) return false;
  PackedDateTime at;
  if (!SetDate(at.date, year, rule.wMonth, 1, true, false) ||
      !SetTime(at, rule.wHour, rule.wMinute, rule.wSecond, true, false) ||
      rule.wDayOfWeek > 6 || rule.wMilliseconds > 999) {
    return false;
  }
  // The rule's weekday in the rule's week; the fifth is the last one.
  long day = 1 + (rule.wDayOfWeek + 7 - Weekday(at.date)) % 7;
  if (rule.wDay > 1) day += 7L * (rule.wDay - 1);
  const long last = DaysInMonth(rule.wMonth, at.date.leap != 0);
  while (day > last) day -= 7;
  SetDay(at.date, day);
  // Packed values hold whole seconds: a switch within a second takes
  // effect at the next whole one (23:59:59.999 is midnight).
  if (rule.wMilliseconds > 0) AddSeconds(at, 1);
  out = at;
  return true;
}

bool LocalToUtc(PackedDateTime& value, const KvoTimeZoneInfo& info,
                const TIME_ZONE_INFORMATION& zone) {
  if (IsNull(value)) return true;
  PackedDateTime standard = value;
  AddMinutes(standard, info.bias);
  PackedDateTime daylight = standard;
  AddMinutes(daylight, info.daylightBias);
  // The local time is daylight time when, read as such, it gives an
  // instant inside the daylight period. In the hour repeated at the end of
  // daylight time both readings hold: the daylight one, the earlier
  // instant, is taken. In the hour skipped at its start neither holds: the
  // time is read as standard time (02:30 becomes 03:30 when read back).
  bool daylightIsDaylight = false;
  if (!InDaylight(daylight, info, zone, daylightIsDaylight)) return false;
  return Accept(value, daylightIsDaylight ? daylight : standard);
}

bool UtcToLocal(PackedDateTime& value, const KvoTimeZoneInfo& info,
                const TIME_ZONE_INFORMATION& zone) {
  if (IsNull(value)) return true;
  bool daylight = false;
  if (!InDaylight(value, info, zone, daylight)) return false;
  PackedDateTime result = value;
  AddMinutes(result, -static_cast<long long>(info.bias));
  if (daylight) AddMinutes(result, -static_cast<long long>(info.daylightBias));
  return Accept(value, result);
}

bool LocalToUtc(PackedDateTime& value) {
  FillTimeZoneInfo();
  TIME_ZONE_INFORMATION zone;
  return ReadZone(zone) && LocalToUtc(value, g_timeZoneInfo, zone);
}

bool UtcToLocal(PackedDateTime& value) {
  FillTimeZoneInfo();
  TIME_ZONE_INFORMATION zone;
  return ReadZone(zone) && UtcToLocal(value, g_timeZoneInfo, zone);
}

}  // namespace kvoDate
