/*
 * Swaps process-wide time zone state for the length of a scope and builds the zones that tests put
 * there. One guard works on the runtime's TZ variable, the other on the module's zone reader and
 * cached zone record. Both save the old state on construction and write it back on destruction, so
 * nested guards must end in reverse order.
 */
#include "TestTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace kvoDate {

namespace {

// ReadTestZone takes no context argument, so the zone it answers has to live here.
TIME_ZONE_INFORMATION g_zone;

DWORD WINAPI ReadTestZone(LPTIME_ZONE_INFORMATION out) {
  *out = g_zone;
  return TIME_ZONE_ID_UNKNOWN;
}

}  // namespace

ScopedRuntimeZone::ScopedRuntimeZone(const char* tz) {
  const char* previous = std::getenv("TZ");
  hadTz_ = previous != nullptr;
  if (hadTz_) previous_ = previous;
  _putenv((std::string("TZ=") + tz).c_str());
  // The runtime keeps its own parsed zone, so a changed TZ counts only after this call.
  _tzset();
}

ScopedRuntimeZone::~ScopedRuntimeZone() {
  // An empty value makes _putenv remove the variable, which restores the unset state.
  _putenv((std::string("TZ=") + (hadTz_ ? previous_ : std::string())).c_str());
  _tzset();
}

// wYear stays 0, which marks a recurring rule to Windows; week 5 means the last such weekday of
// the month.
SYSTEMTIME ZoneRule(WORD month, WORD weekday, WORD week, WORD hour) {
  SYSTEMTIME rule = {};
  rule.wMonth = month;
  rule.wDayOfWeek = weekday;
  rule.wDay = week;
  rule.wHour = hour;
  return rule;
}

SYSTEMTIME ZoneRule(WORD month, WORD weekday, WORD week, WORD hour,
                    WORD minute, WORD second, WORD milliseconds) {
  SYSTEMTIME rule = ZoneRule(month, weekday, week, hour);
  rule.wMinute = minute;
  rule.wSecond = second;
  rule.wMilliseconds = milliseconds;
  return rule;
}

ScopedZone::ScopedZone(const TIME_ZONE_INFORMATION& zone)
    : previousReader_(SetTimeZoneReader(&ReadTestZone)),
      previousInfo_(GetTimeZoneInfo()),
      previousZone_(g_zone) {
  // The initializers have already saved the enclosing zone, so overwriting it is reversible.
  g_zone = zone;
  GetTimeZoneInfo() = KvoTimeZoneInfo();
}

ScopedZone::~ScopedZone() {
  SetTimeZoneReader(previousReader_);
  GetTimeZoneInfo() = previousInfo_;
  g_zone = previousZone_;
}

TIME_ZONE_INFORMATION ScopedZone::CentralEurope() {
  TIME_ZONE_INFORMATION zone = {};
  // UTC is local time plus bias: -60 is UTC+1, and with DaylightBias -120 it is UTC+2.
  zone.Bias = -60;
  zone.StandardBias = 0;
  zone.DaylightBias = -60;
  zone.StandardDate = ZoneRule(10, 0, 5, 3);
  zone.DaylightDate = ZoneRule(3, 0, 5, 2);
  return zone;
}

TIME_ZONE_INFORMATION ScopedZone::Southern() {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = -600;
  zone.DaylightBias = -60;
  zone.DaylightDate = ZoneRule(10, 0, 1, 2);
  zone.StandardDate = ZoneRule(4, 0, 1, 3);
  return zone;
}

TIME_ZONE_INFORMATION ScopedZone::Western() {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = 300;
  zone.DaylightBias = -60;
  zone.DaylightDate = ZoneRule(3, 0, 2, 2);
  zone.StandardDate = ZoneRule(11, 0, 1, 2);
  return zone;
}

TIME_ZONE_INFORMATION ScopedZone::QuarterHour() {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = -765;
  zone.DaylightBias = -60;
  zone.DaylightDate = ZoneRule(9, 0, 5, 2, 45, 0, 0);
  zone.StandardDate = ZoneRule(4, 0, 1, 3, 45, 0, 0);
  return zone;
}

TIME_ZONE_INFORMATION ScopedZone::MidnightSwitch() {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = 240;
  zone.DaylightBias = -60;
  zone.DaylightDate = ZoneRule(9, 6, 1, 23, 59, 59, 999);
  zone.StandardDate = ZoneRule(4, 6, 1, 23, 59, 59, 999);
  return zone;
}

TIME_ZONE_INFORMATION ScopedZone::Fixed(LONG bias) {
  TIME_ZONE_INFORMATION zone = {};
  zone.Bias = bias;
  return zone;
}

}  // namespace kvoDate
