#ifndef KVOUTILS_TESTS_TESTTIMEZONE_H_
#define KVOUTILS_TESTS_TESTTIMEZONE_H_

#include <windows.h>

#include <string>

#include "KvoTimeZone.h"

namespace kvoDate {

// Gives the runtime's time functions a zone of their own (a TZ text in the
// Microsoft form, "CET-1CEST") for the scope; restores the previous TZ.
class ScopedRuntimeZone {
 public:
  explicit ScopedRuntimeZone(const char* tz);
  ~ScopedRuntimeZone();

 private:
  bool hadTz_;
  std::string previous_;
};

// A day-in-month rule: month, weekday (0 = Sunday), week 1-5, hour.
SYSTEMTIME ZoneRule(WORD month, WORD weekday, WORD week, WORD hour);
// The same with the time's minutes, seconds and milliseconds.
SYSTEMTIME ZoneRule(WORD month, WORD weekday, WORD week, WORD hour,
                    WORD minute, WORD second, WORD milliseconds);

// Makes the date-time module see a Windows zone of its own for the scope:
// the zone reader answers `zone`, and the module's zone record is filled
// anew from it by the next date-time made. Restores both afterwards, and
// the zone that an enclosing ScopedZone gave.
class ScopedZone {
 public:
  explicit ScopedZone(const TIME_ZONE_INFORMATION& zone);
  ~ScopedZone();

  // Bias -60, DaylightBias -60, daylight from the last Sunday of March at
  // 02:00 to the last Sunday of October at 03:00.
  static TIME_ZONE_INFORMATION CentralEurope();
  // Bias -600, DaylightBias -60, daylight from the first Sunday of October
  // at 02:00 to the first Sunday of April at 03:00: over the new year.
  static TIME_ZONE_INFORMATION Southern();
  // Bias 300, DaylightBias -60, daylight from the second Sunday of March
  // to the first Sunday of November, both at 02:00.
  static TIME_ZONE_INFORMATION Western();
  // Bias -765 (UTC+12:45), DaylightBias -60, daylight from the last Sunday
  // of September at 02:45 to the first Sunday of April at 03:45.
  static TIME_ZONE_INFORMATION QuarterHour();
  // Bias 240, DaylightBias -60, daylight from the first Saturday of
  // September to the first Saturday of April, both at 23:59:59.999 (how
  // Windows writes a switch at midnight).
  static TIME_ZONE_INFORMATION MidnightSwitch();
  // The given bias and no daylight rules (months 0).
  static TIME_ZONE_INFORMATION Fixed(LONG bias);

 private:
  TimeZoneReader previousReader_;
  KvoTimeZoneInfo previousInfo_;
  TIME_ZONE_INFORMATION previousZone_;
};

}  // namespace kvoDate

#endif  // KVOUTILS_TESTS_TESTTIMEZONE_H_
