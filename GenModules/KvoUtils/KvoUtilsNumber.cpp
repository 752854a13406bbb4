/*
 * Converts numbers to text and back, and rewrites number texts between fixed and exponent
 * notation. FormatDouble takes rounded digits from the runtime's exponent form, lays them out
 * around the decimal point and lets PadDecimals settle the places. Overloads that get a locale in
 * place of a decimal point character look the character up through LocaleNumInfo first, then call
 * the overload that does the work. Integers are written by one template for radix 2 to 36; they
 * are read by one parser for radix 8 and 16 and another for decimal.
 */
#include "KvoUtilsNumber.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

#include "KvoExceptBaseArg.h"
#include "KvoPrintf.h"
#include "KvoUtilsText.h"

namespace {

const char kModule[] = "GenModules/KvoUtils/KvoUtils";
const int kValueTooLarge = 10;
const int kValueTooSmall = 11;
const int kInvalidParameter = 13;
// A double keeps any decimal number of up to 15 significant digits; further digits would begin to
// show its binary rounding.
const int kMaxSignificant = 15;

KvoExceptLocation Here(int line) {
  return KvoExceptLocation(kModule, "NULL", line);
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Appends `count` zeros; a count no text can hold is a length error rather
// than a silently shortened text.
void AppendZeros(std::string& text, long long count) {
  if (count <= 0) return;
  // The count is positive here, so the cast keeps its value. Comparing with the room left, rather
  // than adding the sizes, cannot overflow.
  if (static_cast<unsigned long long>(count) > text.max_size() - text.size()) {
    throw std::length_error("number text too long");
  }
  text.append(static_cast<size_t>(count), '0');
}

char DecimalPointOf(const std::locale* locale, bool monetary) {
  // A default-constructed std::locale is a copy of the program's current global locale, so a null
  // pointer means that one.
  const std::locale fallback;
  const LocaleNumInfo info(locale != nullptr ? locale : &fallback,
                           std::string());
  return monetary ? info.monetary.decimalPoint : info.numeric.decimalPoint;
}

std::string StripTrailingZeros(const std::string& digits) {
  const size_t last = digits.find_last_not_of('0');
  return last == std::string::npos ? std::string() : digits.substr(0, last + 1);
}

// The digits and decimal exponent of the runtime's "%.*e" text of a
// positive value: d.ddd e E as "dddd" and E.
void ScientificDigits(double magnitude, int significant, std::string& digits,
                      long& exponent) {
  // The precision of "%e" counts the digits after the point, hence significant - 1. With 3
  // significant digits 1234 gives "1.23e+03", that is digits "123" and exponent 3. Collecting
  // digits only skips the point, whatever character the runtime uses for it.
  const std::string scientific =
      KvoPrintf::Format("%.*e", significant - 1, magnitude);
  const size_t e = scientific.find_first_of("eE");
  digits.clear();
  for (size_t i = 0; i < e; ++i) {
    if (IsDigitChar(scientific[i])) digits += scientific[i];
  }
  exponent = std::strtol(scientific.c_str() + e + 1, nullptr, 10);
}

// True when the value lies exactly halfway between two multiples of
// 10^place, that is, it is an odd multiple of 10^place / 2. With the value
// as odd * 2^twos, that holds when twos is place - 1 and, for a positive
// place, 5^place divides the odd part.
bool IsHalfwayAt(double magnitude, long place) {
  if (!(magnitude > 0.0)) return false;  // zero is no half
  int binaryExponent = 0;
  const double fraction = std::frexp(magnitude, &binaryExponent);
  // Scaling by the mantissa width turns the fraction into a whole number without loss. Being above
  // zero it has a bit set, so the loop that shifts out its trailing zero bits ends.
  unsigned long long odd =
      static_cast<unsigned long long>(std::ldexp(fraction, DBL_MANT_DIG));
  long twos = static_cast<long>(binaryExponent) - DBL_MANT_DIG;
  while ((odd & 1u) == 0) {
    odd >>= 1;
    ++twos;
  }
  // Traced: 2.5 is 5 * 2^-1 and lies halfway at place 0; 0.125 is 1 * 2^-3 and lies halfway at
  // place -2; 25 is 25 * 2^0 and lies halfway at place 1, as 5 divides 25.
  if (twos != place - 1) return false;
  unsigned long long power = 1;
  for (long i = 0; i < place; ++i) {
    // The test also keeps the product below from overflowing, since it can never exceed the odd
    // part.
    if (power > odd / 5) return false;  // 5^place exceeds the odd part
    power *= 5;
  }
  return odd % power == 0;
}

// The positive value rounded to `significant` digits, halfway cases away
// from zero (the runtime's own conversion may round them to even): the
// digits without a point and the decimal exponent of the first one.
void RoundToDigits(double magnitude, int significant, std::string& digits,
                   long& exponent) {
  ScientificDigits(magnitude, significant, digits, exponent);
  // A rounding that carried into a new digit went up already; otherwise
  // the exponent is the value's own and names the place of the last digit.
  if (!IsHalfwayAt(magnitude, exponent - significant + 1)) return;
  // One digit more is exact for a halfway value: the kept digits and a 5.
  ScientificDigits(magnitude, significant + 1, digits, exponent);
  // Dropping the 5 leaves the lower neighbour, which is then raised by one in its last place. 2.5
  // with one digit goes from "25" to "2" to "3".
  digits.pop_back();
  // Nines turn to 0 until a digit can take the carry: "19" becomes "10", then "20".
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i > 0) {
    ++digits[i - 1];
  } else {
    // The digits were all nines and are now zeros. A leading 1 goes in and the last zero goes out,
    // so the count of digits stays as asked while the exponent rises by one.
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
  }
}

template <typename Unsigned>
std::string UnsignedToStr(Unsigned value, unsigned short radix) {
  if (radix < 2 || radix > 36) {
    throw KvoExceptBaseArg(kInvalidParameter, Here(__LINE__),
                           StrVector() << static_cast<unsigned int>(radix));
  }
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  // The body runs once even for zero, which gives "0". Digits come out lowest first and are put in
  // front: 10 in radix 2 grows as "0", "10", "010", "1010". Letters are lower case, while
  // ParseRadix reads upper case.
  do {
    text.insert(text.begin(), kDigits[value % radix]);
    value = static_cast<Unsigned>(value / radix);
  } while (value != 0);
  return text;
}

template <typename Signed, typename Unsigned>
std::string SignedToStr(Signed value, unsigned short radix) {
  // Only radix 10 shows a sign. In another radix a negative value appears as its unsigned bit
  // pattern: a 32-bit -1 in radix 16 gives "ffffffff".
  if (radix == 10 && value < 0) {
    // Negate in the unsigned type: the smallest value has no positive twin.
    const Unsigned magnitude =
        static_cast<Unsigned>(Unsigned(0) - static_cast<Unsigned>(value));
    return "-" + UnsignedToStr(magnitude, radix);
  }
  return UnsignedToStr(static_cast<Unsigned>(value), radix);
}

// Leading white space, an optional sign, then digits of the radix
// (upper-case letters only), wrapping in 32 bits.
int ParseRadix(const std::string& text, unsigned radix) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Unsigned arithmetic wraps by definition, where a signed overflow would be undefined:
  // "FFFFFFFF" in radix 16 gives -1.
  unsigned value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    // The character tests above let 8, 9 and the letters through in radix 8 too; here the number
    // ends at the first digit the radix lacks. "178" in radix 8 stops after "17" and gives 15.
    if (digit >= radix) break;
    value = value * radix + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

int ParseDecimal(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // strtol already stops at the limits of long. The two tests matter where long is wider than int,
  // so that "99999999999" gives INT_MAX in both cases.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

LocaleNumInfo::LocaleNumInfo(const std::locale* locale,
                             const std::string& name) {
  if (locale != nullptr) {
    Read(*locale);
  } else {
    // The name counts only when no locale is given. std::locale throws std::runtime_error for a
    // name it does not know.
    const std::locale built(name.c_str());
    Read(built);
  }
}

void LocaleNumInfo::SetDefaults(int selector) {
  if (selector == kNumeric || selector == kBoth) {
    numeric.decimalPoint = '.';
    numeric.thousandsSep = ',';
    numeric.grouping = "3";
    trueName = "true";
    falseName = "false";
  }
  if (selector == kMonetary || selector == kBoth) {
    monetary.decimalPoint = '.';
    monetary.thousandsSep = ',';
    monetary.grouping = "3";
    positiveSign = "";
    negativeSign = "-";
  }
}

void LocaleNumInfo::Read(const std::locale& locale) {
  typedef std::numpunct<char> Numeric;
  typedef std::moneypunct<char, false> Monetary;
  if (!std::has_facet<Numeric>(locale)) {
    SetDefaults(kBoth);
    return;
  }
  // Each facet is read in its own try block, so a locale without the monetary facet still keeps
  // its own numeric values and takes defaults for the monetary half alone.
  try {
    const Numeric& facet = std::use_facet<Numeric>(locale);
    numeric.decimalPoint = facet.decimal_point();
    numeric.thousandsSep = facet.thousands_sep();
    numeric.grouping = facet.grouping();
    trueName = facet.truename();
    falseName = facet.falsename();
  } catch (const std::bad_cast&) {
    SetDefaults(kNumeric);
  }
  try {
    const Monetary& facet = std::use_facet<Monetary>(locale);
    monetary.decimalPoint = facet.decimal_point();
    monetary.thousandsSep = facet.thousands_sep();
    monetary.grouping = facet.grouping();
    positiveSign = facet.positive_sign();
    negativeSign = facet.negative_sign();
  } catch (const std::bad_cast&) {
    SetDefaults(kMonetary);
  }
}

namespace KvoUtils {

std::string FormatDouble(double value, int decimals, char ch) {
  // Not-a-number and values smaller than the smallest normal double are written as zero, negative
  // zero included. What then lies beyond DBL_MAX in the two tests below can only be an infinity.
  if (std::isnan(value) || std::fabs(value) < DBL_MIN) value = 0.0;
  if (value > DBL_MAX) {
    throw KvoExceptBaseArg(kValueTooLarge, Here(__LINE__), StrVector());
  }
  if (value < -DBL_MAX) {
    throw KvoExceptBaseArg(kValueTooSmall, Here(__LINE__), StrVector());
  }
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);

  // Significant digits: 15, or the asked places plus the integer digits
  // (summed in a wide type: no count of places wraps below the limit).
  int significant = kMaxSignificant;
  // With 2 decimals 1234.567 has 4 integer digits and needs 6 significant ones, which gives
  // "1234.57". With 1 decimal 1e14 has 15 integer digits, would need 16 and throws.
  if (decimals >= 0) {
    const std::string integerPart =
        KvoPrintf::Format("%.0f", std::floor(magnitude));
    const int integerDigits =
        magnitude < 1.0 ? 1 : static_cast<int>(integerPart.size());
    const long long wanted = static_cast<long long>(decimals) + integerDigits;
    if (wanted > kMaxSignificant) {
      throw KvoExceptBaseArg(kValueTooLarge, Here(__LINE__),
                             StrVector() << "Sz\xE1mjegyek/Korl\xE1t"
                                         << wanted << kMaxSignificant);
    }
    significant = static_cast<int>(wanted);
  }

  // A whole number asked for below 1: round, rather than cut the places.
  if (decimals == 0 && magnitude < 1.0) {
    // 0.5 itself goes up, away from zero like the halfway cases in RoundToDigits. -0.4 gives "0"
    // without a sign.
    if (magnitude < 0.5) return "0";
    return negative ? "-1" : "1";
  }

  std::string digits;
  long exponent = 0;
  RoundToDigits(magnitude, significant, digits, exponent);
  const long lastDigit = static_cast<long>(digits.size()) - 1;

  std::string text;
  // At least one zero follows the point: 0.00123 has exponent -3, so two zeros come before its
  // digits.
  if (exponent < -1) {
    text = "0";
    text += ch;
    text.append(static_cast<size_t>(-exponent - 1), '0');
    text += StripTrailingZeros(digits);
  } else if (exponent > lastDigit) {
    // The number is longer than its digits, so zeros fill the integer part: 1e20 with 15 digits
    // gets six of them. A carry can lead here too: 9.5 with 0 decimals arrives as "1" with
    // exponent 1 and becomes "10".
    text = digits;
    text.append(static_cast<size_t>(exponent - lastDigit), '0');
  } else {
    // Exponent -1 means no integer digits: 0.5 gets a "0" in front and all its digits go behind
    // the point.
    const size_t integerDigits = static_cast<size_t>(exponent + 1);
    text = integerDigits == 0 ? "0" : digits.substr(0, integerDigits);
    const std::string fraction = digits.substr(integerDigits);
    if (!fraction.empty()) {
      text += ch;
      text += StripTrailingZeros(fraction);
    }
  }
  // A whole value may arrive as "5.", its fraction being stripped to nothing. PadDecimals drops
  // the bare point, or fills it up when places are asked for.
  text = PadDecimals(text, decimals, ch);
  return negative ? "-" + text : text;
}

std::string FormatDouble(double value, int decimals, const std::locale* locale,
                         bool monetary) {
  return FormatDouble(value, decimals, DecimalPointOf(locale, monetary));
}

std::string FormatDouble(double value, int decimals) {
  return FormatDouble(value, decimals, DecimalPointOf(nullptr, false));
}

std::string PadDecimals(const std::string& text, int decimals, char ch) {
  std::string result = text;
  const size_t point = result.find(ch);
  // Places are added but never cut for a positive count: with 2 decimals "1.5" becomes "1.50" and
  // "1.239" stays as it is. Zero cuts the point and what follows without rounding, so round
  // beforehand. A negative count only removes a trailing point.
  if (decimals > 0) {
    size_t places = 0;
    if (point == std::string::npos) {
      result += ch;
    } else {
      places = result.size() - point - 1;
    }
    if (places < static_cast<size_t>(decimals)) {
      result.append(static_cast<size_t>(decimals) - places, '0');
    }
  } else if (decimals == 0) {
    if (point != std::string::npos) result.erase(point);
  } else if (!result.empty() && result.back() == ch) {
    result.pop_back();
  }
  return result;
}

std::string PadDecimals(const std::string& text, int decimals,
                        const std::locale* locale, bool monetary) {
  return PadDecimals(text, decimals, DecimalPointOf(locale, monetary));
}

std::string PadDecimals(const std::string& text, int decimals) {
  // Takes the monetary decimal point of the global locale, while FormatDouble without a locale
  // takes the numeric one.
  return PadDecimals(text, decimals, DecimalPointOf(nullptr, true));
}

std::string ToFixed(const std::string& text, char ch,
                    const std::locale* locale) {
  const size_t e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  const std::string exponentText = text.substr(e + 1);
  const bool signedExponent = exponentText.size() >= 2 &&
                              KvoUtils::IsPunct(exponentText, 0, 1, locale) &&
                              KvoUtils::IsDigits(exponentText, 1,
                                                 std::string::npos, locale);
  if (!signedExponent &&
      !KvoUtils::IsDigits(exponentText, 0, std::string::npos, locale)) {
    throw KvoExceptBaseArg(kInvalidParameter, Here(__LINE__), StrVector(text));
  }
  // Wide and clamped, so that no exponent text overflows below.
  long long exponent = std::strtoll(exponentText.c_str(), nullptr, 10);
  // LLONG_MIN has no positive counterpart, and the exponent is negated further down.
  if (exponent < -LLONG_MAX) exponent = -LLONG_MAX;

  std::string mantissa = text.substr(0, e);
  std::string sign;
  // The minus is set aside so that it ends up before the zeros put in front of the digits: "-5e-3"
  // becomes "-0.005".
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  if (exponent == 0) return sign + mantissa;

  const size_t point = mantissa.find(ch);
  const std::string lead = mantissa.substr(0, point);
  const std::string fraction =
      point == std::string::npos ? std::string() : mantissa.substr(point + 1);
  std::string result = sign;
  if (exponent < 0) {
    result += '0';
    result += ch;
    // Counts on a mantissa with one digit before the point: "1.5e-3" gets two zeros, then "15",
    // and becomes "0.0015".
    AppendZeros(result, -exponent - 1);
    result += lead + fraction;
  } else if (point == std::string::npos) {
    result += mantissa;
    AppendZeros(result, exponent);
  } else {
    const long long places = static_cast<long long>(fraction.size());
    result += lead;
    // The point moves right by the exponent. "1.25e1" keeps one place and becomes "12.5"; "1.25e4"
    // uses up both places and gets two zeros, "12500".
    if (exponent < places) {
      result += fraction.substr(0, static_cast<size_t>(exponent));
      result += ch;
      result += fraction.substr(static_cast<size_t>(exponent));
    } else {
      result += fraction;
      AppendZeros(result, exponent - places);
    }
  }
  return result;
}

std::string ToFixed(const std::string& text, const std::locale* locale,
                    bool monetary) {
  // The locale supplies only the decimal point here; the digit tests get a null locale. The
  // matching ToScientific overload does the same.
  return ToFixed(text, DecimalPointOf(locale, monetary), nullptr);
}

std::string ToScientific(const std::string& text, char ch,
                         const std::locale* locale) {
  if (text.find_first_of("eE") != std::string::npos) return text;

  const size_t point = text.find(ch);
  bool valid;
  if (point == std::string::npos) {
    valid = KvoUtils::IsDigits(text, 0, std::string::npos, locale);
  } else {
    valid = KvoUtils::IsDigits(text, 0, point, locale) &&
            KvoUtils::IsDigits(text, point + 1, std::string::npos, locale);
  }
  if (!valid) {
    throw KvoExceptBaseArg(kInvalidParameter, Here(__LINE__), StrVector(text));
  }

  // The first character that is neither 0 nor the point becomes the digit before the new point;
  // the exponent follows from its distance to the old point.
  size_t first = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '0' && text[i] != ch) {
      first = i;
      break;
    }
  }
  if (first == std::string::npos) return "0.0e+0";

