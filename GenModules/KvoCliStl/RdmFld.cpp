/*
 * Gives typed access to one table field whose value travels as text. An attached field fetches its
 * text from the description on each read and writes it back there, so `value` is merely the latest
 * copy; a detached field has `value` as its sole storage. The As functions check the field type,
 * call Refresh and convert the text, while the Set functions format their argument and pass it to
 * Write. Writing changes the field's text and does not call ModRec; that is left to Update, which
 * detached fields may not use.
 */
#include "kvoclistl/rdmfld.h"

#include <cstdint>
#include <cstring>

#include "DbDesc.h"
#include "RdmTable.h"
#include "KvoUtilsNumber.h"

namespace {

const char* const kModule = "GenModules/KvoCliStl/RdmFld";

// Decimal integer of a text: white space, an optional sign, then digits up to
// the first other character, accumulated in wrapping 32-bit arithmetic.
std::uint32_t ParseDecimalBits(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t bits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Unsigned arithmetic wraps without undefined behaviour: "4294967295" fills all 32 bits, which
    // AsLong then reads as -1.
    bits = bits * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Negating in unsigned form also covers the lowest value: "-5" gives 4294967291, which becomes
  // -5 again when cast to a signed 32-bit number.
  return negative ? 0u - bits : bits;
}

long FirstCharCode(const std::string& text) {
  // The signed char cast gives the same code whether plain char is signed or not: byte 0xE9 yields
  // -23.
  return text.empty() ? 0L : static_cast<long>(static_cast<signed char>(text[0]));
}

}  // namespace

// Detached, because Refresh and Write would otherwise use the null description.
RdmFld::RdmFld()
    : compareField(nullptr),
      desc(nullptr),
      fieldId(-1),
      entry(),
      value(),
      detached(true),
      sqlInfo() {}

// Describes a field without any description behind it, so it is detached and its value starts
// empty. The length argument counts for type 'c' alone; the other types have fixed lengths.
RdmFld::RdmFld(const std::string& table, const std::string& field, char type, int length,
               bool isUnsigned)
    : compareField(nullptr),
      desc(nullptr),
      tableName(table),
      fieldName(field),
      fieldId(-1),
      entry(),
      value(),
      detached(true),
      sqlInfo() {
  entry.type = type;
  switch (type) {
    case 'F':
      entry.length = 8;
      break;
    case 'd':
    case 'f':
    case 'i':
    case 'l':
      entry.length = 4;
      break;
    case 's':
      entry.length = 2;
      break;
    case 'c':
      // The length is kept in 16 bits, so a value such as 65536, whose low 16 bits are zero, is
      // refused just like 0.
      if ((length & 0xFFFF) == 0) {
        throw Error(2006, __LINE__);
      }
      entry.length = static_cast<std::int16_t>(length);
      break;
    default:
      throw Error(2006, __LINE__);
  }
  if (isUnsigned) {
    entry.flags = 4;
  }
}

RdmFld::RdmFld(DbDesc* description, const std::string& table, const std::string& field,
               bool isDetached)
    : compareField(nullptr),
      desc(description),
      tableName(table),
      fieldName(field),
      fieldId(-1),
      entry(),
      value(),
      detached(isDetached),
      sqlInfo() {
  // A null description leaves the id at -1 and so ends in the same 2003 as a field that is not
  // found.
  if (desc != nullptr) {
    fieldId = desc->GetFieldId(table, field);
  }
  if (fieldId == -1) {
    throw Error(2003, __LINE__);
  }
  entry = desc->GetFieldEntry(fieldId);
  sqlInfo = desc->GetSqlInfo(fieldId);
}

RdmFld::RdmFld(RdmTable& table, const std::string& field, bool isDetached)
    : RdmFld(table.GetDesc(), table.GetName(), field, isDetached) {}

// compareField is owned and deleted by each object, so the copy starts without one; sharing the
// pointer would delete it twice.
RdmFld::RdmFld(const RdmFld& other)
    : compareField(nullptr),
      desc(other.desc),
      tableName(other.tableName),
      fieldName(other.fieldName),
      fieldId(other.fieldId),
      entry(other.entry),
      value(other.value),
      detached(other.detached),
      sqlInfo(other.sqlInfo) {}

RdmFld& RdmFld::operator=(const RdmFld& other) {
  // Done ahead of the self-assignment test, so even assigning a field to itself discards its
  // compareField.
  delete compareField;
  compareField = nullptr;
  if (this != &other) {
    desc = other.desc;
    tableName = other.tableName;
    fieldName = other.fieldName;
    fieldId = other.fieldId;
    entry = other.entry;
    sqlInfo = other.sqlInfo;
    detached = other.detached;
    value = other.value;
  }
  return *this;
}

RdmFld::~RdmFld() { delete compareField; }

DbDescError RdmFld::Error(int code, int line) const {
  return DbDescError(code, KvoExceptLocation(kModule, "NULL", line),
                     StrVector() << tableName << fieldName);
}

