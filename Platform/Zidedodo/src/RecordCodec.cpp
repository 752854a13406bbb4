/*
 * Moves the fields of a record between its fixed-offset byte image and SQLite statements, one
 * field at a time. BindRecordImage sends fields through BindField and ReadRecordImage fetches them
 * through ReadField, so parameter or column first + i belongs to fields[i]. The two directions
 * must agree on each field type, since what one writes the other has to accept. StoredForm brings
 * an image that was bound to the bytes a later read would give. Nothing is remembered between
 * calls.
 */
#include "RecordCodec.h"

#include "Cp1250.h"
#include "ResultCodes.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace zd {
namespace {

// Any width other than 2 is read as four bytes. The bytes are copied because a field may start at
// an unaligned offset. The signed case passes through the signed type of the same width so that
// the sign extends: FF FF gives 65535 unsigned and -1 signed.
int64_t ReadInt(const char* p, int bytes, bool isUnsigned) {
  if (bytes == 2) {
    uint16_t u;
    std::memcpy(&u, p, 2);
    return isUnsigned ? static_cast<int64_t>(u) : static_cast<int64_t>(static_cast<int16_t>(u));
  }
  uint32_t u;
  std::memcpy(&u, p, 4);
  return isUnsigned ? static_cast<int64_t>(u) : static_cast<int64_t>(static_cast<int32_t>(u));
}

// Refuses a value outside the field's range before touching the bytes, so nothing is stored cut
// off. In two bytes 40000 passes as unsigned but fails as signed, where 32767 is the limit.
bool WriteInt(char* p, int bytes, bool isUnsigned, int64_t v) {
  if (bytes == 2) {
    if (isUnsigned ? (v < 0 || v > 0xFFFF) : (v < INT16_MIN || v > INT16_MAX)) return false;
    uint16_t u = static_cast<uint16_t>(v);
    std::memcpy(p, &u, 2);
    return true;
  }
  if (isUnsigned ? (v < 0 || v > 0xFFFFFFFFLL) : (v < INT32_MIN || v > INT32_MAX)) return false;
  uint32_t u = static_cast<uint32_t>(v);
  std::memcpy(p, &u, 4);
  return true;
}

}  // namespace

