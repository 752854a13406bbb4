#ifndef KVOCLISTL_RDMFLD_H_
#define KVOCLISTL_RDMFLD_H_

// Field object of the database client library: one field of one table,
// read and written as a number, a character or a text.

#include <cstring>
#include <string>

#include "DbDescError.h"
#include "DbdImage.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

class DbDesc;
class RdmTable;

// One field of a table of a DbDesc. A bound field reads its value from the
// description's record buffer on every read and writes through to it; a
// detached field keeps its value only in its own cached text. The value always
// travels as text; the bytes in the record buffer are the description's
// business (DbDesc::GetFieldStr / SetFieldStr). Comparisons follow this
// field's type letter and change only the private scratch field, so they
// work on fields held as const.
class RdmFld {
 public:
  RdmFld();
  // A detached field of the given type ('F', 'f', 'd', 'i', 'l', 's' or 'c').
  RdmFld(const std::string& table, const std::string& field, char type, int length,
         bool isUnsigned);
  // A field of the table of `desc`; 2003 when the dictionary does not know it.
  RdmFld(DbDesc* desc, const std::string& table, const std::string& field, bool detached);
  // The same for a field of the table object's table and description.
  RdmFld(RdmTable& table, const std::string& field, bool detached);
  RdmFld(const RdmFld& other);
  RdmFld& operator=(const RdmFld& other);
  ~RdmFld();

  // Reading: refreshes the cached text of a bound field first.
  long AsLong() const;
  int AsInt() const;
  short AsShort() const;
  float AsFloat() const;
  double AsDouble() const;
  char AsChar() const;
  unsigned long AsULong() const;
  unsigned int AsUInt() const;
  unsigned short AsUShort() const;
  unsigned char AsUChar() const;
  const char* AsCStr() const;
  std::string AsString() const;

  // Writing: into the record buffer of a bound field and into the cache. A
  // value that the description refuses (DbDesc::SetFieldStr: a text too long,
  // a number infinite in a floating-point field) raises and leaves both as
  // they were.
  RdmFld& SetLong(long value);
  RdmFld& SetInt(int value);
  RdmFld& SetShort(short value);
  RdmFld& SetFloat(float value);
  RdmFld& SetDouble(double value);
  RdmFld& SetCStr(const char* text);
  RdmFld& SetString(const std::string& text);
  RdmFld& SetChar(char value);
  RdmFld& SetRaw(const void* bytes);
  RdmFld& operator=(long value) { return SetLong(value); }
  RdmFld& operator=(int value) { return SetInt(value); }
  RdmFld& operator=(short value) { return SetShort(value); }
  RdmFld& operator=(char value) { return SetChar(value); }

  // Writes the table's record buffer back to the server (DbDesc::ModRec).
  bool Update();

  void SetDetached() { detached = true; }
  bool IsDetached() const { return detached; }

  DbDesc* GetDesc() const { return desc; }
  const char* GetName() const { return fieldName.c_str(); }
  const char* GetTableName() const { return tableName.c_str(); }
  const char* GetDbName() const;
  std::string GetFullName() const;
  int GetFieldId() const { return fieldId; }
  DbdFieldEntry& GetFieldEntry(DbdFieldEntry& out) const;
  bool HasNoCurrentRecord() const;
  int GetSize() const;
  int GetDisplayWidth() const;
  int GetDecimals() const;

  bool operator==(char other) const { return CompareWithChar(other) == 0; }
  bool operator==(const std::string& other) const { return CompareWithText(other) == 0; }
  bool operator==(const RdmFld& other) const { return CompareWithField(other) == 0; }
  bool operator!=(const std::string& other) const { return !(*this == other); }
  bool operator!=(const RdmFld& other) const { return !(*this == other); }
  bool operator<(const RdmFld& other) const { return CompareWithField(other) < 0; }
  bool operator>(const RdmFld& other) const { return CompareWithField(other) > 0; }

 private:
  const std::string& Refresh() const;
  void CheckNumeric() const;
  void CheckText() const;
  void Write(const std::string& text);
  DbDescError Error(int code, int line) const;
  bool IsUnsignedField() const { return (entry.flags & 4) != 0; }
  RdmFld& Scratch() const;

  void AssignOperand(char operand) { SetChar(operand); }
  void AssignOperand(const std::string& operand) { SetString(operand); }
  template <class Operand>
  int CompareWithOperand(const Operand& operand) const;
  int CompareWithChar(char other) const;
  int CompareWithText(const std::string& other) const;
  int CompareWithField(const RdmFld& other) const;
  int CompareValues(const RdmFld& other) const;

  mutable RdmFld* compareField;
  DbDesc* desc;
  std::string tableName;
  std::string fieldName;
  int fieldId;
  DbdFieldEntry entry;
  mutable std::string value;
  bool detached;
  SqlInfo sqlInfo;
};

// Three-way comparison helpers of the operators. Each brings the operand into
// the scratch field and compares by this field's type letter.

inline RdmFld& RdmFld::Scratch() const {
  if (compareField == nullptr) {
    compareField = new RdmFld();
  }
  return *compareField;
}

// A character or text operand is assigned to a detached copy of this field,
// so that it is read back under this field's type.
template <class Operand>
int RdmFld::CompareWithOperand(const Operand& operand) const {
  RdmFld& scratch = Scratch();
  scratch = *this;
  scratch.SetDetached();
  scratch.AssignOperand(operand);
  return CompareValues(scratch);
}

inline int RdmFld::CompareWithChar(char other) const { return CompareWithOperand(other); }

inline int RdmFld::CompareWithText(const std::string& other) const {
  return CompareWithOperand(other);
}

inline int RdmFld::CompareWithField(const RdmFld& other) const {
  RdmFld& scratch = Scratch();
  if (&other != &scratch) {
    scratch = other;
  }
  return CompareValues(scratch);
}

namespace rdmfld_detail {
template <class T>
inline int ThreeWay(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace rdmfld_detail

inline int RdmFld::CompareValues(const RdmFld& other) const {
  using rdmfld_detail::ThreeWay;
  const bool isUnsigned = IsUnsignedField();
  switch (entry.type) {
    case 'F':
      return ThreeWay(AsDouble(), other.AsDouble());
    case 'f':
      return ThreeWay(AsFloat(), other.AsFloat());
    case 'c':
      if (entry.length == 1) {
        return ThreeWay(static_cast<signed char>(AsChar()),
                        static_cast<signed char>(other.AsChar()));
      } else {
        const int r = _stricoll(AsCStr(), other.AsCStr());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
      }
    case 'i':
      return isUnsigned ? ThreeWay(AsUInt(), other.AsUInt()) : ThreeWay(AsInt(), other.AsInt());
    case 'l':
      return isUnsigned ? ThreeWay(AsULong(), other.AsULong()) : ThreeWay(AsLong(), other.AsLong());
    case 's':
      return isUnsigned ? ThreeWay(AsUShort(), other.AsUShort())
                        : ThreeWay(AsShort(), other.AsShort());
    default:
      throw DbDescError(2006,
                        KvoExceptLocation("Common/Include/kvoclistl/rdmfld", "NULL", __LINE__),
                        StrVector() << tableName << fieldName);
  }
}

#endif  // KVOCLISTL_RDMFLD_H_
