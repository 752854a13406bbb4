#include "KvoTimeZone.h"

#include <gtest/gtest.h>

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
  // The system has no weekdays before 1601.
  EXPECT_FALSE(DaylightTransition(1600, ZoneRule(3, 0, 5, 2), at));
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

TEST(KvoTimeZoneTest, CentralEuropeConversions) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::CentralEurope();
  const KvoTimeZoneInfo info = MakeTimeZoneInfo(zone);
  const struct {
    long localYmd, localHms, utcYmd, utcHms;
  } cases[] = {
      {20240701, 120000, 20240701, 100000},
      {20240115, 120000, 20240115, 110000},
      {20240101, 3000, 20231231, 233000},
      // The value shifted by the bias must lie strictly after the start
      // and strictly before the end.
      {20240331, 30000, 20240331, 20000},
      {20240331, 30100, 20240331, 10100},
      {20241027, 35900, 20241027, 15900},
      {20241027, 40000, 20241027, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.localYmd * 1000000LL + c.localHms);
    PackedDateTime value = At(c.localYmd, c.localHms);
    ASSERT_TRUE(LocalToUtc(value, info, zone));
    EXPECT_EQ(c.utcYmd, value.date.ymd);
    EXPECT_EQ(c.utcHms, value.hms);
  }
  const struct {
    long utcYmd, utcHms, localYmd, localHms;
  } back[] = {
      {20240701, 100000, 20240701, 120000},
      {20240115, 110000, 20240115, 120000},
      {20231231, 233000, 20240101, 3000},
  };
  for (const auto& c : back) {
    SCOPED_TRACE(c.utcYmd * 1000000LL + c.utcHms);
    PackedDateTime value = At(c.utcYmd, c.utcHms);
    ASSERT_TRUE(UtcToLocal(value, info, zone));
    EXPECT_EQ(c.localYmd, value.date.ymd);
    EXPECT_EQ(c.localHms, value.hms);
  }
}

TEST(KvoTimeZoneTest, ZonesWithoutOrAcrossTheNewYear) {
  // No daylight rules: only the bias.
  const TIME_ZONE_INFORMATION fixed = ScopedZone::Fixed(300);
  PackedDateTime value = At(20240701, 120000);
  ASSERT_TRUE(LocalToUtc(value, MakeTimeZoneInfo(fixed), fixed));
  EXPECT_EQ(20240701, value.date.ymd);
  EXPECT_EQ(170000, value.hms);

  // A daylight period from October to April never applies.
  TIME_ZONE_INFORMATION south = {};
  south.Bias = -600;
  south.DaylightBias = -60;
  south.DaylightDate = ZoneRule(10, 0, 1, 2);
  south.StandardDate = ZoneRule(4, 0, 1, 3);
  value = At(20240115, 120000);
  ASSERT_TRUE(LocalToUtc(value, MakeTimeZoneInfo(south), south));
  EXPECT_EQ(20240115, value.date.ymd);
  EXPECT_EQ(20000, value.hms);
}

TEST(KvoTimeZoneTest, NullAndFailedConversions) {
  const TIME_ZONE_INFORMATION zone = ScopedZone::CentralEurope();
  const KvoTimeZoneInfo info = MakeTimeZoneInfo(zone);
  PackedDateTime null;
  EXPECT_TRUE(LocalToUtc(null, info, zone));
  EXPECT_TRUE(IsNull(null));
  EXPECT_TRUE(UtcToLocal(null, info, zone));
  EXPECT_TRUE(IsNull(null));

  // Before 1601 the daylight period cannot be computed.
  PackedDateTime old = At(15000101, 120000);
  EXPECT_FALSE(LocalToUtc(old, info, zone));
  EXPECT_EQ(15000101, old.date.ymd);
  EXPECT_EQ(120000, old.hms);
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
