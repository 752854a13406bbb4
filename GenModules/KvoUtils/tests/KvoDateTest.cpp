/*
 * Tests the date class over packed values such as 20240506, from construction, parsing and
 * arithmetic to its store hooks and error texts. Reads load the packed value through ReadStore,
 * and changes save it through WriteStore; FieldDate and RefusingDate override these hooks so that
 * the tests can count, fail or refuse the traffic. Throws captures the code, argument and file of
 * an exception, and Steps lists the arithmetic calls that are run against null, invalid and
 * refused values. A change that fails has to leave the date as it was, which many tests check by
 * reading the value again afterwards.
 */
#include "KvoDate.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "KvoDateTime.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptDateTime.h"
#include "TestTimeZone.h"
#include "Thrown.h"

namespace kvoDate {
namespace {

// A date kept in a "record field": ReadStore loads the packed value from
// it, WriteStore saves it; either hook can be made to fail.
class FieldDate : public KvoDate {
 public:
  // What the store holds, separate from the value in memory that Packed() gives.
  long field = 0;
  bool readFails = false;
  bool writeFails = false;
  // Mutable because ReadStore is const but still counts its calls.
  mutable int reads = 0;
  int writes = 0;

 protected:
  // The field is loaded unchecked, so a test can put an impossible date there. Only the number is
  // stored, so leap has to be worked out again on each load.
  bool ReadStore() const override {
    ++reads;
    if (readFails) return false;
    Packed().ymd = field;
    Packed().leap = kvoDate::IsLeapYear(field / 10000) ? 1 : 0;
    return true;
  }
  // The attempt is counted before it can fail, so a count of 0 means that no write was even tried.
  bool WriteStore() override {
    ++writes;
    if (writeFails) return false;
    field = Packed().ymd;
    return true;
  }
};

// A date whose store refuses every write; reads see the value in memory.
class RefusingDate : public KvoDate {
 public:
  // While the base constructor runs, the override below is not yet in effect, so the starting
  // value cannot be refused by it.
  explicit RefusingDate(long yyyymmdd) : KvoDate(yyyymmdd) {}

