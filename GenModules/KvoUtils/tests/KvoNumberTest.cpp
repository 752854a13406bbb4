// Number texts: floating-point values always positional with at most 15
// significant digits, whatever the runtime's own conversions give.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "KvoExceptBaseArg.h"
#include "KvoUtilsNumber.h"

namespace {

struct DoubleCase {
  double value;
  int decimals;
  char ch;
  const char* text;
};

// With -1 decimals the text has up to 15 significant digits without trailing zeros. From 1
// upwards, the count means digits after the point. Below 1 it counts significant digits, one more
// than asked for: 0.001234 with 2 gives 0.00123. NaN and the subnormal 1e-320 are written as zero,
// and a zero result carries no minus sign. Rounding may add an integer digit, as 99.96 with 1
// gives 100.0.
TEST(FormatDouble, Texts) {
  const DoubleCase cases[] = {
      {1.5, 2, ',', "1,50"},
      {1.0, -1, '.', "1"},
      {1.0, 0, '.', "1"},
      {-2.26, 1, '.', "-2.3"},
      {1e20, -1, '.', "100000000000000000000"},
      {-1e20, -1, '.', "-100000000000000000000"},
      {1.23e20, -1, ',', "123000000000000000000"},
      {0.05, -1, '.', "0.05"},
      {-0.05, 2, '.', "-0.05"},
      {0.5, -1, '.', "0.5"},
      {123456789012345.0, 0, '.', "123456789012345"},
      {5000000000.12345, 3, '.', "5000000000.123"},
      {0.123456, 2, '.', "0.123"},
      {0.001234, 2, '.', "0.00123"},
      {1.23e-3, -1, ',', "0,00123"},
      {1e-320, -1, '.', "0"},
      {0.0, -1, '.', "0"},
      {-0.0, 2, '.', "0.00"},
      {std::nan(""), 1, '.', "0.0"},
      {1.0 / 3.0, -1, '.', "0.333333333333333"},
      {2.0 / 3.0, -1, '.', "0.666666666666667"},
      {123456.789, -1, '.', "123456.789"},
      {1234567890123456789.0, -1, '.', "1234567890123460000"},
      {0.1 + 0.2, -1, '.', "0.3"},
      {9.99, 1, '.', "10.0"},
      {99.96, 1, '.', "100.0"},
      {9.6, 0, '.', "10"},
      {2.0, 3, '.', "2.000"},
      // A whole number asked for below 1 is rounded, not cut.
      {0.6, 0, '.', "1"},
      {-0.6, 0, '.', "-1"},
      {0.4, 0, '.', "0"},
      {-0.4, 0, '.', "0"},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, KvoUtils::FormatDouble(c.value, c.decimals, c.ch));
  }
}

TEST(FormatDouble, ExtremeValuesStayPositional) {
  // DBL_MAX has 309 integer digits: 15 significant ones and 294 zeros that fill the places up to
  // the point.
  EXPECT_EQ("179769313486232" + std::string(294, '0'),
            KvoUtils::FormatDouble(DBL_MAX, -1, '.'));
  // DBL_MIN is about 2.2250738585072014e-308. Its 15th significant digit is a zero and is dropped,
  // so 14 digits follow the 307 zeros.
  EXPECT_EQ("0." + std::string(307, '0') + "22250738585072",
            KvoUtils::FormatDouble(DBL_MIN, -1, '.'));
  EXPECT_EQ("-0." + std::string(307, '0') + "22250738585072",
            KvoUtils::FormatDouble(-DBL_MIN, -1, '.'));
}

