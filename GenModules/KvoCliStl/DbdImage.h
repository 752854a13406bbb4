#ifndef KVOCLISTL_DBDIMAGE_H_
#define KVOCLISTL_DBDIMAGE_H_

#include <cstdint>

// The entries of a dictionary image as the client library lays them out:
// little-endian, packed, each of a fixed size. Parts the library never reads
// are kept as raw bytes so that an image can be written back unchanged.
#pragma pack(push, 1)

struct DbdHeader {
  char version[6];
  std::int16_t pageSize;
  std::int16_t fileCount;
  std::int16_t recordCount;
  std::int16_t fieldCount;
  std::int16_t setCount;
  std::int16_t memberCount;
  std::int16_t sortCount;
  std::int16_t keyCount;
};

struct DbdFileEntry {
  char bytes[60];
};

struct DbdRecordEntry {
  std::int16_t reserved0;
  std::int16_t totalLength;
  std::int16_t dataOffset;   // the exchanged record image is totalLength - dataOffset bytes
  std::int16_t firstField;   // index of the record type's first field entry
  char reserved8[4];
};

// Key kinds and type letters of a field entry that the library acts on.
enum : char {
  kDbdUniqueKey = 'u',
  kDbdNoKey = 'n',
  kDbdCharType = 'c',
  kDbdCompoundKeyType = 'k',
  kDbdGroupType = 'g',
};
const std::int16_t kDbdUnsignedFlag = 4;

struct DbdFieldEntry {
  char keyKind;
  char type;
  std::int16_t length;
  char reserved4[10];
  std::int16_t offset;  // data field: offset in the stored record; 'k': first key entry
  std::int16_t record;  // index of the owning record type
  std::int16_t flags;
};

struct DbdSetEntry {
  char bytes[12];
};

struct DbdMemberEntry {
  char bytes[8];
};

struct DbdSortEntry {
  char bytes[4];
};

struct DbdKeyEntry {
  std::int16_t compoundField;   // field index of the compound key
  std::int16_t componentField;  // field index of one of its components
  char reserved4[4];
};

#pragma pack(pop)

static_assert(sizeof(DbdHeader) == 22, "dictionary header layout");
static_assert(sizeof(DbdFileEntry) == 60, "file entry layout");
static_assert(sizeof(DbdRecordEntry) == 12, "record entry layout");
static_assert(sizeof(DbdFieldEntry) == 20, "field entry layout");
static_assert(sizeof(DbdSetEntry) == 12, "set entry layout");
static_assert(sizeof(DbdMemberEntry) == 8, "member entry layout");
static_assert(sizeof(DbdSortEntry) == 4, "sort entry layout");
static_assert(sizeof(DbdKeyEntry) == 8, "key entry layout");

// SQL catalog information of one field; all zero when the catalog does not
// describe the field.
struct SqlInfo {
  std::int32_t sqlType = 0;    // low 8 bits of the catalog's sqltype
  std::int16_t length = 0;
  std::int16_t precision = 0;
  std::uint8_t flag = 0;       // 1 when sqltype has the bit 0x100
};

#endif  // KVOCLISTL_DBDIMAGE_H_