 protected:
  bool WriteStore() override { return false; }
};

struct Step {
  const char* name;
  std::function<bool(KvoDate&)> apply;
};

// One step of each kind, a count of 0 included.
std::vector<Step> Steps() {
  // A count of 0 belongs here because adding 0 days can still move a day that lies beyond its
  // month, so it has to be refused like the others.
  return {
      {"AddDays 1", [](KvoDate& d) { return d.AddDays(1); }},
      {"AddDays 0", [](KvoDate& d) { return d.AddDays(0); }},
      {"SubDays 1", [](KvoDate& d) { return d.SubDays(1); }},
      {"AddMonths 1", [](KvoDate& d) { return d.AddMonths(1); }},
      {"SubMonths 1", [](KvoDate& d) { return d.SubMonths(1); }},
      {"AddYears 1", [](KvoDate& d) { return d.AddYears(1); }},
      {"SubYears 1", [](KvoDate& d) { return d.SubYears(1); }},
  };
}

TEST(KvoDateTest, Construction) {
  EXPECT_TRUE(KvoDate().IsNull());
  EXPECT_EQ(20240506, KvoDate(20240506L).GetValue());
  // An impossible number given to this constructor yields the null date, while the constructor
  // with three parts throws 651 for one, with only (0, 0, 0) accepted as null.
  EXPECT_TRUE(KvoDate(20230229L).IsNull());
  EXPECT_EQ(20240229, KvoDate(2024, 2, 29).GetValue());
  EXPECT_TRUE(KvoDate(0, 0, 0).IsNull());
  EXPECT_TRUE(KvoDate(2024, 2, 29).IsLeapYear());
  EXPECT_FALSE(KvoDate(2023, 3, 1).IsLeapYear());

  const struct {
    short year, month, day;
    const char* arg;
  } invalid[] = {
      {2023, 2, 29, "2023.02.29."},
      {2024, 13, 1, "2024.13.01."},
      {0, 1, 1, "0000.01.01."},
      {0, 0, 1, "0000.00.01."},
  };
  for (const auto& c : invalid) {
    const Thrown thrown = Throws([&] { KvoDate date(c.year, c.month, c.day); });
    EXPECT_EQ(651, thrown.code) << c.arg;
    // The argument is padded with zeros, "2023.02.29.", unlike the "2023.2.29" that assignment
    // reports.
    EXPECT_EQ(c.arg, thrown.arg);
    EXPECT_EQ("GenModules/KvoUtils/KvoDateTime", thrown.file);
  }
}

TEST(KvoDateTest, AssignmentAndValue) {
  KvoDate date;
  date = 20240506L;
  EXPECT_EQ(20240506, static_cast<long>(date));
  // Assignment validates strictly; the calendar functions throw without a
  // location.
  const Thrown thrown = Throws([&] { date = 20230229L; });
  EXPECT_EQ(655, thrown.code);
  EXPECT_EQ("2023.2.29", thrown.arg);
  EXPECT_EQ("", thrown.file);
  EXPECT_EQ(653, Throws([&] { date = 100000101L; }).code);
  EXPECT_EQ(654, Throws([&] { date = 20241301L; }).code);
  EXPECT_EQ(20240506, date.GetValue());

  // SetValue and SetDate answer false where assignment throws, and both keep the old value.
  EXPECT_FALSE(date.SetValue(20240230));
  EXPECT_EQ(20240506, date.GetValue());
  // 0 is accepted, since it is the packed form of the null date.
  EXPECT_TRUE(date.SetValue(0));
  EXPECT_TRUE(date.IsNull());
  EXPECT_FALSE(static_cast<bool>(date));
  EXPECT_TRUE(date.SetDate(2024, 12, 31));
  EXPECT_TRUE(static_cast<bool>(date));
  // November has 30 days, so this is refused and the getters below still see 31 December.
  EXPECT_FALSE(date.SetDate(2024, 11, 31));
  short y = 0, m = 0, d = 0;
  EXPECT_TRUE(date.GetDate(y, m, d));
  EXPECT_EQ(2024, y);
  EXPECT_EQ(12, m);
  EXPECT_EQ(31, d);
  EXPECT_EQ(2024, date.GetYear());
  EXPECT_EQ(12, date.GetMonth());
  EXPECT_EQ(31, date.GetDay());
  EXPECT_EQ(31, date.GetDaysInMonth());
  EXPECT_EQ(366, date.GetDayOfYear());
  date.Clear();
  EXPECT_TRUE(date.IsNull());
}

TEST(KvoDateTest, FormatAndParse) {
  KvoDate date(2024, 5, 6);
  EXPECT_EQ("2024.05.06.", date.Format());
  EXPECT_EQ("06/05/24", date.Format("%d/%m/%y"));
  EXPECT_STREQ("%Y.%m.%d.", KvoDate::GetDefaultMask());
  EXPECT_EQ("", KvoDate().Format());
  EXPECT_EQ("", KvoDate().Format("%Y"));
  // Before 1900 there is no broken-down time to format.
  EXPECT_EQ("", KvoDate(1899, 12, 31).Format());

  KvoDate parsed;
  EXPECT_TRUE(parsed.Parse("2024.05.06.", "%Y.%m.%d.", false));
  EXPECT_EQ(20240506, parsed.GetValue());
  // The year 24 is read as 2024.
  EXPECT_TRUE(parsed.Parse("24/12/31", "%y/%m/%d", false));
  EXPECT_EQ(20241231, parsed.GetValue());
  // Only the named part changes.
  EXPECT_TRUE(parsed.Parse("a15", "x%d", false));
  EXPECT_EQ(20241215, parsed.GetValue());
  EXPECT_FALSE(parsed.Parse("2024.5.6.", "%Y.%m.%d.", false));
  EXPECT_FALSE(parsed.Parse("2023.02.29.", "%Y.%m.%d.", false));
  EXPECT_EQ(20241215, parsed.GetValue());
  // With strict set, a text that parses but names no real date throws the code for a bad day, and
  // a missing text throws 651.
  EXPECT_EQ(655, Throws([&] { parsed.Parse("2023.02.29.", "%Y.%m.%d.", true); })
                     .code);
  EXPECT_EQ(651, Throws([&] { parsed.Parse(nullptr, "%Y", true); }).code);
  // A null date starts from (0, 0, 0): a day alone is no date.
  KvoDate null;
  EXPECT_FALSE(null.Parse("15", "%d", false));
  EXPECT_TRUE(null.IsNull());
}

TEST(KvoDateTest, YearAndMonthArithmeticCutsTheDay) {
  // Capital letters add and small ones subtract. A day beyond the new month is cut to its last
  // day: 31 January 2024 + 1 month gives 29 February, and 29 February + 1 year gives the 28th, but
  // + 4 years keeps the 29th.
  const struct {
    long from;
    char op;
    int count;
    long want;
  } cases[] = {
      {20240131, 'M', 1, 20240229},
      {20230131, 'M', 1, 20230228},
      {20241215, 'M', 12, 20251215},
      {20240615, 'M', 18, 20251215},
      {20240331, 'M', -1, 20240229},
      {20240331, 'm', 1, 20240229},
      {20240331, 'm', -1, 20240430},
      {20240229, 'Y', 1, 20250228},
      {20240229, 'Y', 4, 20280229},
      {20240229, 'y', 1, 20230228},
      {20240229, 'Y', -1, 20230228},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + c.op + std::to_string(c.count));
    KvoDate date(c.from);
    bool ok = false;
    switch (c.op) {
      case 'M': ok = date.AddMonths(c.count); break;
      case 'm': ok = date.SubMonths(c.count); break;
      case 'Y': ok = date.AddYears(c.count); break;
      case 'y': ok = date.SubYears(c.count); break;
    }
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.want, date.GetValue());
    // The leap flag must follow the new year, or later month lengths would be taken from the old
    // one.
    EXPECT_EQ(IsLeapYear(c.want / 10000), date.IsLeapYear());
  }
}

