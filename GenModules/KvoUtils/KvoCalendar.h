#ifndef KVOUTILS_KVOCALENDAR_H_
#define KVOUTILS_KVOCALENDAR_H_

#include <ctime>
#include <string>

// The calendar layer of the date and time module: dates packed as yyyymmdd,
// the Gregorian rules that check and move them, the mask parser and
// formatter, differences, the day of the year and the conversions to and
// from the runtime's time types. The date and date-time classes are built
// on these functions; the part setters check nothing, the validators do.
// Counts of the signed arithmetic turn a negative addition into a
// subtraction and the reverse.
namespace kvoDate {

// A date: year * 10000 + month * 100 + day; 0 is the null date. `leap` is
// set whenever the year changes; the value and comparisons ignore it.
struct PackedDate {
  long ymd = 0;
  unsigned char leap = 0;
};

// A date and a time of day, hour * 10000 + minute * 100 + second. Both 0
// is the null value; both -1 marks a conversion that failed.
struct PackedDateTime {
  PackedDate date;
  long hms = 0;
};

// The module's default masks.
extern const char* const kDefaultDateMask;      // "%Y.%m.%d."
extern const char* const kDefaultTimeMask;      // "%H:%M:%S"
extern const char* const kDefaultDateTimeMask;  // "%Y.%m.%d. %H:%M:%S"

bool IsLeapYear(long year);
// Days of month 1-12 (0 for any other month), February by `leap`.
short DaysInMonth(long month, bool leap);
short DaysInYear(bool leap);

long GetYear(const PackedDate& date);
long GetMonth(const PackedDate& date);
long GetDay(const PackedDate& date);
// Each replaces its part by adding the weighted difference; the year also
// sets `leap`.
void SetYear(PackedDate& date, long year);
void SetMonth(PackedDate& date, long month);
void SetDay(PackedDate& date, long day);

// (0, 0, 0) or a Gregorian date of the years 1-9999. Strict: the first
// failing part throws 653 (year), 654 (month) or 655 (day) with the parts
// written as "%d.%d.%d".
bool ValidateDate(long year, long month, long day, bool strict);
// Builds the date from zero; with `validate` an invalid date answers false
// (or throws when strict) and leaves `date` unchanged.
bool SetDate(PackedDate& date, long year, long month, long day, bool validate,
             bool strict);
// The parts, and whether they form a valid date.
bool GetDate(const PackedDate& date, long& year, long& month, long& day);

// Year arithmetic leaves the day as it is; months carry into years; days
// carry through the months (a day beyond its month's end moves on even for
// a count of 0).
void AddYears(PackedDate& date, long long count);
void SubYears(PackedDate& date, long long count);
void AddMonths(PackedDate& date, long long count);
void SubMonths(PackedDate& date, long long count);
void AddDays(PackedDate& date, long long count);
void SubDays(PackedDate& date, long long count);

// Differences from a to b, negative when b lies before a. The day of a
// month does not count for the months, nor the month for the years.
long YearDiff(const PackedDate& a, const PackedDate& b);
long MonthDiff(const PackedDate& a, const PackedDate& b);
long DayDiff(const PackedDate& a, const PackedDate& b);

// How far a date lies from 1 January of year 0, in months and in days;
// arithmetic that would move a date below that point has no packed result.
long long MonthIndex(const PackedDate& date);
long long DayIndex(const PackedDate& date);

// 1 for 1 January.
short DayOfYear(const PackedDate& date);
// 0 for Sunday to 6 for Saturday, by the Gregorian calendar carried back
// over every year from 1 on (0001-01-01 is a Monday); the system's own
// conversions know no weekdays before 1601.
short Weekday(const PackedDate& date);
// The date of a day of the year; a day below 1 or above the year's count
// throws 655 with "%d, %d" of the year and the day, a year outside 1-9999
// throws 653 as the strict validation does. `date` changes only on success.
void SetDayOfYear(PackedDate& date, long year, long dayOfYear);

// Reads the fields that `mask` names from `text` into the outputs, which
// hold start values. Literal mask characters are skipped in the text, not
// compared; %Y takes 4 digits, %y 2 (below 36 in the 2000s, else the
// 1900s), %m %d %H %M %S 2 each; any other conversion skips one character.
// A null text or mask answers false, or with strict throws 651.
bool ParseMask(const char* text, const char* mask, long& year, long& month,
               long& day, long& hour, long& minute, long& second, bool strict);

// The value through strftime and `mask` (at most 259 characters), with
// the weekday and the day of the year filled in. Empty when strftime gives
// nothing, for a null mask, for years before 1900 and for parts outside
// the ranges of the broken-down time.
std::string Format(const PackedDateTime& value, const char* mask);

// The broken-down time of the value, weekday (tm_wday, 0 = Sunday) and day
// of the year (tm_yday, 0 for 1 January) included; no daylight flag. False
// with a zeroed result for a null or invalid value and for years before
// 1900.
bool ToTm(const PackedDateTime& value, std::tm& out);
// The value read as UTC; -1 when the runtime cannot represent it.
std::time_t ToTimeT(const PackedDateTime& value);
// The UTC value of a time; 0 gives the null value, a time that cannot be
// broken down the marker value.
PackedDateTime FromTimeT(std::time_t time);
bool IsMarker(const PackedDateTime& value);

// Replaces the tokens of `text`: at each position the first record whose
// token stands there is replaced by its replacement and the walk goes on
// behind the token; elsewhere the character is copied. Empty tokens never
// match.
template <typename List, typename Record>
std::string ReplaceTokens(const std::string& text, const List& records,
                          std::string Record::*token,
                          std::string Record::*replacement) {
  std::string result;
  std::string::size_type pos = 0;
  while (pos < text.size()) {
    bool replaced = false;
    for (const Record& record : records) {
      const std::string& candidate = record.*token;
      if (!candidate.empty() && text.compare(pos, candidate.size(), candidate) == 0) {
        result += record.*replacement;
        pos += candidate.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) result += text[pos++];
  }
  return result;
}

}  // namespace kvoDate

#endif  // KVOUTILS_KVOCALENDAR_H_