// Infinity raises code 10 and negative infinity code 11, both without arguments. Asking for more
// than 15 digits raises code 10 with the needed and the allowed count. The needed count is integer
// digits plus decimals, where the 0 before the point counts as one: 0.5 with 15 decimals needs 16.
// The sum must be formed in a type wider than int, since 21 digits of 1e20 plus INT_MAX - 10 make
// 2147483658.
TEST(FormatDouble, Failures) {
  const struct {
    double value;
    int decimals;
    int code;
    StrVector args;
  } cases[] = {
      {HUGE_VAL, -1, 10, StrVector()},
      {-HUGE_VAL, -1, 11, StrVector()},
      {123456789012345.0, 1, 10,
       StrVector("Sz\xE1mjegyek/Korl\xE1t") << "16" << "15"},
      {0.5, 15, 10, StrVector("Sz\xE1mjegyek/Korl\xE1t") << "16" << "15"},
      // Counts whose sum with the integer digits passes INT_MAX.
      {1.5, INT_MAX, 10,
       StrVector("Sz\xE1mjegyek/Korl\xE1t") << "2147483648" << "15"},
      {-0.25, INT_MAX, 10,
       StrVector("Sz\xE1mjegyek/Korl\xE1t") << "2147483648" << "15"},
      {123.0, INT_MAX - 2, 10,
       StrVector("Sz\xE1mjegyek/Korl\xE1t") << "2147483648" << "15"},
      {1e20, INT_MAX - 10, 10,
       StrVector("Sz\xE1mjegyek/Korl\xE1t") << "2147483658" << "15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    try {
      KvoUtils::FormatDouble(c.value, c.decimals, '.');
      // ADD_FAILURE records the failure and lets the loop go on, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const KvoExceptBaseArg& e) {
      EXPECT_EQ(c.code, e.GetCode());
      EXPECT_EQ(c.args, e.GetArgs());
      EXPECT_EQ("GenModules/KvoUtils/KvoUtils", e.GetLocation().GetFile());
      EXPECT_EQ("NULL", e.GetLocation().GetFunction());
    }
  }
  // The largest count allowed below 1: the leading 0 and 14 decimals make exactly 15.
  EXPECT_EQ("0.12345678901234",
            KvoUtils::FormatDouble(0.12345678901234, 14, '.'));
}

// A value halfway between two texts of its digit count rounds away from
// zero. Only binary fractions can be exact halves: 1.125 is one, while
// 1.005 and 2.675 lie just below their halves and round down.
TEST(FormatDouble, HalfwayRoundsAwayFromZero) {
  // The value has to be rounded once, straight to the digits asked for. Rounding to 15 digits
  // first would turn 2.4999999999999996 into 2.50000000000000 and then into 3 instead of 2, and
  // 1.005 would become 1.01 in the same way.
  const DoubleCase cases[] = {
      {0.5, 0, '.', "1"},
      {-0.5, 0, '.', "-1"},
      {1.5, 0, '.', "2"},
      {2.5, 0, '.', "3"},
      {-2.5, 0, '.', "-3"},
      {9.5, 0, '.', "10"},
      {99.5, 0, '.', "100"},
      {1.125, 2, '.', "1.13"},
      {-1.125, 2, '.', "-1.13"},
      {1.375, 2, ',', "1,38"},
      {0.125, 1, '.', "0.13"},      // below 1: two significant digits
      {0.0625, 1, '.', "0.063"},
      {1.005, 2, '.', "1.00"},
      {2.675, 2, '.', "2.67"},
      {2.4999999999999996, 0, '.', "2"},
      {2.5000000000000004, 0, '.', "3"},
      // Halves at the 15th significant digit with -1 decimals.
      {1.000030517578125, -1, '.', "1.00003051757813"},
      {-1.000030517578125, -1, '.', "-1.00003051757813"},
      {1000000000000025.0, -1, '.', "1000000000000030"},
      {10000000000000250.0, -1, '.', "10000000000000300"},
      // Its last two digits are 10: no half, although its binary form ends
      // where a half at the tens would.
      {10000000000000010.0, -1, '.', "10000000000000000"},
  };
  for (const DoubleCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, KvoUtils::FormatDouble(c.value, c.decimals, c.ch));
  }
}

// A locale whose numbers use ',' and whose money uses ';'.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return ' '; }
  // The character holds the value 3, not the digit '3': a grouping string gives group sizes as
  // character values.
  std::string do_grouping() const override { return "\3"; }
  std::string do_truename() const override { return "igen"; }
};
// The false argument is part of the facet's identity. It replaces the facet for local currency
// formats and leaves the international one, moneypunct<char, true>, as it was.
struct SemicolonMoneypunct : std::moneypunct<char, false> {
  char do_decimal_point() const override { return ';'; }
  std::string do_negative_sign() const override { return "(-)"; }
};