TEST(KvoDateTest, ArithmeticLimits) {
  // Years below 1000 appear without leading zeros: 10615 is 0001-06-15. INT_MIN is tried on both
  // the adding and the subtracting calls because its negation does not fit an int, so subtracting
  // cannot simply add the negated count.
  const struct {
    long from;
    char op;
    int count;
  } refused[] = {
      {99990615, 'M', 12},
      {99990615, 'm', -12},
      {10615, 'm', 24},
      {99991231, 'D', 1},
      // Below year 0 the packed value cannot hold a date.
      {10615, 'm', 18},
      {20240506, 'D', INT_MAX},
      {20240506, 'D', INT_MIN},
      {20240506, 'd', INT_MIN},
      {20240506, 'M', INT_MIN},
      {20240506, 'Y', INT_MAX},
      {20240506, 'y', INT_MIN},
      {99990101, 'Y', 1},
      // Below 0001-01-01, as above 9999-12-31.
      {10101, 'd', 1},
      {10101, 'D', -1},
      {10115, 'm', 1},
      {10115, 'M', -1},
      {10115, 'y', 1},
      {10115, 'Y', -1},
      {20240506, 'd', 739012},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::to_string(c.from) + c.op + std::to_string(c.count));
    KvoDate date(c.from);
    bool ok = true;
    switch (c.op) {
      case 'M': ok = date.AddMonths(c.count); break;
      case 'm': ok = date.SubMonths(c.count); break;
      case 'Y': ok = date.AddYears(c.count); break;
      case 'y': ok = date.SubYears(c.count); break;
      case 'D': ok = date.AddDays(c.count); break;
      case 'd': ok = date.SubDays(c.count); break;
    }
    EXPECT_FALSE(ok);
    // Refusing a step means no partial change: the date must not stop at the limit or keep a
    // half-moved year.
    EXPECT_EQ(c.from, date.GetValue());
  }
  KvoDate late(99991231L);
  // The largest steps that still fit: 3652058 days lead from 9999-12-31 to 0001-01-01, and 739011
  // days lead there from 6 May 2024. One day more, 739012, is among the refused cases above.
  EXPECT_TRUE(late.SubDays(3652058));
  EXPECT_EQ(10101, late.GetValue());
  KvoDate early(20240506L);
  EXPECT_TRUE(early.SubDays(739011));
  EXPECT_EQ(10101, early.GetValue());
  // 10215 is 0001-02-15, so one month back stays within year 1; the same step from 10115 is
  // refused above.
  early = 10215L;
  EXPECT_TRUE(early.SubMonths(1));
  EXPECT_EQ(10115, early.GetValue());
  early = 20115L;
  EXPECT_TRUE(early.SubYears(1));
  EXPECT_EQ(10115, early.GetValue());
}