int BindField(sqlite3_stmt* stmt, int param, const FieldDef& f, const char* image) {
  const char* p = image + f.offset;
  int rc;
  switch (f.type) {
    case 'c': {
      // A one-byte field is the character itself, with zero for empty text. A longer one needs its
      // NUL inside the field: four bytes "ABCD" give n = 4 and are refused, "ABC" with a NUL gives
      // 3.
      size_t n = f.length == 1 ? (p[0] ? 1 : 0) : strnlen(p, static_cast<size_t>(f.length));
      if (f.length > 1 && n == static_cast<size_t>(f.length)) return kBadFieldType;
      bool ascii = true;
      for (size_t i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(p[i]) < 0x80;
      if (ascii) {
        rc = sqlite3_bind_text(stmt, param, p, static_cast<int>(n), SQLITE_TRANSIENT);
      } else {
        std::string text = Cp1250ToUtf8(p, n);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed here because `text` is
        // gone before the statement runs.
        rc = sqlite3_bind_text(stmt, param, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      }
      break;
    }
    case 'i': case 's':
      rc = sqlite3_bind_int64(stmt, param, ReadInt(p, f.length, f.isUnsigned));
      break;
    case 'l':
      rc = sqlite3_bind_int64(stmt, param, ReadInt(p, 4, f.isUnsigned));
      break;
    case 'd':
      rc = sqlite3_bind_int64(stmt, param, ReadInt(p, 4, true));
      break;
    case 'f': {
      float v;
      std::memcpy(&v, p, 4);
      rc = sqlite3_bind_double(stmt, param, v);
      break;
    }
    case 'F': {
      double v;
      std::memcpy(&v, p, 8);
      rc = sqlite3_bind_double(stmt, param, v);
      break;
    }
    default:
      return kBadFieldType;
  }
  return rc == SQLITE_OK ? kOk : kNoMemory;
}

int ReadField(sqlite3_stmt* stmt, int col, const FieldDef& f, char* image) {
  char* p = image + f.offset;
  // Clearing first leaves zeros for NULL and for the refusals below, and pads a short text with
  // NULs.
  std::memset(p, 0, static_cast<size_t>(f.length));
  int kind = sqlite3_column_type(stmt, col);
  if (kind == SQLITE_NULL) return kOk;
  switch (f.type) {
    case 'c': {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      int n = sqlite3_column_bytes(stmt, col);
      // Longer fields keep their last byte for the NUL, so a field of 4 takes at most 3 bytes of
      // text.
      size_t room = f.length == 1 ? 1 : static_cast<size_t>(f.length - 1);
      bool ascii = true;
      // Subtracting 1 as unsigned wraps a zero byte to a huge number, so one comparison admits
      // 0x01 to 0x7F. A text with a NUL inside thus takes the slower path, which refuses it.
      for (int i = 0; i < n && ascii; ++i) ascii = static_cast<unsigned char>(text[i]) - 1u < 0x7Fu;
      if (ascii) {  // the same bytes in both encodings
        if (static_cast<size_t>(n) > room) return kBadFieldType;
        std::memcpy(p, text, static_cast<size_t>(n));
        return kOk;
      }
      bool exact = true;
      std::string bytes = Utf8ToCp1250(text ? text : "", static_cast<size_t>(n), &exact);
      if (!exact || bytes.size() > room || bytes.find('\0') != std::string::npos) return kBadFieldType;
      std::memcpy(p, bytes.data(), bytes.size());
      return kOk;
    }
    case 'i': case 's': case 'l': case 'd': {
      int64_t v;
      if (kind == SQLITE_FLOAT) {
        double d = sqlite3_column_double(stmt, col);
        // The range is tested first because converting a double beyond int64_t is undefined; NaN
        // fails the comparisons and is refused too. The round trip then rejects fractions: 3.0 is
        // read as 3, 3.5 is refused.
        if (!(d >= -9.2e18 && d <= 9.2e18) || static_cast<double>(static_cast<int64_t>(d)) != d) return kBadFieldType;
        v = static_cast<int64_t>(d);
      } else if (kind == SQLITE_INTEGER) {
        v = sqlite3_column_int64(stmt, col);
      } else {
        return kBadFieldType;  // a text or blob where a number belongs
      }
      // Type 'd' is unsigned whatever the flag says, matching BindField.
      bool isUnsigned = f.type == 'd' || f.isUnsigned;
      if (!WriteInt(p, f.length, isUnsigned, v)) {
        std::memset(p, 0, static_cast<size_t>(f.length));
        return kBadFieldType;
      }
      return kOk;
    }
    case 'f': {
      if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) return kBadFieldType;
      float v = static_cast<float>(sqlite3_column_double(stmt, col));
      std::memcpy(p, &v, 4);
      return kOk;
    }
    case 'F': {
      if (kind != SQLITE_FLOAT && kind != SQLITE_INTEGER) return kBadFieldType;
      double v = sqlite3_column_double(stmt, col);
      std::memcpy(p, &v, 8);
      return kOk;
    }
    default:
      return kBadFieldType;
  }
}

// Clears what follows the first NUL, as ReadField would leave it: A B NUL X Y becomes A B and
// three NULs.
void StoredForm(const RecordDef& rec, char* image) {
  for (int i = 0; i < rec.columnCount; ++i) {
    const FieldDef& f = rec.fields[i];
    if (f.type != 'c' || f.length == 1) continue;
    char* p = image + f.offset;
    size_t n = strnlen(p, static_cast<size_t>(f.length));
    std::memset(p + n, 0, static_cast<size_t>(f.length) - n);
  }
}

int BindRecordImage(sqlite3_stmt* stmt, int first, const RecordDef& rec, const char* image) {
  for (int i = 0; i < rec.columnCount; ++i) {
    if (int r = BindField(stmt, first + i, rec.fields[i], image)) return r;
  }
  return kOk;
}

// A field that fails does not stop the others from being filled; the first failure is the answer.
int ReadRecordImage(sqlite3_stmt* stmt, int first, const RecordDef& rec, char* image) {
  int result = kOk;
  for (int i = 0; i < rec.columnCount; ++i) {
    int r = ReadField(stmt, first + i, rec.fields[i], image);
    if (r && !result) result = r;
  }
  return result;
}

}  // namespace zd
