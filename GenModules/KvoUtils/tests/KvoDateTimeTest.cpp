/*
 * Checks the date-time class against known values: local and UTC conversion, calendar steps,
 * spans, differences, text and number forms, and what happens on bad input or a failing store. The
 * expected results are mostly UTC values written as one YYYYMMDDhhmmss number, so each table row
 * can be read as a before and after pair. Two derived classes replace the virtual store hooks, one
 * to feed in raw field values or a failed read, the other to refuse writes. The fixture fixes the
 * time zone first, because nearly all local results depend on it; some tests put another zone in
 * place for a scope. Failed changes are checked twice, for the answer and for a value that stayed
 * the same.
 */
#include "KvoDateTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KvoClock.h"
#include "KvoDate.h"
#include "KvoExceptBaseArg.h"
#include "TestTimeZone.h"
#include "Thrown.h"

namespace kvoDate {
namespace {

// The stored (UTC) value as YYYYMMDDhhmmss.
long long Utc(const KvoDateTime& value) {
  // The largest value has 14 digits, which a double holds exactly, so the cast loses nothing and
  // the tests can compare integers.
  return static_cast<long long>(value.GetDouble(false));
}

// The last argument false marks the parts as UTC, so the zone in force plays no part in building
// the value.
KvoDateTime At(short y, short mo, short d, short h, short mi, short s) {
  return KvoDateTime(y, mo, d, h, mi, s, false);
}

// A date-time kept in two "record fields", with hooks that can fail.
class FieldDateTime : public KvoDateTime {
 public:
  // Written as YYYYMMDD and hhmmss. Tests set both directly, so they can hold what no constructor
  // accepts: hour 25, month 13, or a span such as 100 for one month.
  long ymd = 0;
  long hms = 0;
  // Makes the next read fail whatever the two fields hold. A failed read is a state of its own,
  // different from a null value.
  bool readFails = false;

 protected:
  // Copies the fields into the packed value, so a change to ymd or hms shows in the next call that
  // reads the store. Nothing is checked here: bad fields are passed on as they are, and refusing
  // them is left to the base class.
  bool ReadStore() const override {
    if (readFails) return false;
    Packed().date.ymd = ymd;
    // The leap flag travels with the date and must match its year: 20240506 / 10000 is 2024, so
    // the flag is 1.
    Packed().date.leap = kvoDate::IsLeapYear(ymd / 10000) ? 1 : 0;
    Packed().hms = hms;
    return true;
  }
  // Copies the packed value back to the fields. Tests look at ymd and hms afterwards to see
  // whether a refused change reached the store.
  bool WriteStore() override {
    ymd = Packed().date.ymd;
    hms = Packed().hms;
    return true;
  }
};

// A date-time whose store refuses every write.
class RefusingDateTime : public KvoDateTime {
 public:
  // The starting value gets in although writes are refused: while the base part is being
  // constructed, virtual calls do not reach this class's WriteStore.
  explicit RefusingDateTime(const KvoDateTime& value) : KvoDateTime(value) {}

