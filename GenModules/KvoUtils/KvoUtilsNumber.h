#ifndef KVOUTILS_KVOUTILSNUMBER_H_
#define KVOUTILS_KVOUTILSNUMBER_H_

#include <locale>
#include <string>

// Number-format characters of one part (numeric or monetary) of a locale.
struct LocaleNumPart {
  char decimalPoint = '\0';
  char thousandsSep = '\0';
  std::string grouping;
};

// The number-format characters of a locale, read once at construction from
// its numpunct and moneypunct facets; a missing facet gives the defaults.
class LocaleNumInfo {
 public:
  // Which part SetDefaults resets.
  enum { kNumeric = 0, kMonetary = 1, kBoth = 2 };

  // Reads `locale`, or, when it is null, a locale built from `name` for the
  // time of the construction (std::runtime_error for an unknown name).
  LocaleNumInfo(const std::locale* locale, const std::string& name);

  // Numeric: '.', ',', "3", "true", "false"; monetary: '.', ',', "3", "",
  // "-".
  void SetDefaults(int selector);

  LocaleNumPart numeric;
  LocaleNumPart monetary;
  std::string trueName;
  std::string falseName;
  std::string positiveSign;
  std::string negativeSign;

 private:
  void Read(const std::locale& locale);
};

// Numbers to text and back. Floating-point texts are always positional
// (never scientific) with at most 15 significant digits.
namespace KvoUtils {

// `value` with `decimals` places (-1: as many as 15 significant digits
// give, without trailing zeros) and `ch` as decimal character. Values of
// magnitude 1 or more get exactly `decimals` places; smaller ones keep
// their significant digits. Rounding is to the nearest text of that many
// digits; a value exactly halfway rounds away from zero (0.5 gives "1", -2.5
// "-3", 1.125 with 2 places "1.13"). Only the exact binary value counts:
// 1.005 is stored a little below 1.005 and gives "1.00". Infinity raises
// code 10 (11 when negative); more than 15 significant digits asked for
// raise code 10 with "Számjegyek/Korlát", the digits asked for (the places
// plus the integer digits, however many) and 15.
std::string FormatDouble(double value, int decimals, char ch);
// The decimal character of `locale` (null: the default locale), numeric or
// monetary.
std::string FormatDouble(double value, int decimals,
                         const std::locale* locale, bool monetary);
// The numeric decimal character of the default locale.
std::string FormatDouble(double value, int decimals);

// Brings the places behind the first `ch` of a number text to `decimals`:
// appends zeros (never shortens) when positive, cuts `ch` and what follows
// when 0, drops a trailing `ch` when negative.
std::string PadDecimals(const std::string& text, int decimals, char ch);
std::string PadDecimals(const std::string& text, int decimals,
                        const std::locale* locale, bool monetary);
// The monetary decimal character of the default locale.
std::string PadDecimals(const std::string& text, int decimals);

// Scientific to positional notation; other texts unchanged. A malformed
// exponent raises code 13. `locale` (may be null) serves the character
// classes only.
std::string ToFixed(const std::string& text, char ch,
                    const std::locale* locale);
std::string ToFixed(const std::string& text, const std::locale* locale,
                    bool monetary);
// Positional to scientific notation; texts with an exponent unchanged. A
// text that is not digits with at most one inner `ch` raises code 13.
std::string ToScientific(const std::string& text, char ch,
                         const std::locale* locale);
std::string ToScientific(const std::string& text, const std::locale* locale,
                         bool monetary);

// Parses like atof after every `decimalText` was turned into '.'; stops at
// the first unusable character, 0 when there is no number. Never fails.
double StrToDouble(const std::string& text, const std::string& decimalText);
double StrToDouble(const std::string& text, const char* decimalText);
double StrToDouble(const std::string& text, const std::locale* locale,
                   bool monetary);
double StrToDouble(const std::string& text, bool monetary);

// Integers in radix 2..36 (lower-case digits beyond 9; another radix raises
// code 13). Signed values get a '-' in radix 10 only; elsewhere their bit
// pattern is written as unsigned of the same width.
std::string ToStr(int value, unsigned short radix = 10);
std::string ToStr(unsigned int value, unsigned short radix = 10);
std::string ToStr(long value, unsigned short radix = 10);
std::string ToStr(unsigned long value, unsigned short radix = 10);
std::string ToStr(long long value, unsigned short radix = 10);
std::string ToStr(unsigned long long value, unsigned short radix = 10);

// Hexadecimal (digits and upper-case A-F) and octal parses with leading
// white space and an optional sign; wrap around in 32 bits; 0 without
// digits.
int atoh(const std::string& text);
int atoo(const std::string& text);
// The standard decimal parses; out-of-range values saturate.
int atoi(const std::string& text);
int atol(const std::string& text);

}  // namespace KvoUtils

#endif  // KVOUTILS_KVOUTILSNUMBER_H_
