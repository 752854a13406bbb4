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

// The year's daylight period; false in `has` when the zone has none.
bool DaylightPeriod(long year, const TIME_ZONE_INFORMATION& zone, bool& has,
                    PackedDateTime& start, PackedDateTime& end) {
  has = zone.DaylightDate.wMonth != 0 && zone.StandardDate.wMonth != 0;
  if (!has) return true;
  return DaylightTransition(year, zone.DaylightDate, start) &&
         DaylightTransition(year, zone.StandardDate, end);
}

// Shifts by `bias`, then by `daylightBias` when the shifted value lies
// inside the daylight period; `sign` is 1 towards UTC, -1 towards local.
bool Shift(PackedDateTime& value, const KvoTimeZoneInfo& info,
           const TIME_ZONE_INFORMATION& zone, long long sign) {
  if (IsNull(value)) return true;
  bool has = false;
  PackedDateTime start;
  PackedDateTime end;
  if (!DaylightPeriod(GetYear(value.date), zone, has, start, end)) {
    return false;
  }
  PackedDateTime result = value;
  AddMinutes(result, sign * info.bias);
  if (has && Compare(result, start) > 0 && Compare(result, end) < 0) {
    AddMinutes(result, sign * info.daylightBias);
  }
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
      !SetTime(at, rule.wHour, 0, 0, true, false) || rule.wDayOfWeek > 6) {
    return false;
  }
  // The weekday of the month's first day, as the system counts it.
  SYSTEMTIME first = ToSystemTime(at);
  FILETIME file;
  if (!SystemTimeToFileTime(&first, &file) ||
      !FileTimeToSystemTime(&file, &first)) {
    return false;
  }
  // The rule's weekday in the rule's week; the fifth is the last one.
  long day = 1 + (rule.wDayOfWeek + 7 - first.wDayOfWeek) % 7;
  if (rule.wDay > 1) day += 7L * (rule.wDay - 1);
  const long last = DaysInMonth(rule.wMonth, at.date.leap != 0);
  while (day > last) day -= 7;
  SetDay(at.date, day);
  out = at;
  return true;
}

bool LocalToUtc(PackedDateTime& value, const KvoTimeZoneInfo& info,
                const TIME_ZONE_INFORMATION& zone) {
  return Shift(value, info, zone, 1);
}

bool UtcToLocal(PackedDateTime& value, const KvoTimeZoneInfo& info,
                const TIME_ZONE_INFORMATION& zone) {
  return Shift(value, info, zone, -1);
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
