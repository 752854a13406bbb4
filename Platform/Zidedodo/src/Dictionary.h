#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

// The dictionary of one tablespace, derived from its SQL schema: record types
// are the tables in creation order, their fields the columns in column order,
// followed by one compound key field per multi-column index. Type letters and
// lengths come from the declared column types, key kinds from UNIQUE and the
// indexes. The same description gives the layout of the record images.
namespace zd {

// Offset of the data within a stored record; record images start there.
constexpr int kDataOffset = 4;

struct FieldDef {
  std::string name;        // upper case, as the dictionary names it
  std::string column;      // the column's own name, for SQL (empty for 'k')
  char type = 'c';         // 'c', 'i', 'l', 's', 'f', 'F', 'd' or 'k'
  char keyKind = 'n';      // 'u' unique, 'd' duplicates allowed, 'n' no key
  int length = 0;          // bytes in the image
  bool isUnsigned = false;
  int offset = 0;          // place in the record image (data fields)
  std::vector<int> components;  // 'k': positions of the component fields
  std::vector<int> keyColumns;  // the data fields of the key: itself, or the components
};

struct RecordDef {
  std::string name;     // upper case
  std::string table;    // the table's own name, for SQL
  std::vector<FieldDef> fields;
  int columnCount = 0;  // data fields come first, compound keys after them
  int dataLength = 0;
  int rowidField = -1;   // the INTEGER PRIMARY KEY column, which is the rowid
  bool hasTriggers = false;  // triggers may change what a write stores
};

struct TablespaceDef {
  std::string name;  // upper case
  std::vector<RecordDef> records;
};

// Reads the schema of the attached database `schema` as the tablespace `name`;
// 0, or 10070 when a table, column, type or index cannot be described (the
// reason in `why`).
int ReadTablespaceDef(sqlite3* db, const std::string& schema, const std::string& name, TablespaceDef& out,
                      std::string& why);

// The dictionary image in the client's layout.
std::string BuildImage(const TablespaceDef& def);

// Positions of the data fields that make up the key `fieldIndex` (itself for a
// data field, the components for a compound key).
const std::vector<int>& KeyColumns(const RecordDef& record, int fieldIndex);

}  // namespace zd
