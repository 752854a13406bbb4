#include "KvoTimeZone.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "KvoClock.h"
#include "TestTimeZone.h"

namespace kvoDate {
namespace {

PackedDateTime At(long ymd, long hms) {
  PackedDateTime value;
  SetDate(value.date, ymd / 10000, ymd / 100 % 100, ymd % 100, false, false);
  value.hms = hms;
  return value;
}

TEST(KvoTimeZoneTest, Transitions) {
  const struct {
    long year;
    SYSTEMTIME rule;
    long ymd, hms;
  } cases[] = {
      // Last Sunday of March at 02:00 and of October at 03:00.
      {2024, ZoneRule(3, 0, 5, 2), 20240331, 20000},
      {2024, ZoneRule(10, 0, 5, 3), 20241027, 30000},
      {2023, ZoneRule(3, 0, 5, 2), 20230326, 20000},
      {2023, ZoneRule(10, 0, 5, 3), 20231029, 30000},
      // Second Sunday of March, first Sunday of November.
      {2024, ZoneRule(3, 0, 2, 2), 20240310, 20000},
      {2024, ZoneRule(11, 0, 1, 2), 20241103, 20000},
      // A first day that is itself a Sunday.
      {2024, ZoneRule(9, 0, 1, 1), 20240901, 10000},
      // A month with five Sundays and one with four.
      {2024, ZoneRule(12, 0, 5, 0), 20241229, 0},
      {2025, ZoneRule(12, 0, 5, 0), 20251228, 0},
      // Other weekdays: the last Friday of March, the first Thursday.
      {2024, ZoneRule(3, 5, 5, 2), 20240329, 20000},
      {2024, ZoneRule(3, 4, 1, 2), 20240307, 20000},
      {2024, ZoneRule(2, 4, 5, 2), 20240229, 20000},
      // Every year of the calendar, the years before 1601 included.
      {1, ZoneRule(3, 0, 5, 2), 10325, 20000},
      {1500, ZoneRule(3, 0, 5, 2), 15000325, 20000},
      {1500, ZoneRule(10, 0, 5, 3), 15001028, 30000},
      {1600, ZoneRule(2, 4, 5, 2), 16000224, 20000},
      {9999, ZoneRule(10, 0, 5, 3), 99991031, 30000},
      // The rule's minutes and seconds count.
      {2024, ZoneRule(9, 0, 5, 2, 45, 0, 0), 20240929, 24500},
      {2024, ZoneRule(4, 0, 1, 3, 45, 0, 0), 20240407, 34500},
      {2024, ZoneRule(3, 0, 5, 1, 59, 59, 0), 20240331, 15959},
      // Milliseconds round up to the next whole second, which may lie in
      // the next day or month: 23:59:59.999 is midnight.
      {2024, ZoneRule(3, 0, 5, 1, 59, 59, 500), 20240331, 20000},
      {2024, ZoneRule(9, 6, 1, 23, 59, 59, 999), 20240908, 0},
      {2024, ZoneRule(11, 6, 5, 23, 59, 59, 999), 20241201, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ymd);
    PackedDateTime at;
    ASSERT_TRUE(DaylightTransition(c.year, c.rule, at));
    EXPECT_EQ(c.ymd, at.date.ymd);
    EXPECT_EQ(c.hms, at.hms);
  }
  PackedDateTime at = At(20240101, 0);
  EXPECT_FALSE(DaylightTransition(2024, ZoneRule(0, 0, 5, 2), at));
  EXPECT_FALSE(DaylightTransition(2024, ZoneRule(13, 0, 5, 2), at));
  EXPECT_FALSE(DaylightTransition(2024, ZoneRule(3, 7, 5, 2), at));
  EXPECT_FALSE(DaylightTransition(2024, ZoneRule(3, 0, 5, 24), at));
  EXPECT_FALSE(DaylightTransition(2024, ZoneRule(3, 0, 5, 2, 60, 0, 0), at));
  EXPECT_FALSE(DaylightTransition(2024, ZoneRule(3, 0, 5, 2, 0, 60, 0), at));
  EXPECT_FALSE(DaylightTransition(2024, ZoneRule(3, 0, 5, 2, 0, 0, 1000), at));
  EXPECT_FALSE(DaylightTransition(0, ZoneRule(3, 0, 5, 2), at));
  EXPECT_EQ(20240101, at.date.ymd);
}

TEST(KvoTimeZoneTest, ZoneRecord) {
  TIME_ZONE_INFORMATION zone = ScopedZone::CentralEurope();
  zone.StandardBias = 10;
  KvoTimeZoneInfo info = MakeTimeZoneInfo(zone);
  EXPECT_EQ(-50, info.bias);
  EXPECT_EQ(-60, info.daylightBias);
  EXPECT_TRUE(info.set);
  // StandardBias counts only with a standard-time rule.
  zone.StandardDate.wMonth = 0;
  info = MakeTimeZoneInfo(zone);
  EXPECT_EQ(-60, info.bias);
}

// Local time and UTC of one zone, YYYYMMDD and hhmmss.
struct ZoneCase {
  long localYmd, localHms, utcYmd, utcHms;
};

void ExpectToUtc(const TIME_ZONE_INFORMATION& zone,
                 std::initializer_list<ZoneCase> cases) {
  const KvoTimeZoneInfo info = MakeTimeZoneInfo(zone);
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.localYmd * 1000000LL + c.localHms);
    PackedDateTime value = At(c.localYmd, c.localHms);
    ASSERT_TRUE(LocalToUtc(value, info, zone));
    EXPECT_EQ(c.utcYmd, value.date.ymd);
    EXPECT_EQ(c.utcHms, value.hms);
  }
}