TEST(KvoDateTest, DayArithmeticAndIncrements) {
  KvoDate date(20240301L);
  EXPECT_TRUE(date.SubDays(1));
  EXPECT_EQ(20240229, date.GetValue());
  // Negative counts turn the direction round: 29 February - 28 is 1 February, and subtracting -29
  // from there leads to 1 March.
  EXPECT_TRUE(date.AddDays(-28));
  EXPECT_EQ(20240201, date.GetValue());
  EXPECT_TRUE(date.SubDays(-29));
  EXPECT_EQ(20240301, date.GetValue());
  date = 20230305L;
  // 5 days back reach 28 February 2023, and the other 28 reach 31 January.
  EXPECT_TRUE(date.SubDays(33));
  EXPECT_EQ(20230131, date.GetValue());

  date = 20231231L;
  // Postfix forms return the date after the change.
  EXPECT_EQ(20240101, (date++).GetValue());
  EXPECT_EQ(20240102, (++date).GetValue());
  EXPECT_EQ(20240101, (date--).GetValue());
  EXPECT_EQ(20231231, (--date).GetValue());
}

TEST(KvoDateTest, Differences) {
  // The difference is b minus a. Months and years ignore the day, so a single day from 31 December
  // to 1 January counts as one month and one year.
  const struct {
    long a, b;
    int days, months, years;
  } cases[] = {
      {20240131, 20240201, 1, 1, 0},
      {20231231, 20240101, 1, 1, 1},
      {20240110, 20240205, 26, 1, 0},
      {20240301, 20230301, -366, -12, -1},
      {20200101, 20210101, 366, 12, 1},
  };
  for (const auto& c : cases) {
    const KvoDate a(c.a);
    const KvoDate b(c.b);
    EXPECT_EQ(c.days, KvoDate::DayDiff(a, b)) << c.a << " " << c.b;
    EXPECT_EQ(c.months, KvoDate::MonthDiff(a, b)) << c.a << " " << c.b;
    EXPECT_EQ(c.years, KvoDate::YearDiff(a, b)) << c.a << " " << c.b;
  }
}

TEST(KvoDateTest, DayOfYear) {
  KvoDate date(20240506L);
  // Day 60 is 29 February in 2024 but 1 March in 2023.
  EXPECT_TRUE(date.SetDayOfYear(2024, 60));
  EXPECT_EQ(20240229, date.GetValue());
  EXPECT_TRUE(date.SetDayOfYear(2023, 60));
  EXPECT_EQ(20230301, date.GetValue());
  // A day number outside the year throws here instead of answering false, and the date keeps its
  // value.
  const Thrown thrown = Throws([&] { date.SetDayOfYear(2023, 366); });
  EXPECT_EQ(655, thrown.code);
  EXPECT_EQ("2023, 366", thrown.arg);
  EXPECT_EQ(20230301, date.GetValue());
  EXPECT_EQ(655, Throws([&] { date.SetDayOfYear(2023, 0); }).code);
  EXPECT_EQ(20230301, date.GetValue());
}