  const int f = static_cast<int>(first);
  if (point == std::string::npos) {
    const std::string rest = StripTrailingZeros(text.substr(first + 1));
    // Without a point the exponent is the number of characters after the first nonzero digit:
    // "1200" gives "1.2e+3".
    const int exponent = static_cast<int>(text.size()) - 1 - f;
    return KvoPrintf::Format("%c.%se%+d", text[first], rest.c_str(), exponent);
  }
  const int p = static_cast<int>(point);
  // The first nonzero digit stands before the point, and the digit itself is not counted: "12.5"
  // has p = 2 and f = 0, so the exponent is 1 and the text "1.25e+1".
  if (p > f) {
    const std::string between = text.substr(first + 1, point - first - 1);
    const std::string after = text.substr(point + 1);
    return KvoPrintf::Format("%c%c%s%se%+d", text[first], ch, between.c_str(),
                             after.c_str(), p - f - 1);
  }
  // The digit stands behind the point, so the plain difference is the exponent: "0.0052" has p = 1
  // and f = 4 and gives "5.2e-3".
  const std::string after = text.substr(first + 1);
  return KvoPrintf::Format("%c%c%se%+d", text[first], ch, after.c_str(), p - f);
}

std::string ToScientific(const std::string& text, const std::locale* locale,
                         bool monetary) {
  return ToScientific(text, DecimalPointOf(locale, monetary), nullptr);
}