void ExpectToLocal(const TIME_ZONE_INFORMATION& zone,
                   std::initializer_list<ZoneCase> cases) {
  const KvoTimeZoneInfo info = MakeTimeZoneInfo(zone);
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.utcYmd * 1000000LL + c.utcHms);
    PackedDateTime value = At(c.utcYmd, c.utcHms);
    ASSERT_TRUE(UtcToLocal(value, info, zone));
    EXPECT_EQ(c.localYmd, value.date.ymd);
    EXPECT_EQ(c.localHms, value.hms);
  }
}

// Cases that hold in both directions.
void ExpectBothWays(const TIME_ZONE_INFORMATION& zone,
                    std::initializer_list<ZoneCase> cases) {
  ExpectToUtc(zone, cases);
  ExpectToLocal(zone, cases);
}

TEST(KvoTimeZoneTest, CentralEuropeConversions) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::CentralEurope();
  ExpectBothWays(zone, {
      {20240701, 120000, 20240701, 100000},
      {20240115, 120000, 20240115, 110000},
      {20240101, 3000, 20231231, 233000},
      // Daylight time from 01:00 UTC on 31 March: the clock goes from
      // 02:00 to 03:00.
      {20240331, 15900, 20240331, 5900},
      {20240331, 30000, 20240331, 10000},
      {20240331, 30100, 20240331, 10100},
      // Standard time from 01:00 UTC on 27 October: the clock goes from
      // 03:00 back to 02:00.
      {20241027, 15900, 20241026, 235900},
      {20241027, 30000, 20241027, 20000},
      {20241027, 33000, 20241027, 23000},
      {20241027, 35900, 20241027, 25900},
      {20241027, 40000, 20241027, 30000},
  });
  // The repeated hour 02:00-02:59 is read as daylight time, the earlier
  // instant; both instants read back as that local time.
  ExpectToUtc(zone, {{20241027, 23000, 20241027, 3000},
                     {20241027, 20000, 20241027, 0}});
  ExpectToLocal(zone, {{20241027, 23000, 20241027, 3000},
                       {20241027, 23000, 20241027, 13000},
                       {20241027, 20000, 20241027, 10000}});
  // The skipped hour 02:00-02:59 is read as standard time.
  ExpectToUtc(zone, {{20240331, 23000, 20240331, 13000},
                     {20240331, 20000, 20240331, 10000}});
}