TEST(KvoDateTest, Comparisons) {
  const KvoDate a(20240506L);
  const KvoDate b(20240507L);
  EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b);
  EXPECT_FALSE(a == b || a > b || b < a);
  EXPECT_TRUE(a == KvoDate(2024, 5, 6) && a <= a && a >= a);
  // The null date is 0 in packed form, so it sorts before a real date.
  EXPECT_TRUE(KvoDate() < a);
}

TEST(KvoDateTest, TimeT) {
  ScopedRuntimeZone utc("GMT0");
  KvoDate date;
  // The null date and time 0 stand for each other in both directions, so 1 January 1970 does not
  // come back from time 0.
  EXPECT_EQ(0, date.GetTimeT());
  EXPECT_TRUE(date.SetTimeT(1714979289, false));
  EXPECT_EQ(20240506, date.GetValue());
  // The time of day is dropped when the date is set: 1714979289 - 25689 seconds, which is
  // 07:08:09, gives midnight.
  EXPECT_EQ(1714953600, date.GetTimeT());
  EXPECT_TRUE(date.SetTimeT(0, false));
  EXPECT_TRUE(date.IsNull());

  date = 20240506L;
  // A negative time is refused in both modes, with false here and with code 18 and the number as
  // its argument when strict.
  EXPECT_FALSE(date.SetTimeT(-1, false));
  EXPECT_EQ(20240506, date.GetValue());
  const Thrown thrown = Throws([&] { date.SetTimeT(-5, true); });
  EXPECT_EQ(18, thrown.code);
  EXPECT_EQ("-5", thrown.arg);
  EXPECT_EQ("GenModules/KvoUtils/KvoDateTime", thrown.file);

  // Midnight of 18 January 2038 still fits 32 bits; the 20th lies past the limit and 1969 lies
  // before the start, so both give -1.
  EXPECT_EQ(2147385600, KvoDate(20380118L).GetTimeT());
  EXPECT_EQ(-1, KvoDate(20380120L).GetTimeT());
  EXPECT_EQ(-1, KvoDate(19691231L).GetTimeT());

  std::tm tm;
  EXPECT_TRUE(KvoDate(20240506L).GetTm(tm));
  EXPECT_EQ(124, tm.tm_year);
  EXPECT_EQ(0, tm.tm_hour);
  EXPECT_FALSE(KvoDate().GetTm(tm));

  KvoDate today;
  ASSERT_TRUE(today.SetToday());
  const std::time_t now = std::time(nullptr);
  // Under GMT0 the local date and the UTC date are the same, so gmtime gives the date to compare
  // with.
  const std::tm* utcNow = std::gmtime(&now);
  EXPECT_EQ((utcNow->tm_year + 1900L) * 10000 + (utcNow->tm_mon + 1) * 100 +
                utcNow->tm_mday,
            today.GetValue());
}

TEST(KvoDateTest, DateOfADateTimeIsLocal) {
  ScopedZone zone(ScopedZone::CentralEurope());
  // 23:30 UTC on 1 July is 01:30 on 2 July in Central European summer time, so both the
  // constructor and the assignment must move to the next day.
  const KvoDateTime late(2024, 7, 1, 23, 30, 0, false);
  EXPECT_EQ(20240702, KvoDate(late).GetValue());
  KvoDate date;
  date = late;
  EXPECT_EQ(20240702, date.GetValue());
}