 protected:
  bool WriteStore() override { return false; }
};

// One changing call with the name to print when it fails. The result of apply is the call's own
// success answer.
struct Step {
  const char* name;
  std::function<bool(KvoDateTime&)> apply;
};

// Shared by the tests for null values, bad stores and refused writes, all of which expect false
// from every step. The 25 hours are more than a day, so that step has to move the date as well as
// the time.
std::vector<Step> Steps() {
  return {
      {"AddYears", [](KvoDateTime& t) { return t.AddYears(1); }},
      {"AddMonths", [](KvoDateTime& t) { return t.AddMonths(1); }},
      {"AddDays", [](KvoDateTime& t) { return t.AddDays(1); }},
      {"AddHours", [](KvoDateTime& t) { return t.AddHours(25); }},
      {"AddMinutes", [](KvoDateTime& t) { return t.AddMinutes(1); }},
      {"AddSeconds", [](KvoDateTime& t) { return t.AddSeconds(1); }},
      {"SubYears", [](KvoDateTime& t) { return t.SubYears(1); }},
      {"SubMonths", [](KvoDateTime& t) { return t.SubMonths(1); }},
      {"SubDays", [](KvoDateTime& t) { return t.SubDays(1); }},
      {"SubHours", [](KvoDateTime& t) { return t.SubHours(1); }},
      {"SubMinutes", [](KvoDateTime& t) { return t.SubMinutes(1); }},
      {"SubSeconds", [](KvoDateTime& t) { return t.SubSeconds(1); }},
  };
}

// Every test sees the same zone, whatever the host's.
class KvoDateTimeTest : public ::testing::Test {
 protected:
  // Central European rules: one hour ahead of UTC in winter and two in summer. The local results
  // in the tests that set no other zone rest on these offsets.
  ScopedZone zone_{ScopedZone::CentralEurope()};
  ScopedRuntimeZone runtimeZone_{"GMT0"};
};

// Local time on either side of UTC and in either hemisphere: stored as UTC,
// and read back as local time both from itself and from the UTC value.
TEST_F(KvoDateTimeTest, LocalTimeIsStoredAsUtc) {
  const TIME_ZONE_INFORMATION central = ScopedZone::CentralEurope();
  // The rows sit near the points where a wrong offset would show. 00:30 on 1 January goes back
  // into 2023, and 03:01 on 31 March is just after the skipped hour. In the south daylight time
  // runs across the new year, so January is 11 hours ahead and July 10. In the west 23:00 on 9
  // March is already 10 March in UTC but still uses the winter offset of 5 hours.
  const struct {
    const char* name;
    TIME_ZONE_INFORMATION zone;
    short y, mo, d, h, mi, s;
    long long utc;
  } cases[] = {
      {"central", central, 2024, 7, 1, 12, 0, 0, 20240701100000LL},
      {"central", central, 2024, 1, 15, 12, 0, 0, 20240115110000LL},
      {"central", central, 2024, 1, 1, 0, 30, 0, 20231231233000LL},
      {"central", central, 2024, 3, 31, 3, 1, 0, 20240331010100LL},
      {"central", central, 2024, 10, 27, 3, 30, 0, 20241027023000LL},
      {"south", ScopedZone::Southern(), 2024, 1, 15, 12, 0, 0, 20240115010000LL},
      {"south", ScopedZone::Southern(), 2024, 12, 20, 12, 0, 0, 20241220010000LL},
      {"south", ScopedZone::Southern(), 2024, 7, 1, 12, 0, 0, 20240701020000LL},
      {"west", ScopedZone::Western(), 2024, 3, 9, 23, 0, 0, 20240310040000LL},
      {"west", ScopedZone::Western(), 2024, 11, 2, 22, 0, 0, 20241103020000LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.utc));
    // Takes the place of the fixture's zone for this pass. It must come before the values below,
    // since the conversion happens while they are built.
    ScopedZone zone(c.zone);
    const KvoDateTime local(c.y, c.mo, c.d, c.h, c.mi, c.s, true);
    EXPECT_EQ(c.utc, Utc(local));
    KvoDateTime utc;
    ASSERT_TRUE(utc.SetDouble(static_cast<double>(c.utc), false, false));
    // The cast gives both pointers the same type, which the braced list needs: local is const and
    // utc is not.
    for (const KvoDateTime* value : {&local, static_cast<const KvoDateTime*>(&utc)}) {
      short y, mo, d, h, mi, s;
      EXPECT_TRUE(value->GetParts(y, mo, d, h, mi, s, true));
      EXPECT_EQ(c.y, y);
      EXPECT_EQ(c.mo, mo);
      EXPECT_EQ(c.d, d);
      EXPECT_EQ(c.h, h);
      EXPECT_EQ(c.mi, mi);
      EXPECT_EQ(c.s, s);
    }

    KvoDateTime set;
    EXPECT_TRUE(set.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, true));
    EXPECT_EQ(c.utc, Utc(set));
  }
  // The hour repeated at the end of daylight time: both instants read as
  // 02:30; 02:30 local is taken as the first of them.
  const KvoDateTime repeated = At(2024, 10, 27, 1, 30, 0);
  EXPECT_EQ(2, repeated.GetHour(true));
  EXPECT_EQ(30, repeated.GetMinute(true));
  // Both 00:30 and 01:30 UTC read as 02:30 that night. Going from local to UTC the daylight offset
  // of two hours is taken, giving 00:30.
  const KvoDateTime first(2024, 10, 27, 2, 30, 0, true);
  EXPECT_EQ(20241027003000LL, Utc(first));
}

TEST_F(KvoDateTimeTest, ZoneWithoutDaylightRules) {
  // The argument is in minutes to add to local time to reach UTC: 300 is five hours, so 12:00
  // becomes 17:00, in July as in any month.
  ScopedZone fixed(ScopedZone::Fixed(300));
  const KvoDateTime local(2024, 7, 1, 12, 0, 0, true);
  EXPECT_EQ(20240701170000LL, Utc(local));
  EXPECT_EQ(12, local.GetHour(true));
  EXPECT_EQ(17, local.GetHour(false));
}

TEST_F(KvoDateTimeTest, ConstructionErrors) {
  // The code tells which check failed. 651 means the parts are no date or time, 652 that valid
  // local parts fall outside the years once turned into UTC, and 18 that a single number is no
  // date-time. The 30 February row with the local flag gives 651, so the parts are checked before
  // they are converted. The text shows the parts as they were passed in, not the UTC result.
  const struct {
    std::function<void()> make;
    int code;
    const char* arg;
  } cases[] = {
      {[] { KvoDateTime(2023, 2, 29, false); }, 651, "2023.02.29."},
      {[] { KvoDateTime(2024, 13, 1, false); }, 651, "2024.13.01."},
      {[] { KvoDateTime(2024, 5, 6, 24, 0, 0, false); }, 651,
       "2024.05.06. 24:00:00"},
      {[] { KvoDateTime(2024, 2, 30, 1, 2, 3, true); }, 651,
       "2024.02.30. 01:02:03"},
      // Local midnight of the first day is still in the year 0 in UTC.
      {[] { KvoDateTime(1, 1, 1, true); }, 652, "0001.01.01. 00:00:00"},
      {[] { KvoDateTime(1, 1, 1, 0, 30, 0, true); }, 652,
       "0001.01.01. 00:30:00"},
      {[] { KvoDateTime(-1.0, false); }, 18, "-1"},
      {[] { KvoDateTime(20240230000000.0, false); }, 18, "20240230000000"},
      {[] { KvoDateTime(static_cast<std::time_t>(-1), false); }, 18, "-1"},
  };
  for (const auto& c : cases) {
    const Thrown thrown = Throws(c.make);
    EXPECT_EQ(c.code, thrown.code) << c.arg;
    EXPECT_EQ(c.arg, thrown.arg);
    EXPECT_EQ("GenModules/KvoUtils/KvoDateTime", thrown.file) << c.arg;
  }
  // Before 1601 without the local flag a date-time is fine.
  EXPECT_EQ(15000101000000LL, Utc(KvoDateTime(1500, 1, 1, false)));
}

