/*
 * Checks calendar functions on packed values, where ymd is year * 10000 + month * 100 + day, hms
 * packs the time the same way, and leap keeps the year's leap flag beside the date. Tables of
 * inputs and expected numbers run through loops, with Date building inputs unchecked and DateError
 * turning a KvoExceptDateTime into its code and first argument. Setters and month arithmetic may
 * leave impossible dates, while validation, SetDayOfYear and the conversions to std::tm refuse
 * them. The tests on std::time_t first set the runtime's zone, because the ends of its range
 * depend on it.
 */
#include "KvoCalendar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KvoClock.h"
#include "KvoExceptDateTime.h"
#include "TestTimeZone.h"

namespace kvoDate {
namespace {

// 20240506 splits into 2024, 5 and 6. Validation is off so that impossible dates such as 20230231
// can serve as inputs; the leap flag is still set.
PackedDate Date(long ymd) {
  PackedDate date;
  SetDate(date, ymd / 10000, ymd / 100 % 100, ymd % 100, false, false);
  return date;
}

// The code and first argument of the KvoExceptDateTime the call throws; 0
// when it throws none.
int DateError(const std::function<void()>& call, std::string* arg = nullptr) {
  // An exception without arguments stores an empty text in arg, while a call that throws nothing
  // leaves arg untouched.
  try {
    call();
  } catch (KvoExceptDateTime& e) {
    if (arg != nullptr) *arg = e.GetArgs().empty() ? "" : e.GetArgs()[0];
    return e.GetCode();
  }
  return 0;
}

TEST(KvoCalendarTest, LeapYearsAndMonthLengths) {
  // Century years are the edge: 1900 and 2100 divide by 100 but not by 400 and are common years,
  // while 1600 and 2000 divide by 400 and are leap years.
  const struct {
    long year;
    bool leap;
    short february;
  } cases[] = {{2000, true, 29}, {2024, true, 29}, {1900, false, 28},
               {2023, false, 28}, {2100, false, 28}, {1600, true, 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(c.leap, IsLeapYear(c.year));
    EXPECT_EQ(c.february, DaysInMonth(2, IsLeapYear(c.year)));
    EXPECT_EQ(c.leap ? 366 : 365, DaysInYear(IsLeapYear(c.year)));
  }
  EXPECT_EQ(0, DaysInMonth(0, false));
  EXPECT_EQ(31, DaysInMonth(12, false));
  EXPECT_EQ(30, DaysInMonth(4, true));
  // Months outside the table have no days rather than reading past it.
  EXPECT_EQ(0, DaysInMonth(13, false));
  EXPECT_EQ(0, DaysInMonth(-1, false));
}

TEST(KvoCalendarTest, PartsAreWeightedDifferences) {
  PackedDate date = Date(20240506);
  EXPECT_EQ(1, date.leap);
  // Going from 2024 to 2023 takes 10000 off ymd and must also refresh leap, since the length of
  // February depends on it.
  SetYear(date, 2023);
  EXPECT_EQ(20230506, date.ymd);
  EXPECT_EQ(0, date.leap);
  SetMonth(date, 12);
  SetDay(date, 31);
  EXPECT_EQ(20231231, date.ymd);
  // The setters check nothing.
  SetDay(date, 45);
  EXPECT_EQ(20231245, date.ymd);
}

TEST(KvoCalendarTest, Validation) {
  // A strictCode of 0 marks a valid date. All zeros is the null date and passes, but year 0 with a
  // real month and day fails. Codes 653, 654 and 655 stand for a bad year, month and day, and the
  // argument is the date without zero padding.
  const struct {
    long year, month, day;
    int strictCode;
    const char* arg;
  } cases[] = {
      {0, 0, 0, 0, ""},
      {2024, 2, 29, 0, ""},
      {1, 1, 1, 0, ""},
      {9999, 12, 31, 0, ""},
      {2023, 2, 29, 655, "2023.2.29"},
      {10000, 1, 1, 653, "10000.1.1"},
      {0, 1, 1, 653, "0.1.1"},
      {2024, 13, 1, 654, "2024.13.1"},
      {2024, 0, 1, 654, "2024.0.1"},
      {2024, 4, 31, 655, "2024.4.31"},
      {2024, 1, 0, 655, "2024.1.0"},
      // The year fails first.
      {-1, 13, 40, 653, "-1.13.40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    // The same input runs in both modes: without strict a bad date is answered with false, with
    // strict it throws.
    EXPECT_EQ(c.strictCode == 0, ValidateDate(c.year, c.month, c.day, false));
    std::string arg;
    EXPECT_EQ(c.strictCode, DateError([&] {
                ValidateDate(c.year, c.month, c.day, true);
              }, &arg));
    EXPECT_EQ(c.arg, arg);
  }
}

TEST(KvoCalendarTest, SetDateFailsWithoutChange) {
  PackedDate date = Date(20240506);
  // A refused date must not be written in part: neither the false answer nor the exception may
  // change ymd.
  EXPECT_FALSE(SetDate(date, 2023, 2, 29, true, false));
  EXPECT_EQ(20240506, date.ymd);
  EXPECT_EQ(655, DateError([&] { SetDate(date, 2023, 2, 29, true, true); }));
  EXPECT_EQ(20240506, date.ymd);
  // Without validation anything is packed.
  EXPECT_TRUE(SetDate(date, 2023, 2, 29, false, false));
  EXPECT_EQ(20230229, date.ymd);
  long year = 0, month = 0, day = 0;
  // GetDate answers false for 29 February 2023 but still hands out the three parts.
  EXPECT_FALSE(GetDate(date, year, month, day));
  EXPECT_EQ(2023, year);
  EXPECT_EQ(2, month);
  EXPECT_EQ(29, day);
}

TEST(KvoCalendarTest, ParseMask) {
  // Years of two digits from 36 to 99 fall in the 1900s and 00 to 35 in the 2000s. Fields have a
  // fixed width, four digits for %Y and two for the others, so "5." is no month. In "%x05" against
  // "%%%Q%m", %% passes over '%', %Q passes over 'x', and %m reads 05.
  const struct {
    const char* text;
    const char* mask;
    bool ok;
    long year, month, day;
  } cases[] = {
      {"2024.05.06.", "%Y.%m.%d.", true, 2024, 5, 6},
      {"24/05/06", "%y/%m/%d", true, 2024, 5, 6},
      {"36", "%y", true, 1936, 1, 1},
      {"35", "%y", true, 2035, 1, 1},
      {"00", "%y", true, 2000, 1, 1},
      {"99", "%y", true, 1999, 1, 1},
      {"2024.5.6.", "%Y.%m.%d.", false, 0, 0, 0},
      // Only the named fields change.
      {"17", "%d", true, 1999, 1, 17},
      // Literal characters are skipped, not compared.
      {"a12", "x%d", true, 1999, 1, 12},
      {"a1", "x%d", false, 0, 0, 0},
      // Text left behind the last conversion is ignored.
      {"2024 and more", "%Y", true, 2024, 1, 1},
      // The text runs out at a conversion.
      {"2024", "%Y.%m", false, 0, 0, 0},
      {"", "%Y", false, 0, 0, 0},
      // A '%' at the end of the mask.
      {"2024.", "%Y.%", false, 0, 0, 0},
      // %% and unknown conversions skip one character unchecked.
      {"%x05", "%%%Q%m", true, 1999, 5, 1},
      {"12ab", "%Y", false, 0, 0, 0},
      {"anything", "no conversions", true, 1999, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.mask);
    // Starting from 1999-01-01 makes a field the mask does not name visible in the result, as in
    // "17" with "%d", which gives 1999-01-17.
    long year = 1999, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    const bool ok =
        ParseMask(c.text, c.mask, year, month, day, hour, minute, second, false);
    EXPECT_EQ(c.ok, ok);
    // The parts are compared only after success; this test sets no rule for what a failed parse
    // leaves in them.
    if (ok) {
      EXPECT_EQ(c.year, year);
      EXPECT_EQ(c.month, month);
      EXPECT_EQ(c.day, day);
    }
  }
}

TEST(KvoCalendarTest, ParseMaskTimeAndNulls) {
  long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  EXPECT_TRUE(ParseMask("2024.05.06. 07:08:09", "%Y.%m.%d. %H:%M:%S", year,
                        month, day, hour, minute, second, false));
  EXPECT_EQ(7, hour);
  EXPECT_EQ(8, minute);
  EXPECT_EQ(9, second);
  EXPECT_FALSE(ParseMask(nullptr, "%Y", year, month, day, hour, minute,
                         second, false));
  EXPECT_FALSE(ParseMask("2024", nullptr, year, month, day, hour, minute,
                         second, false));
  // The preset text shows that the exception came: it has no argument text, so DateError
  // overwrites "unset" with an empty string.
  std::string arg = "unset";
  EXPECT_EQ(651, DateError([&] {
              ParseMask(nullptr, "%Y", year, month, day, hour, minute, second,
                        true);
            }, &arg));
  EXPECT_EQ("", arg);
}

TEST(KvoCalendarTest, MonthArithmetic) {
  // December is the edge of the carry. June + 18 is month 24, which must become month 12 of the
  // next year and not month 0 of the year after; March - 3 is month 0, which must become December
  // of the year before.
  const struct {
    long from;
    long count;
    long want;
  } cases[] = {
      {20241215, 12, 20251215},
      {20240615, 18, 20251215},
      {20240115, 11, 20241215},
      {20241115, 1, 20241215},
      {20241215, 1, 20250115},
      {20240315, -3, 20231215},
      {20240315, -2, 20240115},
      {20240315, -15, 20221215},
      {20240315, -12, 20230315},
      {20240315, -14, 20230115},
      // No cut of the day here: the class members cut it.
      {20240131, 1, 20240231},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from * 1000 + c.count);
    PackedDate date = Date(c.from);
    AddMonths(date, c.count);
    EXPECT_EQ(c.want, date.ymd);
    EXPECT_EQ(IsLeapYear(c.want / 10000), date.leap != 0);
    // Subtracting the negated count must reach the same date as adding the count.
    PackedDate back = Date(c.from);
    SubMonths(back, -c.count);
    EXPECT_EQ(c.want, back.ymd);
  }
}

TEST(KvoCalendarTest, DayArithmetic) {
  // The length of February shows in the steps back: 5 March 2023 - 5 is 28 February, and 28 more
  // days give 31 January, 33 in all. In 2024 the same 33 days stop at 1 February. For 20230231 the
  // 3 days beyond the 28 become 3 March.
  const struct {
    long from;
    long count;
    long want;
  } cases[] = {
      {20240301, -1, 20240229},
      {20230301, -1, 20230228},
      {20230305, -33, 20230131},
      {20240305, -33, 20240201},
      {20240305, -5, 20240229},
      {20240305, -4, 20240301},
      {20240101, -1, 20231231},
      {20240101, -366, 20221231},
      {20231231, 1, 20240101},
      {20240228, 1, 20240229},
      {20230228, 1, 20230301},
      {20240131, 30, 20240301},
      {20240101, 366, 20250101},
      {20240506, 0, 20240506},
      // A day beyond its month moves on even for a count of 0.
      {20230231, 0, 20230303},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from * 10000 + c.count);
    PackedDate date = Date(c.from);
    AddDays(date, c.count);
    EXPECT_EQ(c.want, date.ymd);
  }
}

TEST(KvoCalendarTest, Differences) {
  // Differences run from a to b, so an earlier b gives negative numbers. Months and years look
  // only at their own parts: 31 January to 1 February is one day and already one month. From 1900
  // to 2000 there are 100 * 365 + 24 days, since 1900 has no leap day and that of 2000 comes after
  // 1 January.
  const struct {
    long a, b;
    long days, months, years;
  } cases[] = {
      {20240131, 20240201, 1, 1, 0},
      {20231231, 20240101, 1, 1, 1},
      {20240110, 20240205, 26, 1, 0},
      {20240301, 20230301, -366, -12, -1},
      {20200115, 20210115, 366, 12, 1},
      {20200131, 20210101, 336, 12, 1},
      {20240506, 20240506, 0, 0, 0},
      {19000101, 20000101, 36524, 1200, 100},
      {10101, 99991231, 3652058, 119987, 9998},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a * 100000000LL + c.b);
    EXPECT_EQ(c.days, DayDiff(Date(c.a), Date(c.b)));
    EXPECT_EQ(c.months, MonthDiff(Date(c.a), Date(c.b)));
    EXPECT_EQ(c.years, YearDiff(Date(c.a), Date(c.b)));
    EXPECT_EQ(-c.days, DayDiff(Date(c.b), Date(c.a)));
  }
}

// Weekdays of the proleptic Gregorian calendar: the system's conversion
// agrees from 1601 on, and every day before follows the day before it.
TEST(KvoCalendarTest, Weekday) {
  // Weekdays count from 0 for Sunday; 1 January of year 1 is a Monday.
  const struct {
    long ymd;
    short weekday;
  } known[] = {{10101, 1},    {15000601, 5}, {16010101, 1}, {20000229, 2},
               {20240506, 1}, {20241231, 2}, {24001231, 0}, {99991231, 5}};
  for (const auto& c : known) {
    EXPECT_EQ(c.weekday, Weekday(Date(c.ymd))) << c.ymd;
  }
  // Walking day by day to the end of 9999 ties each weekday to the one before it, so a wrong step
  // at any month or year boundary stops the test there.
  PackedDate date = Date(10101);
  short previous = Weekday(date);
  long checked = 0;
  while (date.ymd < 99991231) {
    AddDays(date, 1);
    const short weekday = Weekday(date);
    ASSERT_EQ((previous + 1) % 7, weekday) << date.ymd;
    previous = weekday;
    // File times begin in 1601, and taking only dates whose ymd divides by 7 keeps the number of
    // system calls down.
    if (GetYear(date) >= 1601 && date.ymd % 7 == 0) {
      SYSTEMTIME time = ToSystemTime(PackedDateTime{date, 0});
      FILETIME file;
      // SystemTimeToFileTime ignores wDayOfWeek, and the conversion back fills it in, so the
      // weekday compared below is the system's own and not the one ToSystemTime put there.
      ASSERT_TRUE(SystemTimeToFileTime(&time, &file));
      ASSERT_TRUE(FileTimeToSystemTime(&file, &time));
      ASSERT_EQ(time.wDayOfWeek, weekday) << date.ymd;
      ++checked;
    }
  }
  // Guards against a filter that lets too few dates through, which would make the comparison with
  // the system pass without testing much.
  EXPECT_GT(checked, 100000);
}

TEST(KvoCalendarTest, DayOfYear) {
  EXPECT_EQ(366, DayOfYear(Date(20241231)));
  EXPECT_EQ(365, DayOfYear(Date(20231231)));
  EXPECT_EQ(1, DayOfYear(Date(20240101)));
  EXPECT_EQ(60, DayOfYear(Date(20240229)));

  // Day 60 is 31 + 29, so 29 February in a leap year; in a common year it is 31 + 28 + 1, so 1
  // March.
  const struct {
    long year, day, want;
  } cases[] = {{2024, 60, 20240229}, {2023, 60, 20230301}, {2024, 366, 20241231},
               {2023, 1, 20230101}, {2023, 31, 20230131}, {2023, 32, 20230201}};
  for (const auto& c : cases) {
    PackedDate date;
    SetDayOfYear(date, c.year, c.day);
    EXPECT_EQ(c.want, date.ymd) << c.year << " " << c.day;
    EXPECT_EQ(IsLeapYear(c.year), date.leap != 0);
  }
  // Day numbers outside the year and years outside 1-9999 are refused and
  // leave the date as it was.
  const struct {
    long year, day;
    int code;
    const char* arg;
  } refused[] = {{2023, 366, 655, "2023, 366"}, {2024, 367, 655, "2024, 367"},
                 {2024, 0, 655, "2024, 0"},     {2024, -5, 655, "2024, -5"},
                 {10000, 1, 653, "10000.1.1"},  {0, 1, 653, "0.1.1"}};
  for (const auto& c : refused) {
    std::string arg;
    PackedDate date = Date(20240506);
    // A bad day reports "year, day", while a bad year reports 1 January of that year in the dotted
    // form.
    EXPECT_EQ(c.code, DateError([&] { SetDayOfYear(date, c.year, c.day); }, &arg))
        << c.year << " " << c.day;
    EXPECT_EQ(c.arg, arg);
    EXPECT_EQ(20240506, date.ymd);
  }
}

TEST(KvoCalendarTest, Format) {
  PackedDateTime value;
  value.date = Date(20240506);
  // 70809 is 07:08:09; the leading zero of the hour is lost in the number and must come back in
  // the text.
  value.hms = 70809;
  const struct {
    const char* mask;
    const char* want;
  } cases[] = {
      {kDefaultDateMask, "2024.05.06."},
      {kDefaultTimeMask, "07:08:09"},
      {kDefaultDateTimeMask, "2024.05.06. 07:08:09"},
      {"%y/%m/%d %%", "24/05/06 %"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.want, Format(value, c.mask)) << c.mask;
  }
  EXPECT_EQ("", Format(value, nullptr));
  // A text that does not fit 259 characters gives nothing.
  EXPECT_EQ(std::string(259, 'x'), Format(value, std::string(259, 'x').c_str()));
  EXPECT_EQ("", Format(value, std::string(260, 'x').c_str()));

  // No broken-down time before 1900 or for parts out of range.
  for (long ymd : {18991231L, 0L, 20241301L, 20240132L}) {
    PackedDateTime other;
    other.date.ymd = ymd;
    EXPECT_EQ("", Format(other, kDefaultDateMask)) << ymd;
  }
  PackedDateTime badTime = value;
  // 246000 reads as 24:60:00, with hour and minute both out of range.
  badTime.hms = 246000;
  EXPECT_EQ("", Format(badTime, kDefaultTimeMask));
  value.date = Date(19000101);
  EXPECT_EQ("1900.01.01.", Format(value, kDefaultDateMask));
}

// The broken-down time carries the weekday and the day of the year, so the
// masks that need them (and the week numbers built on them) come out right.
TEST(KvoCalendarTest, FormatWeekdayAndDayOfYear) {
  // The last two columns count weeks from the first Sunday and from the first Monday. For Tuesday
  // 31 December 2024, day index 365, they are (365 + 7 - 2) / 7 = 52 and (365 + 7 - 1) / 7 = 53.
  const struct {
    long ymd, hms;
    const char* want;
  } cases[] = {
      {20241231, 0, "Tue|Tuesday|2|366|52|53"},
      {20000229, 0, "Tue|Tuesday|2|060|09|09"},
      {24001231, 0, "Sun|Sunday|0|366|53|52"},
      {99991231, 235959, "Fri|Friday|5|365|52|52"},
      {19000101, 0, "Mon|Monday|1|001|00|01"},
      {20240506, 130000, "Mon|Monday|1|127|18|19"},
  };
  for (const auto& c : cases) {
    PackedDateTime value;
    value.date = Date(c.ymd);
    value.hms = c.hms;
    EXPECT_EQ(c.want, Format(value, "%a|%A|%w|%j|%U|%W")) << c.ymd;
    std::tm tm;
    ASSERT_TRUE(ToTm(value, tm));
    EXPECT_EQ(Weekday(value.date), tm.tm_wday) << c.ymd;
    // tm_yday counts from 0, while DayOfYear counts from 1.
    EXPECT_EQ(DayOfYear(value.date) - 1, tm.tm_yday) << c.ymd;
  }
}

TEST(KvoCalendarTest, BrokenDownTime) {
  PackedDateTime value;
  value.date = Date(20240506);
  value.hms = 70809;
  std::tm tm;
  ASSERT_TRUE(ToTm(value, tm));
  // std::tm counts years from 1900 and months from 0, so 2024 becomes 124 and May becomes 4.
  EXPECT_EQ(124, tm.tm_year);
  EXPECT_EQ(4, tm.tm_mon);
  EXPECT_EQ(6, tm.tm_mday);
  EXPECT_EQ(7, tm.tm_hour);
  EXPECT_EQ(8, tm.tm_min);
  EXPECT_EQ(9, tm.tm_sec);
  EXPECT_EQ(0, tm.tm_isdst);

  // The struct still holds the parts of the good value, so the zeros expected below show that a
  // failing ToTm clears it.
  for (long ymd : {0L, 18991231L, 20230229L}) {
    PackedDateTime bad;
    bad.date.ymd = ymd;
    EXPECT_FALSE(ToTm(bad, tm)) << ymd;
    EXPECT_EQ(0, tm.tm_year);
    EXPECT_EQ(0, tm.tm_mday);
  }
}

// The UTC reading of a value does not depend on the zone the runtime has.
class KvoCalendarTimeTTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The zone named by the parameter is in force from SetUp to TearDown, so it covers the whole
  // test body.
  void SetUp() override { zone_.reset(new ScopedRuntimeZone(GetParam())); }
  void TearDown() override { zone_.reset(); }
  std::unique_ptr<ScopedRuntimeZone> zone_;
};