TEST(KvoDateTest, StoreHooks) {
  FieldDate date;
  date.field = 20240506;
  // Nothing was assigned to the date itself, so 2024 can only have come from the field through
  // ReadStore.
  EXPECT_EQ(2024, date.GetYear());
  EXPECT_TRUE(date.AddDays(1));
  EXPECT_EQ(20240507, date.field);
  // One change makes one write.
  EXPECT_EQ(1, date.writes);
  EXPECT_TRUE(date.IsLeapYear());

  // A change answers what the store answers.
  date.writeFails = true;
  EXPECT_FALSE(date.AddDays(1));
  EXPECT_FALSE(date.SetValue(20240101));
  date.writeFails = false;

  // Reads fail with their failure values; changes do nothing.
  date.field = 20240506;
  // This read leaves 20240506 in memory. The failing reads below do not replace it, which is why
  // the exception at the end carries that number.
  EXPECT_EQ(2024, date.GetYear());
  date.readFails = true;
  EXPECT_TRUE(date.IsNull());
  EXPECT_EQ(-1, date.GetYear());
  EXPECT_EQ(-1, date.GetMonth());
  EXPECT_EQ(-1, date.GetDay());
  EXPECT_EQ(-1, date.GetDaysInMonth());
  EXPECT_EQ("", date.Format());
  EXPECT_FALSE(date.IsLeapYear());
  EXPECT_FALSE(date.IsValid(false));
  EXPECT_EQ(-1, date.GetTimeT());
  // A change needs a successful read first, even one that replaces the whole date.
  EXPECT_FALSE(date.SetDate(2024, 1, 1));
  EXPECT_FALSE(date.AddMonths(1));
  EXPECT_FALSE(date.Parse("2024.01.01.", "%Y.%m.%d.", false));
  EXPECT_EQ(20240506, date.field);
  // One unreadable operand on either side is enough for -1, which can also be a real difference,
  // so a caller cannot tell the two apart by the number.
  EXPECT_EQ(-1, KvoDate::DayDiff(date, KvoDate(20240101L)));
  EXPECT_EQ(-1, KvoDate::MonthDiff(KvoDate(20240101L), date));
  EXPECT_EQ(-1, KvoDate::YearDiff(date, date));
  // Unlike the other getters, this one throws when the read fails.
  const Thrown thrown = Throws([&] { date.GetDayOfYear(); });
  EXPECT_EQ(651, thrown.code);
  EXPECT_EQ("20240506", thrown.arg);
}

// The null date has no day to step from: every step answers false and the
// date stays null.
TEST(KvoDateTest, NullDateTakesNoSteps) {
  for (const Step& step : Steps()) {
    KvoDate date;
    EXPECT_FALSE(step.apply(date)) << step.name;
    EXPECT_EQ(0, date.GetValue()) << step.name;
  }
  KvoDate date;
  ++date;
  date--;
  // As a span, 10203 means 1 year, 2 months and 3 days.
  date += KvoDate(10203L);
  date -= KvoDate(10203L);
  EXPECT_EQ(0, date.GetValue());
  EXPECT_EQ(0, (KvoDate() + KvoDate(10101L)).GetValue());
}

// A store that holds no date (a month or a day out of range) is not turned
// into one: the step answers false and writes nothing back.
TEST(KvoDateTest, StoredValueThatIsNoDateTakesNoSteps) {
  // Month 13, month 0, month 15, 30 February, day 0, a month without year or day, and the year
  // 10000: values that a store can hold but that are no dates.
  for (long stored : {20241301L, 20240015L, 20241515L, 20240230L, 20240100L,
                      100L, 100000101L}) {
    for (const Step& step : Steps()) {
      SCOPED_TRACE(std::to_string(stored) + " " + step.name);
      FieldDate date;
      date.field = stored;
      EXPECT_FALSE(step.apply(date));
      EXPECT_EQ(stored, date.field);
      // No write at all shows that the step gave up before saving, rather than writing the same
      // number back.
      EXPECT_EQ(0, date.writes);
    }
    FieldDate date;
    date.field = stored;
    // The operators return no success flag, so only the field and the write count can show that
    // they did nothing.
    ++date;
    date += KvoDate(10101L);
    date -= KvoDate(10101L);
    EXPECT_EQ(stored, date.field);
    EXPECT_EQ(0, date.writes);
  }
}

