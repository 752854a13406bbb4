// Field values of a DbDesc as text, by the field's Raima type letter.
#include "DbDesc.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "DbDescError.h"
#include "KvoUtilsNumber.h"
#include "KvoUtilsText.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/DbDesc";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// Copies the bytes instead of casting the pointer, because a field may start at an offset that is
// not aligned for T, and reading it through a T pointer would then be undefined. T must be
// trivially copyable.
template <typename T>
T Load(const void* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The counterpart of Load, with the same freedom from alignment. It writes sizeof(T) bytes, so T
// must match the width of the field: a 32-bit value stored in a short field would overwrite the
// next one.
template <typename T>
void Store(void* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

// Leading white space, an optional sign, then decimal digits up to the first
// other character; no digits give 0. A field whose text form is unsigned
// ('d', unsigned 'l') takes the texts up to 4294967295 as the value's 32
// bits, so that the text it reads back as writes the same value again;
// values beyond the 32-bit range are clamped to it.
std::int32_t ParseDecimal(const std::string& text, bool unsignedForm) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps the long long from overflowing on long digit strings, and the exact
    // value no longer matters since it will be clamped. For "99999999999" the loop ends after ten
    // digits with 9999999999.
    if (value > static_cast<long long>(UINT32_MAX)) break;
  }
  // A negative text has its lower limit at INT32_MIN in both forms. In an unsigned field "-5" is
  // stored as the bits of -5, which read back as 4294967291.
  if (negative) {
    value = -value;
    return value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
  }
  if (!unsignedForm) return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
  // "3000000000" passes through as 32 bits and comes out as -1294967296; FieldToText loads the
  // same bits as unsigned and shows 3000000000 again. "5000000000" is clamped to 4294967295.
  const long long bits = value > static_cast<long long>(UINT32_MAX) ? UINT32_MAX : value;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// Whether a parsed value stays finite in a field of type 'F' (double) or
// 'f' (float). The parse itself gives infinity for a text beyond the double
// range; a float takes what rounds to FLT_MAX at most, that is magnitudes
// below FLT_MAX plus half of its last unit (2^128 - 2^103).
bool FitsFloatingField(double value, char type) {
  // Refuses NaN as well as the infinities.
  if (!std::isfinite(value)) return false;
  if (type == 'F') return true;
  // The limit is exact in a double. The comparison is strict because the limit itself lies halfway
  // and would round up to infinity as a float.
  const double floatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  return std::fabs(value) < floatOverflow;
}

// Takes upper-case digits only, so the caller converts the text first; -1 marks any other
// character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Gives the text of the field whose bytes start at fieldBytes. The output is cleared first, so a
// type without a text form returns false with an empty text. An unknown field id does not return
// false: GetFieldEntry throws 2003.
bool DbDesc::FieldToText(const void* fieldBytes, std::string& out, int fieldId) const {
  out.clear();
  const DbdFieldEntry entry = dict_->GetFieldEntry(fieldId);
  const bool isUnsigned = (entry.flags & kDbdUnsignedFlag) != 0;
  switch (entry.type) {
    case 'F':
      out = KvoUtils::FormatDouble(Load<double>(fieldBytes), -1);
      return true;
    case 'f':
      out = KvoUtils::FormatDouble(static_cast<double>(Load<float>(fieldBytes)), -1);
      return true;
    case 'c': {
      const char* bytes = static_cast<const char*>(fieldBytes);
      // A single character is a value, not a string. A zero byte gives empty text in a signed
      // field, but a text of one NUL character in an unsigned one.
      if (entry.length == 1) {
        if (bytes[0] != '\0' || isUnsigned) out.assign(1, bytes[0]);
      } else if (entry.length > 1) {
        // The stored text may fill the field with no terminator, so the search is bounded by the
        // field length. In a field of 4, the bytes A, B, NUL, C give "AB".
        const void* end = std::memchr(bytes, '\0', entry.length);
        out.assign(bytes, end ? static_cast<const char*>(end) - bytes : entry.length);
      }
      return true;
    }
    // This type is shown unsigned whatever its flag says; TextToField parses it the same way, and
    // the two must stay in step.
    case 'd':
      out = KvoUtils::ToStr(Load<std::uint32_t>(fieldBytes), 10);
      return true;
    case 'i':
      out = KvoUtils::ToStr(Load<std::int32_t>(fieldBytes), 10);
      return true;
    case 'l':
      out = isUnsigned ? KvoUtils::ToStr(Load<std::uint32_t>(fieldBytes), 10)
                       : KvoUtils::ToStr(Load<std::int32_t>(fieldBytes), 10);
      return true;
    // The 16 bits are widened according to the flag: 0xFFFF reads as 65535 in an unsigned field
    // and as -1 in a signed one.
    case 's':
      out = isUnsigned ? KvoUtils::ToStr(static_cast<std::uint32_t>(Load<std::uint16_t>(fieldBytes)), 10)
                       : KvoUtils::ToStr(static_cast<std::int32_t>(Load<std::int16_t>(fieldBytes)), 10);
      return true;
    default:
      return false;
  }
}

// The reverse of FieldToText. Checks come before the write in each case, so a refused text leaves
// the field bytes as they were. A value that does not fit throws 2040 with the table and field
// names; a type without a text form returns false.
bool DbDesc::TextToField(void* fieldBytes, const std::string& text, int fieldId) const {
  const DbdFieldEntry entry = dict_->GetFieldEntry(fieldId);
  switch (entry.type) {
    case 'F':
    case 'f': {
      const double value = KvoUtils::StrToDouble(text, true);
      // Must come before the cast to float below, since converting a double outside the float
      // range is undefined.
      if (!FitsFloatingField(value, entry.type)) {
        std::string table;
        const std::string field = dict_->GetFieldName(fieldId, &table);
        throw DbDescError(2040, Here(__LINE__), StrVector() << table << field);
      }
      if (entry.type == 'F') {
        Store(fieldBytes, value);
      } else {
        Store(fieldBytes, static_cast<float>(value));
      }
      return true;
    }
    case 'c': {
      std::string table;
      if (entry.length == 1) {
        char value;
        try {
          // ParseCharText does not know which field it works for, so its 2004 is caught and thrown
          // again with the table and field names.
          value = ParseCharText(text);
        } catch (const DbDescError& e) {
          if (e.GetCode() != 2004) throw;
          const std::string field = dict_->GetFieldName(fieldId, &table);
          throw DbDescError(2004, Here(__LINE__), StrVector() << table << field);
        }
        *static_cast<char*>(fieldBytes) = value;
        return true;
      }
      // One byte is kept for the terminator: a field of length 10 takes 9 characters, and a longer
      // text is refused rather than cut.
      if (entry.length < 1 || text.size() > static_cast<std::size_t>(entry.length - 1)) {
        const std::string field = dict_->GetFieldName(fieldId, &table);
        throw DbDescError(2040, Here(__LINE__), StrVector() << table << field);
      }
      // Copies the terminator too. Bytes of the field behind it keep their old contents.
      std::memcpy(fieldBytes, text.c_str(), text.size() + 1);
      return true;
    }
    case 'd':
      Store(fieldBytes, ParseDecimal(text, true));
      return true;
    case 'l':
      Store(fieldBytes, ParseDecimal(text, (entry.flags & kDbdUnsignedFlag) != 0));
      return true;
    case 'i':
      Store(fieldBytes, ParseDecimal(text, false));
      return true;
    case 's': {
      // A value beyond the 16 bits is refused, not cut to them. An unsigned
      // field also takes a negative short as its bits, as SetShort and
      // SetRaw write them.
      const std::int32_t value = ParseDecimal(text, false);
      // In an unsigned field "65535" and "-1" both store 0xFFFF, while "65536" is refused. Texts
      // that ParseDecimal clamped to 32 bits are still outside this range, so they are refused
      // too.
      const std::int32_t top = (entry.flags & kDbdUnsignedFlag) != 0 ? UINT16_MAX : INT16_MAX;
      if (value < INT16_MIN || value > top) {
        std::string table;
        const std::string field = dict_->GetFieldName(fieldId, &table);
        throw DbDescError(2040, Here(__LINE__), StrVector() << table << field);
      }
      Store(fieldBytes, static_cast<std::int16_t>(value));
      return true;
    }
    default:
      return false;
  }
}

std::string DbDesc::GetFieldStr(int fieldId) const {
  // A field id is record index * 1000 + position, so 3007 is position 7 of record 3. The sign is
  // tested separately because -5 / 1000 is 0 and would otherwise pass for the first record.
  const char* buffer = RecordBuffer(fieldId / 1000);
  if (!buffer || fieldId < 0) throw DbDescError(2003, Here(__LINE__), StrVector());
  RequireCurrentLayout(fieldId / 1000, __LINE__, fieldId);
  const FieldPlace place = PlaceOf(fieldId, __LINE__);
  std::string text;
  // Compound keys and groups are not converted, and the caller gets empty text for them.
  if (place.entry.type != kDbdCompoundKeyType && place.entry.type != kDbdGroupType)
    FieldToText(buffer + place.offset, text, fieldId);
  return text;
}

std::string DbDesc::GetFieldStr(const std::string& table, const std::string& field) const {
  return GetFieldStr(RequireFieldId(table, field, Here(__LINE__)));
}

bool DbDesc::SetFieldStr(const std::string& text, int fieldId) {
  char* buffer = RecordBuffer(fieldId / 1000);
  // Where GetFieldStr throws 2003 for a missing buffer or a negative id, the setter answers false,
  // so callers have to look at the result.
  if (!buffer || fieldId < 0) return false;
  RequireCurrentLayout(fieldId / 1000, __LINE__, fieldId);
  const FieldPlace place = PlaceOf(fieldId, __LINE__);
  if (place.entry.type == kDbdCompoundKeyType || place.entry.type == kDbdGroupType) return false;
  return TextToField(buffer + place.offset, text, fieldId);
}

bool DbDesc::SetFieldStr(const std::string& text, const std::string& table,
                         const std::string& field) {
  return SetFieldStr(text, RequireFieldId(table, field, Here(__LINE__)));
}

void DbDesc::GetFieldStrs(const std::string& table, const StrVector& fields,
                          StrVector& out) const {
  // The list of fields and the output must be different vectors, since clearing one would empty
  // the other. If a field throws, the output holds the texts read before it.
  out.clear();
  for (const std::string& field : fields) out.push_back(GetFieldStr(table, field));
}

// Two digits always follow the prefix, so 10 gives "0x0A", a form that ParseCharText reads back as
// the same byte.
std::string DbDesc::ByteToHexText(unsigned char value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  text += kDigits[value >> 4];
  text += kDigits[value & 0x0F];
  return text;
}

// One character stands for itself, so "7" is the character 7 and not the value 7. Two hex digits,
// with or without the prefix 0x, give a byte: "0x41" and "41" both give 4 * 16 + 1 = 65, the
// letter A. Empty text gives the zero byte, and other texts throw 2004.
char DbDesc::ParseCharText(const std::string& text) {
  if (text.empty()) return '\0';
  if (text.size() == 1) return text[0];
  std::string upper = KvoUtils::ToUpper(text);
  if (upper.size() == 4) {
    if (upper[0] != '0' || upper[1] != 'X') throw DbDescError(2004, Here(__LINE__), StrVector());
    upper = upper.substr(2);
  }
  if (upper.size() == 2) {
    const int high = HexDigit(upper[0]);
    const int low = HexDigit(upper[1]);
    if (high >= 0 && low >= 0) return static_cast<char>(high * 16 + low);
  }
  throw DbDescError(2004, Here(__LINE__), StrVector());
}