TEST_P(KvoCalendarTimeTTest, ToAndFromTimeT) {
  // The dates keep a day away from both ends of the range, because there the answer depends on the
  // local zone. 07:08:09 is 25689 seconds, added to 1714953600 for midnight of 6 May 2024.
  const struct {
    long ymd, hms;
    long long time;
  } cases[] = {
      {20240506, 70809, 1714979289LL},
      {20240701, 120000, 1719835200LL},
      {20000229, 0, 951782400LL},
      {19700102, 0, 86400LL},
      {20380118, 0, 2147385600LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ymd);
    PackedDateTime value;
    value.date = Date(c.ymd);
    value.hms = c.hms;
    EXPECT_EQ(c.time, static_cast<long long>(ToTimeT(value)));
    const PackedDateTime back = FromTimeT(static_cast<std::time_t>(c.time));
    EXPECT_EQ(c.ymd, back.date.ymd);
    EXPECT_EQ(c.hms, back.hms);
    EXPECT_EQ(IsLeapYear(c.ymd / 10000), back.date.leap != 0);
  }
  EXPECT_EQ(-1, ToTimeT(PackedDateTime()));
}

// In these zone names the sign is the hours to add to reach UTC: EST5EDT lies 5 hours behind it
// and has summer time, JST-9 lies 9 hours ahead.
INSTANTIATE_TEST_SUITE_P(Zones, KvoCalendarTimeTTest,
                         ::testing::Values("GMT0", "EST5EDT", "JST-9"));