// A change whose store write is refused answers false and gives the old
// value back, `leap` included.
TEST(KvoDateTest, RefusedWriteKeepsTheValue) {
  // The setters join the arithmetic steps. Most of them aim at 1 January 2023, which is 1672531200
  // as a time, so that year, month, day and leap flag would all change.
  std::vector<Step> changes = Steps();
  changes.insert(
      changes.end(),
      {{"SetValue", [](KvoDate& d) { return d.SetValue(20230101); }},
       {"SetDate", [](KvoDate& d) { return d.SetDate(2023, 1, 1); }},
       {"Parse", [](KvoDate& d) { return d.Parse("2023.01.01.", "%Y.%m.%d.", false); }},
       {"SetTimeT", [](KvoDate& d) { return d.SetTimeT(1672531200, false); }},
       {"SetDayOfYear", [](KvoDate& d) { return d.SetDayOfYear(2023, 1); }},
       {"SetToday", [](KvoDate& d) { return d.SetToday(); }}});
  for (const Step& change : changes) {
    // Reads of this class come from memory, so a new value that was not taken back after the
    // refused write would show up in GetValue.
    RefusingDate date(20240506L);
    EXPECT_FALSE(change.apply(date)) << change.name;
    EXPECT_EQ(20240506, date.GetValue()) << change.name;
    // 2023 is no leap year and 2024 is one, so restoring the number without its flag would fail
    // here.
    EXPECT_TRUE(date.IsLeapYear()) << change.name;
  }
  // The changes that answer nothing keep the value as well.
  const std::function<void(KvoDate&)> silent[] = {
      [](KvoDate& d) { d.Clear(); },
      [](KvoDate& d) { ++d; },
      [](KvoDate& d) { d--; },
      [](KvoDate& d) { d = 20230101L; },
      [](KvoDate& d) { d = KvoDate(20230101L); },
      [](KvoDate& d) { d += KvoDate(10101L); },
      [](KvoDate& d) { d -= KvoDate(10101L); },
  };
  for (const auto& change : silent) {
    // A fresh date for each change, so that one which slipped through cannot affect the next.
    RefusingDate date(20240506L);
    change(date);
    EXPECT_EQ(20240506, date.GetValue());
    EXPECT_TRUE(date.IsLeapYear());
  }
}

// Format and the broken-down time know the weekday and the day of the year.
TEST(KvoDateTest, WeekdayAndDayOfYear) {
  EXPECT_EQ("Tue|Tuesday|2|366|52|53",
            KvoDate(2024, 12, 31).Format("%a|%A|%w|%j|%U|%W"));
  std::tm tm;
  ASSERT_TRUE(KvoDate(2024, 12, 31).GetTm(tm));
  EXPECT_EQ(2, tm.tm_wday);
  // %j prints 366 while tm_yday counts from 0 and holds 365; likewise 29 February is day 60 and
  // has index 59.
  EXPECT_EQ(365, tm.tm_yday);
  ASSERT_TRUE(KvoDate(2000, 2, 29).GetTm(tm));
  EXPECT_EQ(2, tm.tm_wday);
  EXPECT_EQ(59, tm.tm_yday);
}