// The reference returned is to `value` itself, so the next refresh or write changes the text
// behind it.
const std::string& RdmFld::Refresh() const {
  if (!detached) {
    value = desc->GetFieldStr(fieldId);
  }
  return value;
}

// A 'c' field of length 1 passes and is read as a character code, not as digits; longer 'c' fields
// raise 2006.
void RdmFld::CheckNumeric() const {
  if (entry.type == 'g' || entry.type == 'k' || (entry.type == 'c' && entry.length > 1)) {
    throw Error(2006, __LINE__);
  }
}

void RdmFld::CheckText() const {
  if (entry.type == 'g' || entry.type == 'k') {
    throw Error(2006, __LINE__);
  }
}

long RdmFld::AsLong() const {
  CheckNumeric();
  const std::string& text = Refresh();
  if (entry.type == 'c') {
    return FirstCharCode(text);
  }
  // Going through 32 bits gives the same signed result on platforms where long has 64 bits.
  return static_cast<long>(static_cast<std::int32_t>(ParseDecimalBits(text)));
}

int RdmFld::AsInt() const { return static_cast<int>(AsLong()); }

short RdmFld::AsShort() const {
  CheckNumeric();
  const std::string& text = Refresh();
  if (entry.type == 'c') {
    return static_cast<short>(FirstCharCode(text));
  }
  // Keeps the low 16 bits: "70000" gives 4464, and "40000" gives -25536, which AsUShort turns back
  // into 40000.
  return static_cast<short>(static_cast<std::uint16_t>(ParseDecimalBits(text) & 0xFFFFu));
}

float RdmFld::AsFloat() const { return static_cast<float>(AsDouble()); }

double RdmFld::AsDouble() const {
  CheckNumeric();
  const std::string& text = Refresh();
  if (entry.type == 'c') {
    return static_cast<double>(FirstCharCode(text));
  }
  return KvoUtils::StrToDouble(text, true);
}

// Numeric fields are allowed too and give the first character of their text, so a field holding
// "42" answers '4', not the character with code 42.
char RdmFld::AsChar() const {
  CheckText();
  const std::string& text = Refresh();
  return text.empty() ? '\0' : text[0];
}

unsigned long RdmFld::AsULong() const { return static_cast<unsigned long>(AsLong()); }
// Text "3000000000" wraps to -1294967296 in AsLong, and the cast here brings back 3000000000.
unsigned int RdmFld::AsUInt() const { return static_cast<unsigned int>(AsInt()); }
unsigned short RdmFld::AsUShort() const { return static_cast<unsigned short>(AsShort()); }
unsigned char RdmFld::AsUChar() const { return static_cast<unsigned char>(AsChar()); }

// The pointer leads into `value` and lasts until the field is next read while attached, written,
// assigned or destroyed; AsString gives a copy to keep.
const char* RdmFld::AsCStr() const {
  CheckText();
  return Refresh().c_str();
}

std::string RdmFld::AsString() const {
  CheckText();
  return Refresh();
}

// The description is written first, so if that throws, `value` keeps its former text.
void RdmFld::Write(const std::string& text) {
  if (!detached) {
    desc->SetFieldStr(text, fieldId);
  }
  value = text;
}

RdmFld& RdmFld::SetLong(long number) {
  Write(KvoUtils::ToStr(number, 10));
  return *this;
}

RdmFld& RdmFld::SetInt(int number) {
  Write(KvoUtils::ToStr(number, 10));
  return *this;
}

RdmFld& RdmFld::SetShort(short number) {
  Write(KvoUtils::ToStr(static_cast<int>(number), 10));
  return *this;
}

RdmFld& RdmFld::SetFloat(float number) {
  Write(KvoUtils::FormatDouble(static_cast<double>(number), -1));
  return *this;
}

RdmFld& RdmFld::SetDouble(double number) {
  Write(KvoUtils::FormatDouble(number, -1));
  return *this;
}

RdmFld& RdmFld::SetCStr(const char* text) {
  Write(text != nullptr ? std::string(text) : std::string());
  return *this;
}

RdmFld& RdmFld::SetString(const std::string& text) {
  Write(text);
  return *this;
}

RdmFld& RdmFld::SetChar(char character) {
  // A NUL is stored as empty text, which AsChar turns back into '\0'.
  Write(character == '\0' ? std::string() : std::string(1, character));
  return *this;
}