double StrToDouble(const std::string& text, const std::string& decimalText) {
  // With "," as decimal text "1,5" is read as 1.5. A "." already in the text counts as a decimal
  // point as well.
  const std::string normalized =
      decimalText.empty() ? text : KvoUtils::ReplaceAll(text, decimalText, ".");
  // Take only the part that atof reads: white space, sign, digits, an
  // optional fraction and exponent (no hexadecimal, no inf or nan words).
  size_t i = 0;
  const size_t n = normalized.size();
  while (i < n && std::isspace(static_cast<unsigned char>(normalized[i]))) ++i;
  const size_t start = i;
  if (i < n && (normalized[i] == '+' || normalized[i] == '-')) ++i;
  // Digits on both sides of the point count together, so ".5" and "5." are numbers, while a lone
  // sign or point gives 0.0.
  size_t mantissaDigits = 0;
  while (i < n && IsDigitChar(normalized[i])) ++i, ++mantissaDigits;
  if (i < n && normalized[i] == '.') {
    ++i;
    while (i < n && IsDigitChar(normalized[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0.0;
  if (i < n && (normalized[i] == 'e' || normalized[i] == 'E')) {
    // A second index looks ahead, and the exponent is taken only when a digit follows: "2e+" is
    // read as 2.
    size_t j = i + 1;
    if (j < n && (normalized[j] == '+' || normalized[j] == '-')) ++j;
    if (j < n && IsDigitChar(normalized[j])) {
      while (j < n && IsDigitChar(normalized[j])) ++j;
      i = j;
    }
  }
  const std::string number = normalized.substr(start, i - start);
  return std::strtod(number.c_str(), nullptr);
}

double StrToDouble(const std::string& text, const char* decimalText) {
  return StrToDouble(text,
                     std::string(decimalText != nullptr ? decimalText : ""));
}

double StrToDouble(const std::string& text, const std::locale* locale,
                   bool monetary) {
  return StrToDouble(text,
                     std::string(1, DecimalPointOf(locale, monetary)));
}

double StrToDouble(const std::string& text, bool monetary) {
  // Three arguments select the locale overload, where the null pointer means the global locale.
  return StrToDouble(text, nullptr, monetary);
}

std::string ToStr(int value, unsigned short radix) {
  return SignedToStr<int, unsigned int>(value, radix);
}

std::string ToStr(unsigned int value, unsigned short radix) {
  return UnsignedToStr(value, radix);
}

std::string ToStr(long value, unsigned short radix) {
  return SignedToStr<long, unsigned long>(value, radix);
}

std::string ToStr(unsigned long value, unsigned short radix) {
  return UnsignedToStr(value, radix);
}

std::string ToStr(long long value, unsigned short radix) {
  return SignedToStr<long long, unsigned long long>(value, radix);
}

std::string ToStr(unsigned long long value, unsigned short radix) {
  return UnsignedToStr(value, radix);
}

int atoh(const std::string& text) { return ParseRadix(text, 16); }

int atoo(const std::string& text) { return ParseRadix(text, 8); }

int atoi(const std::string& text) { return ParseDecimal(text); }

// Clamped to the range of int like atoi: "3000000000" gives INT_MAX even where long is wider.
int atol(const std::string& text) { return ParseDecimal(text); }

}  // namespace KvoUtils