TEST(KvoCalendarTest, TimeTLimits) {
  // The runtime's times run from 1970 to 2038-01-19 03:14:07 UTC.
  ScopedRuntimeZone utc("GMT0");
  // The last second that has a time is 2^31 - 1; one second later the answer is -1, the same as
  // for a date before 1970.
  const struct {
    long ymd, hms;
    long long time;
  } cases[] = {
      {20380119, 31407, 2147483647LL},
      {20380119, 31408, -1},
      {20380120, 0, -1},
      {19700101, 1, 1},
      {19691231, 235959, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ymd * 1000000LL + c.hms);
    PackedDateTime value;
    value.date = Date(c.ymd);
    value.hms = c.hms;
    EXPECT_EQ(c.time, static_cast<long long>(ToTimeT(value)));
  }
  const PackedDateTime last = FromTimeT(2147483647);
  EXPECT_EQ(20380119, last.date.ymd);
  EXPECT_EQ(31407, last.hms);
}

TEST(KvoCalendarTest, TimeTEastOfUtcNearTheLimit) {
  // mktime reads the parts as local time first: where local time is ahead
  // of UTC, the last hour before 2038-01-19 03:14:07 UTC still has a time,
  // while midnight of 1 January 1970 UTC has none.
  ScopedRuntimeZone cet("CET-1");
  PackedDateTime value;
  value.date = Date(20380119);
  value.hms = 31407;
  EXPECT_EQ(2147483647LL, static_cast<long long>(ToTimeT(value)));
  // Read as local time this is 2147480048, which still fits; the hour added to get back to UTC
  // makes it 2147483648, one too many.
  value.hms = 31408;
  EXPECT_EQ(-1, ToTimeT(value));
  value.date = Date(19700101);
  // 01:00:00 read as local time, one hour ahead of UTC, is exactly 0, the lower end of the range;
  // its UTC reading is 3600.
  value.hms = 10000;
  EXPECT_EQ(3600, ToTimeT(value));
}