// The caller must supply as many bytes as the type takes: 8 for 'F', 4 for 'f', 'd', 'l' and 'i',
// 2 for 's'. They are copied out with memcpy, so the pointer need not be aligned.
RdmFld& RdmFld::SetRaw(const void* bytes) {
  const bool isUnsigned = IsUnsignedField();
  switch (entry.type) {
    case 'F': {
      double number;
      std::memcpy(&number, bytes, sizeof number);
      return SetDouble(number);
    }
    case 'f': {
      float number;
      std::memcpy(&number, bytes, sizeof number);
      return SetFloat(number);
    }
    case 'd':
    case 'l': {
      // Exactly four bytes are read, not sizeof(long), which is 8 on some platforms.
      std::int32_t number;
      std::memcpy(&number, bytes, sizeof number);
      return SetLong(static_cast<long>(number));
    }
    case 'i': {
      std::int32_t number;
      std::memcpy(&number, bytes, sizeof number);
      return SetInt(static_cast<int>(number));
    }
    case 's': {
      std::int16_t number;
      std::memcpy(&number, bytes, sizeof number);
      return SetShort(static_cast<short>(number));
    }
    case 'c':
      // Unsigned 'c' fields are not converted from raw bytes; they leave the switch and raise
      // 2006.
      if (!isUnsigned) {
        if (entry.length < 2) {
          return SetChar(*static_cast<const char*>(bytes));
        }
        {
          // The text ends at its NUL, and never past the field's own bytes.
          const char* text = static_cast<const char*>(bytes);
          const void* end = std::memchr(text, '\0', static_cast<std::size_t>(entry.length));
          const std::size_t size = end != nullptr ? static_cast<const char*>(end) - text
                                                  : static_cast<std::size_t>(entry.length);
          return SetString(std::string(text, size));
        }
      }
      break;
    default:
      break;
  }
  throw Error(2006, __LINE__);
}

bool RdmFld::Update() {
  if (detached) {
    throw Error(2010, __LINE__);
  }
  return desc->ModRec(tableName, false);
}

const char* RdmFld::GetDbName() const {
  // A detached field answers an empty name even when it has a description, so its full name begins
  // with a dot.
  if (detached || desc == nullptr) {
    return "";
  }
  return desc->GetDbName();
}

std::string RdmFld::GetFullName() const {
  return std::string(GetDbName()) + "." + tableName + "." + fieldName;
}

DbdFieldEntry& RdmFld::GetFieldEntry(DbdFieldEntry& out) const {
  out = entry;
  return out;
}

bool RdmFld::HasNoCurrentRecord() const {
  // Without an attached description there is no list position to ask for, so the answer is false,
  // not an error.
  if (detached || desc == nullptr) {
    return false;
  }
  return desc->GetListPos(tableName) == -1;
}

int RdmFld::GetSize() const { return sqlInfo.length > 0 ? sqlInfo.length : entry.length; }

// A positive SQL length decides the width alone. Otherwise the SQL type picks a group of widths,
// and a field type that does not fit its group raises 2022.
int RdmFld::GetDisplayWidth() const {
  if (sqlInfo.length > 0) {
    return sqlInfo.length;
  }
  if (sqlInfo.length < 0) {
    throw DbDescError(2040, KvoExceptLocation(kModule, "NULL", __LINE__), StrVector());
  }
  const char type = entry.type;
  const int length = entry.length;
  const bool isUnsigned = IsUnsignedField();
  // Built once for all the throws below, so they all report this line.
  const DbDescError badType(2022, KvoExceptLocation(kModule, "NULL", __LINE__), StrVector());
  switch (sqlInfo.sqlType) {
    case 1:
      if (type == 'c' && length > 1) {
        // A signed 'c' field gives up one byte for the NUL: length 10 shows 9 characters, while an
        // unsigned one shows all 10.
        return isUnsigned ? length : length - 1;
      }
      throw badType;
    case 2:
      if (type == 'F') {
        return 16;
      }
      if (type == 'f') {
        return 7;
      }
      // SQL type 2 has its own widths for 'F' and 'f' alone; its other field types use those of
      // type 8.
      [[fallthrough]];
    case 8:
      if (type == 'c' && length == 1) {
        return 5;
      }
      if (type == 'i' || type == 'l') {
        return 12;
      }
      if (type == 's') {
        return 7;
      }
      throw badType;
    case 4:
      return 0;
    case 16:
      if (type == 'l') {
        return 8;
      }
      throw badType;
    case 32:
      if (type == 'F') {
        return 14;
      }
      throw badType;
    // Other SQL types never raise here; a field type not listed gets width 0.
    default:
      switch (type) {
        case 'F':
          return 15;
        case 'c':
          return (isUnsigned || length < 2) ? length : length - 1;
        case 'f':
          return 6;
        case 'i':
        case 'l':
          return 12;
        case 's':
          return 7;
        default:
          return 0;
      }
  }
}

int RdmFld::GetDecimals() const {
  // Leaving early means that a field without a precision answers 0 whatever its type, and the type
  // check below is not reached.
  if (sqlInfo.precision <= 0) {
    return 0;
  }
  if (sqlInfo.sqlType == 0 || sqlInfo.sqlType == 2) {
    if (entry.type == 'F' || entry.type == 'f') {
      return sqlInfo.precision;
    }
    throw DbDescError(2022, KvoExceptLocation(kModule, "NULL", __LINE__), StrVector());
  }
  return 0;
}