std::locale Hungarianish() {
  // Each facet replaces the classic one of its base type, because it inherits that type's id. The
  // locale owns the facets and deletes them with its last copy, so they must be allocated with new
  // and not deleted here.
  return std::locale(std::locale(std::locale::classic(), new CommaNumpunct),
                     new SemicolonMoneypunct);
}

// The last flag chooses between the number facet with ',' and the money facet with ';'. A null or
// omitted locale gives '.'. The parsing and notation functions follow the same choice, so a text
// written with one setting must be read with the same one.
TEST(FormatDouble, DecimalCharacterFromALocale) {
  const std::locale loc = Hungarianish();
  EXPECT_EQ("2,5", KvoUtils::FormatDouble(2.5, -1, &loc, false));
  EXPECT_EQ("2;50", KvoUtils::FormatDouble(2.5, 2, &loc, true));
  EXPECT_EQ("2.5", KvoUtils::FormatDouble(2.5, -1, nullptr, false));
  EXPECT_EQ("2.5", KvoUtils::FormatDouble(2.5, -1));
  EXPECT_EQ(2.5, KvoUtils::StrToDouble("2,5", &loc, false));
  EXPECT_EQ(2.5, KvoUtils::StrToDouble("2;5", &loc, true));
  EXPECT_EQ("2;000", KvoUtils::PadDecimals("2", 3, &loc, true));
  EXPECT_EQ("2.000", KvoUtils::PadDecimals("2", 3));
  EXPECT_EQ("1,5", KvoUtils::ToFixed("1,5e+000", &loc, false));
  EXPECT_EQ("1;5e+0", KvoUtils::ToScientific("1;5", &loc, true));
}

TEST(LocaleNumInfo, ReadsTheFacets) {
  const std::locale loc = Hungarianish();
  const LocaleNumInfo info(&loc, "");
  EXPECT_EQ(',', info.numeric.decimalPoint);
  EXPECT_EQ(' ', info.numeric.thousandsSep);
  EXPECT_EQ("\3", info.numeric.grouping);
  EXPECT_EQ("igen", info.trueName);
  // CommaNumpunct does not override the name for false, so the inherited "false" appears beside
  // "igen".
  EXPECT_EQ("false", info.falseName);
  EXPECT_EQ(';', info.monetary.decimalPoint);
  EXPECT_EQ("(-)", info.negativeSign);

  const LocaleNumInfo classic(nullptr, "C");
  EXPECT_EQ('.', classic.numeric.decimalPoint);
  EXPECT_EQ("true", classic.trueName);
  // A locale name unknown to the runtime is reported by std::runtime_error and not by one of the
  // Kvo exceptions.
  EXPECT_THROW(LocaleNumInfo(nullptr, "no-such-locale"), std::runtime_error);
}

TEST(LocaleNumInfo, Defaults) {
  const std::locale loc = Hungarianish();
  LocaleNumInfo info(&loc, "");
  // Only the monetary part and the signs are reset here. The number part keeps the ',' read from
  // the locale until kBoth resets it as well.
  info.SetDefaults(LocaleNumInfo::kMonetary);
  EXPECT_EQ(',', info.numeric.decimalPoint);
  EXPECT_EQ('.', info.monetary.decimalPoint);
  EXPECT_EQ(',', info.monetary.thousandsSep);
  EXPECT_EQ("3", info.monetary.grouping);
  EXPECT_EQ("-", info.negativeSign);
  EXPECT_EQ("", info.positiveSign);
  info.SetDefaults(LocaleNumInfo::kBoth);
  EXPECT_EQ('.', info.numeric.decimalPoint);
  EXPECT_EQ("true", info.trueName);
  EXPECT_EQ("3", info.numeric.grouping);
}