TEST(KvoTimeZoneTest, SouthernZoneDaylightOverTheNewYear) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::Southern();
  ExpectBothWays(zone, {
      // Southern summer: UTC+11.
      {20240115, 120000, 20240115, 10000},
      {20241220, 120000, 20241220, 10000},
      {20250101, 3000, 20241231, 133000},
      {20231231, 233000, 20231231, 123000},
      // Southern winter: UTC+10.
      {20240701, 120000, 20240701, 20000},
      // The end, first Sunday of April 2024 (7 April) at 03:00 daylight.
      {20240407, 15900, 20240406, 145900},
      {20240407, 30000, 20240406, 170000},
      // The start, first Sunday of October 2024 (6 October) at 02:00.
      {20241006, 15900, 20241005, 155900},
      {20241006, 30000, 20241005, 160000},
  });
  // The repeated hour at the end, the skipped hour at the start.
  ExpectToUtc(zone, {{20240407, 23000, 20240406, 153000},
                     {20241006, 23000, 20241005, 163000}});
}

TEST(KvoTimeZoneTest, WesternZoneTransitionsInLocalTime) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::Western();
  ExpectBothWays(zone, {
      {20240115, 120000, 20240115, 170000},
      {20240701, 120000, 20240701, 160000},
      // The evenings before the transitions, already the next day in UTC.
      {20240309, 230000, 20240310, 40000},
      {20241102, 220000, 20241103, 20000},
      // 10 March 2024 at 02:00 standard, 3 November 2024 at 02:00 daylight.
      {20240310, 15900, 20240310, 65900},
      {20240310, 30000, 20240310, 70000},
      {20241103, 5900, 20241103, 45900},
      {20241103, 20000, 20241103, 70000},
  });
  // 01:00-01:59 on 3 November is repeated: read as daylight time.
  ExpectToUtc(zone, {{20241103, 13000, 20241103, 53000}});
  ExpectToLocal(zone, {{20241103, 13000, 20241103, 63000}});
}

// UTC+12:45, +13:45 in daylight time, both switches at a quarter to the
// hour: daylight from 29 September 2024 02:45 (14:00 UTC the day before)
// to 7 April 2024 03:45 daylight time (14:00 UTC the day before).
TEST(KvoTimeZoneTest, RulesWithMinutes) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::QuarterHour();
  ExpectBothWays(zone, {
      {20240701, 120000, 20240630, 231500},
      {20240115, 120000, 20240114, 221500},
      {20240929, 21500, 20240928, 133000},
      {20240929, 24459, 20240928, 135959},
      {20240929, 34500, 20240928, 140000},
      {20240407, 31500, 20240406, 133000},
      {20240407, 34459, 20240406, 135959},
      {20240407, 34500, 20240406, 150000},
  });
  // The repeated 02:45-03:44 is read as daylight time, the skipped
  // 02:45-03:44 as standard time.
  ExpectToUtc(zone, {{20240407, 30000, 20240406, 131500},
                     {20240929, 30000, 20240928, 141500}});
  ExpectToLocal(zone, {{20240407, 24500, 20240406, 140000},
                       {20240407, 30000, 20240406, 141500}});
}

// UTC-4, -3 in daylight time, both switches on a Saturday at
// 23:59:59.999, which is midnight: daylight from 8 September 2024 00:00
// (04:00 UTC), when the clock goes on to 01:00, to 7 April 2024 00:00
// daylight time (03:00 UTC), when it goes back to 6 April 23:00.
TEST(KvoTimeZoneTest, RulesWithMilliseconds) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::MidnightSwitch();
  ExpectBothWays(zone, {
      {20240701, 120000, 20240701, 160000},
      {20240115, 120000, 20240115, 150000},
      {20240907, 233000, 20240908, 33000},
      {20240907, 235959, 20240908, 35959},
      {20240908, 10000, 20240908, 40000},
      {20240406, 233000, 20240407, 23000},
      {20240406, 235959, 20240407, 25959},
      {20240407, 0, 20240407, 40000},
  });
  ExpectToUtc(zone, {{20240406, 230000, 20240407, 20000},
                     {20240908, 3000, 20240908, 43000}});
  ExpectToLocal(zone, {{20240406, 230000, 20240407, 30000}});
}