TEST_F(KvoDateTimeTest, DoubleForm) {
  const KvoDateTime value = At(2024, 5, 6, 7, 8, 9);
  EXPECT_EQ(20240506070809.0, value.GetDouble(false));
  EXPECT_EQ(20240506070809.0, static_cast<double>(value));
  // In May local time is two hours ahead, so 07 becomes 09. The plain conversion to double above
  // gives the UTC form.
  EXPECT_EQ(20240506090809.0, value.GetDouble(true));

  KvoDateTime back;
  EXPECT_TRUE(back.SetDouble(20240506070809.0, false, false));
  EXPECT_TRUE(back == value);
  // The second argument says the number is local: 09:08:09 is stored as 07:08:09 UTC. The third
  // chooses between raising an error and answering false.
  EXPECT_TRUE(back.SetDouble(20240506090809.0, true, false));
  EXPECT_TRUE(back == value);

  // In order: a day that does not exist, a number just under the smallest one, second 60, a
  // 15-digit number, a negative one, month 13 and hour 24.
  const double refused[] = {20240230000000.0, 10100.0, 99991231235960.0,
                            100000000000000.0, -20240506070809.0,
                            20241301000000.0, 20240506240000.0};
  for (double number : refused) {
    EXPECT_FALSE(back.SetDouble(number, false, false)) << number;
    // back still holds the earlier value after each refusal, so a failed set must not leave a
    // half-written date behind.
    EXPECT_TRUE(back == value);
    EXPECT_EQ(18, Throws([&] { back.SetDouble(number, false, true); }).code);
  }
  // The strict range check of the number form raises 650.
  const Thrown range = Throws([] { CheckDoubleRange(10100.0, true); });
  EXPECT_EQ(650, range.code);
  EXPECT_EQ("10100", range.arg);
  EXPECT_TRUE(CheckDoubleRange(99991231235959.0, true));

  // The smallest number is 00000000 01:01:01, a time on the null date.
  EXPECT_TRUE(back.SetDouble(10101.0, false, false));
  EXPECT_EQ(1, back.GetHour(false));
  EXPECT_EQ(0, back.GetValue(false));
  EXPECT_FALSE(back.IsNull());

  // Zero lies below the smallest number but is accepted even with errors switched on, because it
  // stands for the null value and reads back as 0.
  EXPECT_TRUE(back.SetDouble(0.0, false, true));
  EXPECT_TRUE(back.IsNull());
  EXPECT_EQ(0.0, back.GetDouble(false));
  KvoDateTime assigned = value;
  assigned = 0.0;
  EXPECT_TRUE(assigned.IsNull());
  assigned = 20240506070809.0;
  EXPECT_TRUE(assigned == value);
}

TEST_F(KvoDateTimeTest, TimeArithmetic) {
  // Time steps carry through day, month and year: 23:59:30 plus 45 seconds is 00:00:15 the next
  // day, and 50 hours are two days and two hours. Year and month steps keep the day if they can
  // and otherwise take the last day of the month, so 31 January plus one month is 29 February and
  // 29 February 2024 plus one year is 28 February 2025. Capital M is months, small m minutes.
  const struct {
    long long from;
    char unit;
    int count;
    long long want;
  } cases[] = {
      {20240506235930LL, 's', 45, 20240507000015LL},
      {20240506000010LL, 's', -20, 20240505235950LL},
      {20240101003000LL, 'h', -1, 20231231233000LL},
      {20241231230000LL, 'h', 1, 20250101000000LL},
      {20240506100000LL, 'h', 50, 20240508120000LL},
      {20240506100000LL, 'h', -50, 20240504080000LL},
      {20240506100000LL, 'm', 60, 20240506110000LL},
      {20240506100000LL, 'm', -60, 20240506090000LL},
      {20240506100000LL, 'm', -61, 20240506085900LL},
      {20240506100000LL, 'm', 1440, 20240507100000LL},
      {20240506100000LL, 's', 86400, 20240507100000LL},
      {20240506100000LL, 's', -3601, 20240506085959LL},
      {20240301000000LL, 'd', -1, 20240229000000LL},
      {20240229120000LL, 'Y', 1, 20250228120000LL},
      {20240131120000LL, 'M', 1, 20240229120000LL},
      {20240331120000LL, 'M', -1, 20240229120000LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + c.unit + std::to_string(c.count));
    KvoDateTime value(static_cast<double>(c.from), false);
    bool ok = false;
    switch (c.unit) {
      case 'Y': ok = value.AddYears(c.count); break;
      case 'M': ok = value.AddMonths(c.count); break;
      case 'd': ok = value.AddDays(c.count); break;
      case 'h': ok = value.AddHours(c.count); break;
      case 'm': ok = value.AddMinutes(c.count); break;
      case 's': ok = value.AddSeconds(c.count); break;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.want, Utc(value));
    // The subtracting form with the opposite count gives the same.
    KvoDateTime other(static_cast<double>(c.from), false);
    switch (c.unit) {
      case 'Y': ok = other.SubYears(-c.count); break;
      case 'M': ok = other.SubMonths(-c.count); break;
      case 'd': ok = other.SubDays(-c.count); break;
      case 'h': ok = other.SubHours(-c.count); break;
      case 'm': ok = other.SubMinutes(-c.count); break;
      case 's': ok = other.SubSeconds(-c.count); break;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.want, Utc(other));
  }
}