// Padding adds zeros but does not shorten a longer fraction, so "2.12345" with 3 stays whole. A
// count of 0 removes the point and the fraction without rounding, and -1 removes only a point with
// nothing after it.
TEST(PadDecimals, Texts) {
  const struct {
    const char* text;
    int decimals;
    const char* padded;
  } cases[] = {
      {"2", 3, "2.000"},     {"2.12345", 3, "2.12345"}, {"2.5", 0, "2"},
      {"2.", -1, "2"},       {"2.5", -1, "2.5"},        {"2.", 2, "2.00"},
      {"2", 0, "2"},         {"", 1, ".0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.padded, KvoUtils::PadDecimals(c.text, c.decimals, '.'));
  }
}

// ToFixed shifts the point by the exponent and fills with zeros where digits run out: 1.23e-003
// becomes 0.00123. A point that would end the text is dropped, and a text without an exponent is
// returned as it is.
TEST(Notation, ToFixedAndToScientific) {
  const struct {
    const char* text;
    const char* fixed;
  } fixed[] = {
      {"1.23e-003", "0.00123"},
      {"5e+003", "5000"},
      {"1.2345e+002", "123.45"},
      {"1.23e+002", "123"},
      {"1.23e+020", "123000000000000000000"},
      {"1.5e+000", "1.5"},
      {"-1.5E2", "-150"},
      {"-5e-1", "-0.5"},
      {"12.5", "12.5"},
  };
  for (const auto& c : fixed) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.fixed, KvoUtils::ToFixed(c.text, '.', nullptr));
  }
  const struct {
    const char* text;
    const char* scientific;
  } scientific[] = {
      {"0", "0.0e+0"},           {"0.000", "0.0e+0"},
      {"12300", "1.23e+4"},      {"0012300", "1.23e+4"},
      {"123.450", "1.23450e+2"}, {"0.00123", "1.23e-3"},
      {"5", "5.e+0"},            {"1.5e3", "1.5e3"},
  };
  for (const auto& c : scientific) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.scientific, KvoUtils::ToScientific(c.text, '.', nullptr));
  }
  // ToScientific takes no sign, although ToFixed accepts one, and needs digits on both sides of a
  // point. A rejected text comes back as the only argument of code 13.
  for (const char* bad : {".5", "-1", "1.", "1.2.3", "", "1 2"}) {
    SCOPED_TRACE(bad);
    try {
      KvoUtils::ToScientific(bad, '.', nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const KvoExceptBaseArg& e) {
      EXPECT_EQ(13, e.GetCode());
      EXPECT_EQ(StrVector(bad), e.GetArgs());
    }
  }
  // The exponent needs at least one digit, at most one sign and nothing after its digits.
  for (const char* bad : {"1e+x", "1e", "1e+", "1e5x", "1e++5"}) {
    SCOPED_TRACE(bad);
    try {
      KvoUtils::ToFixed(bad, '.', nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const KvoExceptBaseArg& e) {
      EXPECT_EQ(13, e.GetCode());
      EXPECT_EQ(StrVector(bad), e.GetArgs());
    }
  }
  // This exponent is well formed but far too large to write out in zeros, so the error is
  // std::length_error and not code 13.
  EXPECT_THROW(KvoUtils::ToFixed("1e+99999999999999999999999", '.', nullptr),
               std::length_error);
}

// Parsing takes the longest valid start of the text and ignores the rest, so "3 4" gives 3, and a
// text with no number at its start gives 0. An exponent mark without digits is left out: "1e+"
// gives 1. Hexadecimal, "inf" and "nan" are not recognised, unlike in the C99 strtod. The decimal
// mark may be longer than one character, as "<>" shows.
TEST(StrToDouble, ParsesLikeAtof) {
  const struct {
    const char* text;
    const char* decimal;
    double value;
  } cases[] = {
      {"1,5", ",", 1.5},     {"abc", ",", 0.0},      {"1,5", "", 1.0},
      {"  -2.5e2x", "", -250.0}, {"1.5", ".", 1.5},  {"+.5", "", 0.5},
      {"1e", "", 1.0},       {"1e+", "", 1.0},       {"0x10", "", 0.0},
      {"inf", "", 0.0},      {"nan", "", 0.0},       {"3 4", "", 3.0},
      {"1<>5", "<>", 1.5},   {"-", "", 0.0},         {"", "", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, KvoUtils::StrToDouble(c.text, c.decimal));
  }
  EXPECT_EQ(1.5, KvoUtils::StrToDouble("1.5", false));
  // The monetary flag alone does not bring in a comma. Without a locale the mark stays '.', so
  // reading stops after the 1.
  EXPECT_EQ(1.0, KvoUtils::StrToDouble("1,5", true));
}

// Only radix 10 writes a minus sign; the other radixes tested show the bits of the negative value,
// so -1 in radix 2 gives 32 ones. The expected texts for long require a 32-bit long, as on
// Windows.
TEST(ToStr, Radixes) {
  EXPECT_EQ("4294967295", KvoUtils::ToStr(4294967295u, 10));
  EXPECT_EQ("-1", KvoUtils::ToStr(-1, 10));
  EXPECT_EQ(std::string(32, '1'), KvoUtils::ToStr(-1, 2));
  EXPECT_EQ("ffffffff", KvoUtils::ToStr(-1, 16));
  EXPECT_EQ("ff", KvoUtils::ToStr(255, 16));
  EXPECT_EQ("z", KvoUtils::ToStr(35, 36));
  EXPECT_EQ("0", KvoUtils::ToStr(0, 10));
  EXPECT_EQ("-2147483648", KvoUtils::ToStr(INT_MIN, 10));
  EXPECT_EQ("-2147483648", KvoUtils::ToStr(LONG_MIN, 10));
  EXPECT_EQ("ffffffff", KvoUtils::ToStr(-1L, 16));
  EXPECT_EQ("4294967295", KvoUtils::ToStr(ULONG_MAX, 10));
  EXPECT_EQ("-9223372036854775808", KvoUtils::ToStr(LLONG_MIN, 10));
  EXPECT_EQ("ffffffffffffffff", KvoUtils::ToStr(-1LL, 16));
  EXPECT_EQ("18446744073709551615", KvoUtils::ToStr(ULLONG_MAX, 10));
  EXPECT_EQ("777", KvoUtils::ToStr(511u, 8));
  // These radixes lie just outside the range 2 to 36, where 36 is the limit set by ten digits and
  // 26 letters.
  for (unsigned short radix : {0, 1, 37}) {
    SCOPED_TRACE(radix);
    try {
      KvoUtils::ToStr(5, radix);
      ADD_FAILURE() << "no exception";
    } catch (const KvoExceptBaseArg& e) {
      EXPECT_EQ(13, e.GetCode());
    }
  }
}

// Hexadecimal and octal parses wrap at 32 bits, while decimal ones stop at the limits of int.
// "99999999999" read as hexadecimal keeps its low eight digits 99999999, which is -1717986919 as a
// signed value; read as decimal it gives INT_MAX. Only upper-case hexadecimal digits count, so
// "1f" gives 1, and a space after the sign ends the number.
TEST(IntegerParses, HexOctalDecimal) {
  const struct {
    const char* text;
    int hex;
    int octal;
    int decimal;
  } cases[] = {
      {"  -1F", -31, -1, -1},       {"1f", 1, 1, 1},
      {"+17", 23, 15, 17},          {"8", 8, 0, 8},
      {"", 0, 0, 0},                {"- 5", 0, 0, 0},
      {"FFFFFFFF", -1, 0, 0},       {"100000000", 0, 16777216, 100000000},
      {"99999999999", -1717986919, 0, INT_MAX},
      {"-99999999999", 1717986919, 0, INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.hex, KvoUtils::atoh(c.text));
    EXPECT_EQ(c.octal, KvoUtils::atoo(c.text));
    EXPECT_EQ(c.decimal, KvoUtils::atoi(c.text));
    // atol shares the expected value of atoi, which includes stopping at INT_MAX and INT_MIN, so
    // this too relies on a 32-bit long.
    EXPECT_EQ(c.decimal, KvoUtils::atol(c.text));
  }
}

}  // namespace