// The system's own conversion of UTC to a zone's local time agrees, through
// whole years and minute by minute around every switch, on both sides of
// UTC, in both hemispheres and off the whole hour. (Wine's conversion
// places a switch at 23:59:59.999 at 23:59:00, so that zone is not among
// these; the cases of RulesWithMilliseconds pin it.)
TEST(KvoTimeZoneTest, AgreesWithTheSystemConversion) {
  const struct {
    const char* name;
    TIME_ZONE_INFORMATION zone;
  } zones[] = {
      {"central", ScopedZone::CentralEurope()},
      {"southern", ScopedZone::Southern()},
      {"western", ScopedZone::Western()},
      {"quarter", ScopedZone::QuarterHour()},
      {"fixed", ScopedZone::Fixed(-330)},
  };
  long compared = 0;
  for (const auto& z : zones) {
    const KvoTimeZoneInfo info = MakeTimeZoneInfo(z.zone);
    for (long year : {1602L, 1970L, 2024L, 2025L, 2038L, 9998L}) {
      SCOPED_TRACE(std::string(z.name) + " " + std::to_string(year));
      std::vector<PackedDateTime> instants;
      for (PackedDateTime at = At(year * 10000 + 101, 0);
           GetYear(at.date) == year; AddSeconds(at, 97 * 60 + 13)) {
        instants.push_back(at);
      }
      for (const SYSTEMTIME& rule : {z.zone.DaylightDate, z.zone.StandardDate}) {
        PackedDateTime at;
        if (!DaylightTransition(year, rule, at)) continue;
        AddMinutes(at, info.bias - 180);
        for (int minute = 0; minute <= 360; ++minute, AddMinutes(at, 1)) {
          instants.push_back(at);
        }
      }
      for (const PackedDateTime& utc : instants) {
        PackedDateTime local = utc;
        ASSERT_TRUE(UtcToLocal(local, info, z.zone));
        const SYSTEMTIME system = ToSystemTime(utc);
        SYSTEMTIME systemLocal;
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&z.zone, &system, &systemLocal));
        const PackedDateTime want = FromSystemTime(systemLocal);
        ASSERT_EQ(want.date.ymd, local.date.ymd) << utc.date.ymd << " " << utc.hms;
        ASSERT_EQ(want.hms, local.hms) << utc.date.ymd << " " << utc.hms;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 150000);
}

TEST(KvoTimeZoneTest, ZoneWithoutDaylightRules) {
  const TIME_ZONE_INFORMATION fixed = ScopedZone::Fixed(300);
  ExpectBothWays(fixed, {{20240701, 120000, 20240701, 170000},
                         {20240115, 220000, 20240116, 30000}});
}

TEST(KvoTimeZoneTest, NullAndFailedConversions) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::CentralEurope();
  const KvoTimeZoneInfo info = MakeTimeZoneInfo(zone);
  PackedDateTime null;
  EXPECT_TRUE(LocalToUtc(null, info, zone));
  EXPECT_TRUE(IsNull(null));
  EXPECT_TRUE(UtcToLocal(null, info, zone));
  EXPECT_TRUE(IsNull(null));

  // The daylight period is computed for every year, before 1601 too.
  ExpectBothWays(zone, {{15000101, 120000, 15000101, 110000},
                        {15000701, 120000, 15000701, 100000},
                        {10601, 120000, 10601, 100000},
                        {99991231, 120000, 99991231, 110000}});
  // A result before year 1 is no date-time.
  const TIME_ZONE_INFORMATION fixed = ScopedZone::Fixed(-60);
  PackedDateTime first = At(10101, 3000);
  EXPECT_FALSE(LocalToUtc(first, MakeTimeZoneInfo(fixed), fixed));
  EXPECT_EQ(10101, first.date.ymd);
  EXPECT_EQ(3000, first.hms);
}

TEST(KvoTimeZoneTest, ModuleRecordFilledFromTheReader) {
  ScopedZone zone(ScopedZone::Fixed(300));
  EXPECT_FALSE(GetTimeZoneInfo().set);
  FillTimeZoneInfo();
  EXPECT_TRUE(GetTimeZoneInfo().set);
  EXPECT_EQ(300, GetTimeZoneInfo().bias);
  PackedDateTime value = At(20240701, 120000);
  ASSERT_TRUE(LocalToUtc(value));
  EXPECT_EQ(170000, value.hms);
  ASSERT_TRUE(UtcToLocal(value));
  EXPECT_EQ(120000, value.hms);
  // Filled once: a later fill keeps the record.
  GetTimeZoneInfo().bias = 7;
  FillTimeZoneInfo();
  EXPECT_EQ(7, GetTimeZoneInfo().bias);
}

}  // namespace
}  // namespace kvoDate