TEST_F(KvoDateTimeTest, ArithmeticLimits) {
  KvoDateTime last = At(9999, 12, 31, 23, 59, 59);
  EXPECT_FALSE(last.AddSeconds(1));
  EXPECT_FALSE(last.AddYears(1));
  EXPECT_FALSE(last.AddMonths(12));
  // About 245,000 years, far past the last year, so it has to be refused without the sum wrapping
  // round into the valid range.
  EXPECT_FALSE(last.AddHours(INT_MAX));
  // INT_MIN has no positive counterpart in an int, so this step cannot be made by simply negating
  // the count. Taking it off moves forward about 68 years, past the end of 9999.
  EXPECT_FALSE(last.SubSeconds(INT_MIN));
  EXPECT_EQ(99991231235959LL, Utc(last));
  KvoDateTime first = At(1, 1, 1, 0, 0, 0);
  EXPECT_FALSE(first.SubYears(2));
  EXPECT_FALSE(first.SubMonths(13));
  // Below 0001-01-01, as above 9999-12-31.
  EXPECT_FALSE(first.SubYears(1));
  EXPECT_FALSE(first.SubMonths(1));
  EXPECT_FALSE(first.SubDays(1));
  EXPECT_FALSE(first.SubHours(1));
  EXPECT_FALSE(first.SubMinutes(1));
  EXPECT_FALSE(first.SubSeconds(1));
  EXPECT_FALSE(first.AddSeconds(-1));
  EXPECT_EQ(10101000000LL, Utc(first));
  KvoDateTime second = At(1, 1, 1, 0, 0, 1);
  // The lower limit itself can be reached; only a step beyond it is refused.
  EXPECT_TRUE(second.SubSeconds(1));
  EXPECT_EQ(10101000000LL, Utc(second));
  KvoDateTime many = At(2024, 5, 6, 0, 0, 0);
  // 2147483647 seconds are 24855 days and 11647 seconds, and the rest is 03:14:07.
  EXPECT_TRUE(many.AddSeconds(INT_MAX));
  EXPECT_EQ(20920524031407LL, Utc(many));
}

TEST_F(KvoDateTimeTest, Spans) {
  // A date-time used as an amount: its digits are counts of years, months, days, hours, minutes
  // and seconds, and a count may be zero where a date could not have a zero.
  FieldDateTime span;
  span.ymd = 10203;  // 1 year, 2 months, 3 days
  span.hms = 40506;  // 4 hours, 5 minutes, 6 seconds
  const KvoDateTime from = At(2024, 5, 6, 22, 0, 0);
  // Years and months go first, giving 6 July 2025 22:00, then three days, giving 9 July, then
  // 04:05:06, which passes midnight into 10 July. The subtraction goes in the same order: 6 March
  // 2023, 3 March, then 17:54:54.
  EXPECT_EQ(20250710020506LL, Utc(from + span));
  EXPECT_EQ(20230303175454LL, Utc(from - span));
  KvoDateTime value = from;
  value += span;
  value -= span;
  EXPECT_TRUE(value == from);

  // A result that leaves the years 1-9999 leaves the value as it was.
  span.ymd = 30000000;
  span.hms = 0;
  value -= span;
  EXPECT_TRUE(value == from);
  span.ymd = 80000000;
  value += span;
  EXPECT_TRUE(value == from);
  // Nor below 0001-01-01.
  span.ymd = 10000;
  KvoDateTime first = At(1, 6, 15, 12, 0, 0);
  first -= span;
  EXPECT_EQ(10615120000LL, Utc(first));
  span.ymd = 0;
  // One hour back from 00:30 on the first day would land in year 0, so the time part of a span is
  // held to the same limit as the date part.
  span.hms = 10000;
  first = At(1, 1, 1, 0, 30, 0);
  first -= span;
  EXPECT_EQ(10101003000LL, Utc(first));

  // A day beyond the month reached carries into the next month, as the
  // addition does, before the days and the time are taken off.
  const struct {
    long ymd, hms;
    long long from, result;
  } carried[] = {
      {10101, 0, 20240331120000LL, 20230302120000LL},
      {10101, 0, 20240330120000LL, 20230301120000LL},
      {20102, 0, 20240331120000LL, 20220301120000LL},
      {100, 130000, 20240331120000LL, 20240301230000LL},
      {100, 0, 20240131120000LL, 20231231120000LL},
  };
  for (const auto& c : carried) {
    SCOPED_TRACE(c.from);
    span.ymd = c.ymd;
    span.hms = c.hms;
    KvoDateTime moved;
    ASSERT_TRUE(moved.SetDouble(static_cast<double>(c.from), false, false));
    moved -= span;
    EXPECT_EQ(c.result, Utc(moved));
    EXPECT_TRUE(moved.IsValid(false));
  }
  KvoDateTime added = At(2024, 1, 31, 12, 0, 0);
  span.ymd = 100;
  span.hms = 0;
  // 31 February 2024 carries to 2 March. AddMonths(1) from the same day stops at 29 February, so
  // spans and month steps cannot stand in for each other.
  added += span;
  EXPECT_EQ(20240302120000LL, Utc(added));
}