TEST(KvoCalendarTest, FromTimeTNullAndMarker) {
  // Time 0 becomes the null value and -1 a marker that is told apart from it, so 1 is the first
  // time here that yields a real date.
  EXPECT_TRUE(IsNull(FromTimeT(0)));
  EXPECT_FALSE(IsMarker(FromTimeT(0)));
  EXPECT_TRUE(IsMarker(FromTimeT(-1)));
  const PackedDateTime first = FromTimeT(1);
  EXPECT_EQ(19700101, first.date.ymd);
  EXPECT_EQ(1, first.hms);
}

// ReplaceTokens is told by member pointers which text to look for and which to put in, so one list
// serves both directions.
struct Token {
  std::string from;
  std::string to;
};

TEST(KvoCalendarTest, ReplaceTokens) {
  // The record with the empty search text must be passed over; it would match at any position
  // without moving the walk forward.
  const std::vector<Token> tokens = {
      {"YYYY", "%Y"}, {"YY", "%y"}, {"MM", "%m"}, {"", "never"}, {"DD", "%d"}};
  EXPECT_EQ("%Y.%m.%d.",
            ReplaceTokens("YYYY.MM.DD.", tokens, &Token::from, &Token::to));
  // The first record in list order wins; the walk goes on behind it.
  EXPECT_EQ("%y%yY", ReplaceTokens("YYYYY", std::vector<Token>{{"YY", "%y"},
                                                               {"YYYY", "%Y"}},
                                   &Token::from, &Token::to));
  EXPECT_EQ("x%Y", ReplaceTokens("xYYYY", tokens, &Token::from, &Token::to));
  EXPECT_EQ("", ReplaceTokens("", tokens, &Token::from, &Token::to));
  // Reversed members: replacements become tokens.
  EXPECT_EQ("YYYY-MM", ReplaceTokens("%Y-%m", tokens, &Token::to, &Token::from));
}

}  // namespace
}  // namespace kvoDate