TEST(KvoDateTest, SpansAddPartsWithoutCuttingTheDay) {
  // A span's parts are counts; only a store can hold such a value.
  FieldDate span;
  span.field = 100;  // 0 years, 1 month, 0 days
  KvoDate date(20240131L);
  // 31 January plus a month is 31 February; 2024 has 29 days there, so the 2 left over give 2
  // March. AddMonths would cut to 29 February instead.
  date += span;
  // 31 February carries on into March.
  EXPECT_EQ(20240302, date.GetValue());
  date = 20240331L;
  date -= span;
  // Subtracting carries 31 February on into March as well.
  EXPECT_EQ(20240302, date.GetValue());
  EXPECT_TRUE(date.IsValid(false));

  // The day carries before the days are taken off; the result is always
  // a real date, and later arithmetic starts from it.
  const struct {
    // Years and months go first, then the overlong day carries, then the days come off. For
    // 20240331 - 10101 that is 31 February 2023, then 3 March, then 2 March. For 20240331 - 131 it
    // is 31 February 2024, then 2 March, and 31 days back from there 31 January.
    long from, span, result;
  } carried[] = {
      {20240331, 10101, 20230302},
      {20240330, 10101, 20230301},
      {20240331, 20102, 20220301},
      {20240229, 10000, 20230301},
      {20240331, 131, 20240131},
      {20240315, 10101, 20230214},
  };
  for (const auto& c : carried) {
    SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.span));
    span.field = c.span;
    KvoDate moved(c.from);
    moved -= span;
    EXPECT_EQ(c.result, moved.GetValue());
    EXPECT_TRUE(moved.IsValid(false));
    // A date built directly from the expected number takes the same step, so a day left uncarried
    // inside the moved date would show as a different result.
    KvoDate next(c.result);
    EXPECT_TRUE(next.AddDays(1));
    EXPECT_TRUE(moved.AddDays(1));
    EXPECT_EQ(next.GetValue(), moved.GetValue());
  }

  // 1 year, 2 months and 3 days from 6 June 2024 lead to 9 August 2025 forwards and 3 April 2023
  // backwards, without a carry.
  span.field = 10203;
  EXPECT_EQ(20250809, (KvoDate(20240606L) + span).GetValue());
  EXPECT_EQ(20230403, (KvoDate(20240606L) - span).GetValue());

  // A result that leaves the years 1-9999 leaves the date as it was.
  const struct {
    // Spans of 3000 and 8000 years would leave 2024 for a year below 1 or above 9999. In the last
    // row a month and a day are taken from 1 January of year 1.
    long span;
    bool add;
    long from;
  } outside[] = {{30000000, false, 20240606},
                 {80000000, true, 20240606},
                 {99991231, true, 20240606},
                 // Below 0001-01-01.
                 {10000, false, 10615},
                 {20000, false, 10615},
                 {101, false, 10101}};
  for (const auto& c : outside) {
    span.field = c.span;
    KvoDate moved(c.from);
    if (c.add) {
      moved += span;
    } else {
      moved -= span;
    }
    EXPECT_EQ(c.from, moved.GetValue()) << c.span;
  }
  // One year taken from the null date must not produce a date either.
  span.field = 10000;
  KvoDate null;
  null -= span;
  EXPECT_TRUE(null.IsNull());
}

TEST(KvoDateTest, ErrorTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {650, "\xC9rv\xE9nytelen d\xE1tum, vagy id\xF5!"},
      {651, "\xC9rv\xE9nytelen d\xE1tum!"},
      {652, "\xC9rv\xE9nytelen id\xF5!"},
      {653, "\xC9rv\xE9nytelen \xE9v!"},
      {654, "\xC9rv\xE9nytelen h\xF3nap!"},
      {655, "\xC9rv\xE9nytelen nap!"},
      {656, "\xC9rv\xE9nytelen \xF3ra!"},
      {657, "\xC9rv\xE9nytelen perc!"},
      {658, "\xC9rv\xE9nytelen m\xE1sodperc!"},
      {669, "\xC9rv\xE9nytelen d\xE1tum maszk!"},
      {670, "D\xE1tum maszk igaz\xEDt\xE1si hiba!"},
      {671, "D\xE1tum maszk t\xFAl hossz\xFA!"},
      {672, "D\xE1tum t\xE1r olvas\xE1si hiba!"},
      {673, "D\xE1tum t\xE1r \xEDr\xE1si hiba!"},
  };
  for (const auto& c : cases) {
    // With an empty argument list the message is the bare text; with an argument, as below, it
    // goes on a new line in brackets.
    const KvoExceptDateTime e(c.code, StrVector());
    EXPECT_EQ(c.text, std::string(e.what())) << c.code;
  }
  const KvoExceptDateTime withArg(651, StrVector("2023.02.29."));
  EXPECT_EQ("\xC9rv\xE9nytelen d\xE1tum!\r\n (2023.02.29.)",
            std::string(withArg.what()));
  // The resource number is not simply the code plus 20000: 651 gives 20651 but 656 gives 20666.
  EXPECT_EQ(20666, KvoExceptDateTime(656, StrVector()).GetResourceId());
  EXPECT_EQ(20651, KvoExceptDateTime(651, StrVector()).GetResourceId());
  // The common range keeps its own texts.
  EXPECT_EQ(20250, KvoExceptDateTime(250, StrVector()).GetResourceId());
}

}  // namespace
}  // namespace kvoDate