TEST_F(KvoDateTimeTest, Differences) {
  // Results are b minus a, negative when b is earlier. All but the seconds count marks passed, not
  // full units: 10:59:50 to 11:00:10 is only 20 seconds yet gives one minute and one hour. Years,
  // months and days compare the local dates, so 23:00 on 31 December to 02:00 on 1 January counts
  // one of each. In the last row the hours are 182 * 24 = 4368, without the hour that the clock
  // gained.
  const struct {
    long long a, b;
    int years, months, days, hours, minutes, seconds;
  } cases[] = {
      {20240506100005LL, 20240506100007LL, 0, 0, 0, 0, 0, 2},
      {20240506105950LL, 20240506110010LL, 0, 0, 0, 1, 1, 20},
      // Both in 2024 in local time.
      {20231231230000LL, 20240101010000LL, 0, 0, 0, 2, 120, 7200},
      {20231231220000LL, 20240101010000LL, 1, 1, 1, 3, 180, 10800},
      // Differences are taken in local time: 23:00 on 1 July and 00:30 on
      // 2 July there, both on 1 July in UTC.
      {20240701210000LL, 20240701223000LL, 0, 0, 1, 1, 90, 5400},
      {20240701223000LL, 20240701210000LL, 0, 0, -1, -1, -90, -5400},
      // Hours, minutes and seconds are elapsed time across a daylight
      // change; the days count the local dates. 02:50 daylight to 02:10
      // standard time on 27 October, and back.
      {20241027005000LL, 20241027011000LL, 0, 0, 0, 1, 20, 1200},
      {20241027011000LL, 20241027005000LL, 0, 0, 0, -1, -20, -1200},
      // 02:30 daylight to 02:30 standard time.
      {20241027003000LL, 20241027013000LL, 0, 0, 0, 1, 60, 3600},
      // 01:30 standard to 03:30 daylight time on 31 March.
      {20240331003000LL, 20240331013000LL, 0, 0, 0, 1, 60, 3600},
      // 23:30 on 30 March to 03:30 on 31 March, local: one date later.
      {20240330223000LL, 20240331013000LL, 0, 0, 1, 3, 180, 10800},
      {20240330223000LL, 20240330230000LL, 0, 0, 1, 1, 30, 1800},
      // Half a year, from standard into daylight time.
      {20240101000000LL, 20240701000000LL, 0, 6, 182, 4368, 262080, 15724800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    const KvoDateTime a(static_cast<double>(c.a), false);
    const KvoDateTime b(static_cast<double>(c.b), false);
    EXPECT_EQ(c.years, KvoDateTime::YearDiff(a, b));
    EXPECT_EQ(c.months, KvoDateTime::MonthDiff(a, b));
    EXPECT_EQ(c.days, KvoDateTime::DayDiff(a, b));
    EXPECT_EQ(c.hours, KvoDateTime::HourDiff(a, b));
    EXPECT_EQ(c.minutes, KvoDateTime::MinuteDiff(a, b));
    EXPECT_EQ(c.seconds, KvoDateTime::SecondDiff(a, b));
  }
  FieldDateTime broken;
  broken.ymd = 20240506;
  // The read fails, so the date in ymd never gets into the value and the error text shows 0. A
  // difference has no spare number for failure, so it raises an error.
  broken.readFails = true;
  const Thrown thrown =
      Throws([&] { KvoDateTime::DayDiff(At(2024, 1, 1, 0, 0, 0), broken); });
  EXPECT_EQ(651, thrown.code);
  EXPECT_EQ("0", thrown.arg);
}

// Around every switch of zones with whole-hour, quarter-hour and midnight
// rules, a later instant is never before.
TEST_F(KvoDateTimeTest, DifferencesAcrossDaylightChanges) {
  // The seconds are the seconds elapsed, the minutes the minute marks
  // passed.
  const struct {
    const char* name;
    TIME_ZONE_INFORMATION zone;
    long long from;
  } windows[] = {
      {"central", ScopedZone::CentralEurope(), 20240330220000LL},
      {"central", ScopedZone::CentralEurope(), 20241026220000LL},
      {"quarter", ScopedZone::QuarterHour(), 20240928110000LL},
      {"quarter", ScopedZone::QuarterHour(), 20240406110000LL},
      {"midnight", ScopedZone::MidnightSwitch(), 20240908010000LL},
      {"midnight", ScopedZone::MidnightSwitch(), 20240407000000LL},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(std::string(w.name) + " " + std::to_string(w.from));
    ScopedZone zone(w.zone);
    KvoDateTime a(static_cast<double>(w.from), false);
    // 36 starts ten minutes apart, each with ends up to 238 minutes later, cover both sides of the
    // switch. All instants lie on whole minutes, so the minute marks passed equal the minutes
    // elapsed and k serves for both.
    for (int i = 0; i < 36; ++i, a.AddMinutes(10)) {
      KvoDateTime b = a;
      for (int k = 0; k <= 240; k += 7, b.AddMinutes(7)) {
        ASSERT_EQ(60 * k, KvoDateTime::SecondDiff(a, b)) << Utc(a) << " " << k;
        ASSERT_EQ(k, KvoDateTime::MinuteDiff(a, b)) << Utc(a) << " " << k;
        ASSERT_EQ(-k, KvoDateTime::MinuteDiff(b, a)) << Utc(a) << " " << k;
      }
    }
  }
  // In a zone a quarter of an hour off the hour, the hours count the
  // zone's own hour marks: 02:15 to 03:55 (daylight) is 02:15 to 02:55 in
  // standard time, within one hour.
  ScopedZone quarter(ScopedZone::QuarterHour());
  const KvoDateTime a = At(2024, 9, 28, 13, 30, 0);
  const KvoDateTime b = At(2024, 9, 28, 14, 10, 0);
  EXPECT_EQ(3, b.GetHour(true));
  EXPECT_EQ(0, KvoDateTime::HourDiff(a, b));
  EXPECT_EQ(40, KvoDateTime::MinuteDiff(a, b));
  // 14:15 UTC is 03:00 in the zone's standard time, exactly on the next hour mark, so five more
  // minutes than b turn the count from 0 into 1.
  EXPECT_EQ(1, KvoDateTime::HourDiff(a, At(2024, 9, 28, 14, 15, 0)));
}

// The null value, and a time on the null date, have no day to step from.
TEST_F(KvoDateTimeTest, NullValueTakesNoSteps) {
  for (const Step& step : Steps()) {
    KvoDateTime value;
    EXPECT_FALSE(step.apply(value)) << step.name;
    EXPECT_TRUE(value.IsNull()) << step.name;
    // Now only the date is null. The number form is then just the time, 10000 for 01:00:00, and
    // even a step of one second must leave it alone.
    ASSERT_TRUE(value.SetTime(1, 0, 0, false));
    EXPECT_FALSE(step.apply(value)) << step.name;
    EXPECT_EQ(10000.0, value.GetDouble(false)) << step.name;
  }
  FieldDateTime span;
  span.ymd = 10203;
  span.hms = 10000;
  KvoDateTime null;
  null += span;
  null -= span;
  EXPECT_TRUE(null.IsNull());
  ASSERT_TRUE(null.SetTime(1, 0, 0, false));
  null += span;
  null -= span;
  EXPECT_EQ(10000.0, null.GetDouble(false));
}

// A store that holds no date-time is not turned into one.
TEST_F(KvoDateTimeTest, StoredValueThatIsNoDateTimeIsRefused) {
  // The added setters replace only part of the value or need the old one, so they too must check
  // what is stored before they write: SetTime on month 13 would otherwise keep the bad date.
  std::vector<Step> changes = Steps();
  changes.insert(
      changes.end(),
      {{"SetDate", [](KvoDateTime& t) { return t.SetDate(2024, 1, 1, false); }},
       {"SetTime", [](KvoDateTime& t) { return t.SetTime(1, 2, 3, false); }},
       {"SetValue", [](KvoDateTime& t) { return t.SetValue(20240101, false, true); }},
       {"SetDayOfYear", [](KvoDateTime& t) { return t.SetDayOfYear(2024, 1); }}});
  // The first three rows have a bad date with a good time, the last three a good date with a bad
  // time, each by one field out of range: month 13, month 0, month 15, hour 25, minute 60, second
  // 60.
  const struct {
    long ymd, hms;
  } stored[] = {{20241301, 120000}, {20240015, 120000}, {20241515, 120000},
                {20240506, 250000}, {20240506, 126000}, {20240506, 120060}};
  for (const auto& s : stored) {
    for (const Step& change : changes) {
      SCOPED_TRACE(std::to_string(s.ymd) + " " + std::to_string(s.hms) + " " +
                   change.name);
      FieldDateTime value;
      value.ymd = s.ymd;
      value.hms = s.hms;
      EXPECT_FALSE(change.apply(value));
      EXPECT_EQ(s.ymd, value.ymd);
      EXPECT_EQ(s.hms, value.hms);
    }
  }
}

// A change whose store write is refused answers false and gives the old
// value back.
TEST_F(KvoDateTimeTest, RefusedWriteKeepsTheValue) {
  // The setters added here would succeed on an ordinary value, so false can come only from the
  // refused write. Those that can raise an error are told not to.
  std::vector<Step> changes = Steps();
  changes.insert(
      changes.end(),
      {{"SetTime", [](KvoDateTime& t) { return t.SetTime(1, 2, 3, false); }},
       {"SetDate", [](KvoDateTime& t) { return t.SetDate(2023, 1, 1, true); }},
       {"SetDateTime",
        [](KvoDateTime& t) { return t.SetDateTime(2023, 1, 1, 1, 2, 3, true); }},
       {"SetValue", [](KvoDateTime& t) { return t.SetValue(20230101, false, false); }},
       {"SetDouble", [](KvoDateTime& t) { return t.SetDouble(20230101010203.0, false, false); }},
       {"SetDouble 0", [](KvoDateTime& t) { return t.SetDouble(0.0, false, false); }},
       {"SetTimeT", [](KvoDateTime& t) { return t.SetTimeT(1672531200, true, false); }},
       {"SetNow", [](KvoDateTime& t) { return t.SetNow(); }},
       {"Parse", [](KvoDateTime& t) { return t.Parse("13", "%H", true, false); }},
       {"SetDayOfYear", [](KvoDateTime& t) { return t.SetDayOfYear(2023, 1); }}});
  const KvoDateTime from = At(2024, 5, 6, 7, 8, 9);
  for (const Step& change : changes) {
    // A new object for each change, so that one failed rollback cannot affect the next case.
    RefusingDateTime value(from);
    EXPECT_FALSE(change.apply(value)) << change.name;
    EXPECT_EQ(20240506070809LL, Utc(value)) << change.name;
    // The start is in leap year 2024 and several changes aim at 2023, so this catches a rollback
    // that restores the date but not its leap flag.
    EXPECT_TRUE(value.IsLeapYear(false)) << change.name;
  }
  FieldDateTime span;
  span.ymd = 10101;
  // These forms give no answer to test, so only the kept value counts. They take a KvoDateTime
  // reference because the derived class's own implicit assignment would hide the base's
  // assignments from a date and a number.
  const std::function<void(KvoDateTime&)> silent[] = {
      [](KvoDateTime& t) { t.Clear(); },
      [](KvoDateTime& t) { t = At(2023, 1, 1, 0, 0, 0); },
      [](KvoDateTime& t) { t = KvoDate(20230101L); },
      [](KvoDateTime& t) { t = 20230101000000.0; },
      [&](KvoDateTime& t) { t += span; },
      [&](KvoDateTime& t) { t -= span; },
  };
  for (const auto& change : silent) {
    RefusingDateTime value(from);
    change(value);
    EXPECT_EQ(20240506070809LL, Utc(value));
  }
}

// Every year converts to and from local time, those before 1601 too.
TEST_F(KvoDateTimeTest, LocalTimeBefore1601) {
  // A date turns into its local midnight. The summer offset applies in 1500 as well, so 1 June
  // 00:00 is stored as 22:00 on 31 May and must read back as 1 June.
  const KvoDateTime midnight{KvoDate(1500, 6, 1)};
  EXPECT_EQ(15000531220000LL, Utc(midnight));
  EXPECT_EQ(15000601, KvoDate(midnight).GetValue());
  EXPECT_EQ(15000601, KvoDate(At(1500, 6, 1, 12, 0, 0)).GetValue());
  EXPECT_EQ(10601100000LL, Utc(KvoDateTime(1, 6, 1, 12, 0, 0, true)));
  EXPECT_EQ(16000101110000LL, Utc(KvoDateTime(1600, 1, 1, 12, 0, 0, true)));
  EXPECT_EQ(14, At(1600, 7, 1, 12, 0, 0).GetHour(true));
}

TEST_F(KvoDateTimeTest, NullValue) {
  KvoDateTime value;
  EXPECT_TRUE(value.IsNull());
  EXPECT_FALSE(static_cast<bool>(value));
  EXPECT_EQ("", value.FormatDateTime(false));
  // Null reads as 0 in this form, the same number that SetTimeT turns back into null.
  EXPECT_EQ(0, value.GetTimeT(true));
  // A time on the null date is not null.
  EXPECT_TRUE(value.SetTime(1, 0, 0, false));
  EXPECT_FALSE(value.IsNull());
  EXPECT_EQ(0, value.GetValue(false));
  EXPECT_EQ(10000.0, value.GetDouble(false));
  value.Clear();
  EXPECT_TRUE(value.IsNull());
}

TEST_F(KvoDateTimeTest, PartsDatesAndValues) {
  // 23:30 UTC is 01:30 on 2 July local, so the two readings of the date differ. The steps below
  // build on each other and depend on their order.
  KvoDateTime value = At(2024, 7, 1, 23, 30, 0);
  EXPECT_EQ(20240701, value.GetValue(false));
  EXPECT_EQ(20240702, value.GetValue(true));
  KvoDate date;
  value.GetDate(date, true);
  EXPECT_EQ(20240702, date.GetValue());
  value.GetDate(date, false);
  EXPECT_EQ(20240701, date.GetValue());

  // Replacing the local date keeps the local time.
  EXPECT_TRUE(value.SetDate(2024, 12, 24, true));
  // The local time 01:30 is kept, not the UTC time: in December the offset is one hour, so it is
  // now stored as 00:30.
  EXPECT_EQ(20241224003000LL, Utc(value));
  EXPECT_FALSE(value.SetDate(2024, 2, 30, true));
  EXPECT_TRUE(value.SetTime(8, 15, 0, false));
  EXPECT_EQ(20241224081500LL, Utc(value));
  EXPECT_FALSE(value.SetTime(8, 60, 0, false));
  // The second argument marks the date as local, the third keeps the time of day. Here 08:15 UTC
  // stays; the local call below drops it, giving midnight on 2 January, which is 23:00 UTC the day
  // before.
  EXPECT_TRUE(value.SetValue(20240101, false, true));
  EXPECT_EQ(20240101081500LL, Utc(value));
  EXPECT_TRUE(value.SetValue(20240102, true, false));
  EXPECT_EQ(20240101230000LL, Utc(value));
  EXPECT_FALSE(value.SetValue(20240230, false, false));
  EXPECT_EQ(20240101230000LL, Utc(value));

  // Days of the year are counted in UTC and the UTC time stays: day 60 of 2024 is 29 February,
  // still at 23:00. In local time that is already 1 March, which is why the local readings below
  // give month 3 with 31 days.
  EXPECT_TRUE(value.SetDayOfYear(2024, 60));
  EXPECT_EQ(20240229230000LL, Utc(value));
  EXPECT_EQ(60, value.GetDayOfYear());
  // A day number beyond the year raises an error though the call has no flag for it; 2023 has 365
  // days.
  EXPECT_EQ(655, Throws([&] { value.SetDayOfYear(2023, 366); }).code);
  EXPECT_EQ(29, value.GetDaysInMonth(false));
  EXPECT_EQ(31, value.GetDaysInMonth(true));
  EXPECT_EQ(3, value.GetMonth(true));
  EXPECT_EQ(0, value.GetHour(true));
  EXPECT_EQ(1, value.GetDay(true));

  // A date becomes the local midnight of that day.
  const KvoDateTime midnight{KvoDate(20240701L)};
  EXPECT_EQ(20240630220000LL, Utc(midnight));
  KvoDateTime assigned;
  assigned = KvoDate(20240115L);
  EXPECT_EQ(20240114230000LL, Utc(assigned));
}

TEST_F(KvoDateTimeTest, LeapYearOfTheLocalYear) {
  // Only the last and first day of a year can have another local year.
  EXPECT_TRUE(At(2024, 12, 31, 23, 30, 0).IsLeapYear(false));
  // 23:30 UTC on 31 December is 00:30 on 1 January local, so the answer must come from 2025. The
  // flag kept with the UTC date is not enough here.
  EXPECT_FALSE(At(2024, 12, 31, 23, 30, 0).IsLeapYear(true));
  EXPECT_TRUE(At(2023, 12, 31, 23, 30, 0).IsLeapYear(true));
  EXPECT_FALSE(At(2023, 12, 31, 23, 30, 0).IsLeapYear(false));
  EXPECT_TRUE(At(2024, 6, 1, 0, 0, 0).IsLeapYear(true));
}

TEST_F(KvoDateTimeTest, FormatAndParse) {
  const KvoDateTime value = At(2024, 5, 6, 7, 8, 9);
  EXPECT_EQ("2024.05.06.", value.FormatDate(false));
  EXPECT_EQ("07:08:09", value.FormatTime(false));
  EXPECT_EQ("09:08:09", value.FormatTime(true));
  EXPECT_EQ("2024.05.06. 07:08:09", value.FormatDateTime(false));
  EXPECT_EQ("06/05/2024 09h", value.Format("%d/%m/%Y %Hh", true));
  // The day of the year counts from 1 in text: 121 days up to the end of April plus 6 is 127.
  EXPECT_EQ("Monday 127 01PM", At(2024, 5, 6, 13, 0, 0).Format("%A %j %I%p", false));
  // The weekday of the local date: 23:30 UTC on Sunday is Monday 01:30.
  EXPECT_EQ("Monday 01", At(2024, 5, 5, 23, 30, 0).Format("%A %H", true));
  EXPECT_STREQ("%Y.%m.%d.", KvoDateTime::GetDefaultDateMask());
  EXPECT_STREQ("%H:%M:%S", KvoDateTime::GetDefaultTimeMask());
  EXPECT_STREQ("%Y.%m.%d. %H:%M:%S", KvoDateTime::GetDefaultDateTimeMask());

  KvoDateTime parsed;
  EXPECT_TRUE(parsed.Parse("2024.07.01. 12:00:00", "%Y.%m.%d. %H:%M:%S", true,
                           false));
  EXPECT_EQ(20240701100000LL, Utc(parsed));
  // Only the named fields change, in local time.
  EXPECT_TRUE(parsed.Parse("13", "%H", true, false));
  EXPECT_EQ(20240701110000LL, Utc(parsed));
  EXPECT_FALSE(parsed.Parse("25", "%H", false, false));
  EXPECT_EQ(20240701110000LL, Utc(parsed));
  // Errors name the field at fault: 656 the hour, 657 the minute, 658 the second, 655 the day. The
  // text has the whole time, without leading zeros, with the fields the mask left out taken from
  // the current value.
  const Thrown hour = Throws([&] { parsed.Parse("25", "%H", false, true); });
  EXPECT_EQ(656, hour.code);
  EXPECT_EQ("25:0:0", hour.arg);
  EXPECT_EQ(657, Throws([&] { parsed.Parse("61", "%M", false, true); }).code);
  EXPECT_EQ(658, Throws([&] { parsed.Parse("61", "%S", false, true); }).code);
  EXPECT_EQ(655,
            Throws([&] { parsed.Parse("30.02.", "%d.%m.", false, true); }).code);
}

TEST_F(KvoDateTimeTest, TimeT) {
  KvoDateTime value(static_cast<std::time_t>(1714979289), false);
  EXPECT_EQ(20240506070809LL, Utc(value));
  EXPECT_EQ(1714979289, value.GetTimeT(false));
  EXPECT_EQ(1714979289, static_cast<std::time_t>(value));
  // Local parts read as UTC.
  EXPECT_EQ(1714979289 + 7200, value.GetTimeT(true));
  // A time's UTC parts taken as local time.
  EXPECT_TRUE(value.SetTimeT(1714979289, true, false));
  EXPECT_EQ(20240506050809LL, Utc(value));
  // Zero means null, not the first second of 1970, and is no error even with errors switched on.
  EXPECT_TRUE(value.SetTimeT(0, true, true));
  EXPECT_TRUE(value.IsNull());
  value.SetNow();
  // The clock is read twice, once in SetNow and once here, so a small gap has to be allowed.
  EXPECT_LE(std::abs(static_cast<long long>(value.GetTimeT(false)) -
                     static_cast<long long>(std::time(nullptr))),
            2);
  // Negative counts are refused, and the time set just before stays in place.
  EXPECT_FALSE(value.SetTimeT(-1, false, false));
  EXPECT_FALSE(value.IsNull());
  const Thrown thrown = Throws([&] { value.SetTimeT(-7, false, true); });
  EXPECT_EQ(18, thrown.code);
  EXPECT_EQ("-7", thrown.arg);

  std::tm tm;
  // The parts are UTC. In std::tm Monday is 1 and the day of the year counts from 0, so 126 here
  // is the 127 of the text form. A null value gives no parts and answers false.
  EXPECT_TRUE(At(2024, 5, 6, 7, 8, 9).GetTm(tm));
  EXPECT_EQ(7, tm.tm_hour);
  EXPECT_EQ(1, tm.tm_wday);
  EXPECT_EQ(126, tm.tm_yday);
  EXPECT_FALSE(KvoDateTime().GetTm(tm));
}

TEST_F(KvoDateTimeTest, ComparisonsAndValidity) {
  const KvoDateTime a = At(2024, 5, 6, 10, 0, 0);
  const KvoDateTime b = At(2024, 5, 6, 10, 0, 1);
  // An earlier date with a later time of day: the date has to decide before the time is looked at.
  const KvoDateTime c = At(2024, 5, 5, 23, 0, 0);
  EXPECT_TRUE(a < b && b > a && a <= b && b >= a && a != b);
  EXPECT_TRUE(c < a && a > c);
  EXPECT_TRUE(a == At(2024, 5, 6, 10, 0, 0) && a <= a && a >= a);
  EXPECT_FALSE(a == b || a > b);

  FieldDateTime stored;
  stored.ymd = 20240506;
  stored.hms = 250000;
  // The same object is used throughout; each change to its fields must show in the next call,
  // because the value is read from the store again.
  EXPECT_FALSE(stored.IsValid(false));
  EXPECT_EQ(656, Throws([&] { stored.IsValid(true); }).code);
  stored.hms = 100000;
  EXPECT_TRUE(stored.IsValid(true));
  EXPECT_TRUE(stored == a);
  stored.readFails = true;
  // After a failed read the object counts as null but the numbers come back as -1, where a real
  // null gives 0, so a caller can tell them apart. Changes answer false, and GetDayOfYear raises
  // an error instead of returning -1.
  EXPECT_TRUE(stored.IsNull());
  EXPECT_FALSE(stored.IsValid(false));
  EXPECT_EQ(-1, stored.GetYear(false));
  EXPECT_EQ("", stored.FormatDate(false));
  EXPECT_EQ(-1.0, stored.GetDouble(false));
  EXPECT_EQ(-1, stored.GetTimeT(false));
  EXPECT_FALSE(stored.AddDays(1));
  EXPECT_EQ(651, Throws([&] { stored.GetDayOfYear(); }).code);
}

}  // namespace
}  // namespace kvoDate
