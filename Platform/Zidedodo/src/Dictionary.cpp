/*
 * Turns the SQL schema of an attached SQLite database into record and field definitions, and lays
 * these out as a binary dictionary image. ReadTablespaceDef drives the reading: ReadSchema lists
 * the tables, ReadRecord describes one of them with the help of ParseType and ReadIndexes, and the
 * key column lists are filled in last. BuildImage and KeyColumns work on that finished definition,
 * and KeyColumns depends on the last step. A single table that cannot be described fails the whole
 * tablespace, with the reason in `why`.
 */
#include "Dictionary.h"

#include "Names.h"
#include "ResultCodes.h"
#include "Sqlite.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>

namespace zd {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Maps a declared column type to a type letter and length.
bool ParseType(const std::string& declared, FieldDef& f) {
  std::string up = UpperAscii(declared);
  // The UNSIGNED word may stand anywhere.
  size_t u = up.find("UNSIGNED");
  // The neighbours are checked so that UNSIGNED is cut out only as a whole word. "INTEGER
  // UNSIGNED" leaves "INTEGER " here, and the trim below makes it match the type table.
  if (u != std::string::npos) {
    bool startOk = u == 0 || !std::isalnum(static_cast<unsigned char>(up[u - 1]));
    bool endOk = u + 8 >= up.size() || !std::isalnum(static_cast<unsigned char>(up[u + 8]));
    if (startOk && endOk) {
      f.isUnsigned = true;
      up.erase(u, 8);
    }
  }
  up = Trim(up);
  // Runs of blanks shrink to one, so that "DOUBLE   PRECISION" still equals its table entry.
  std::string collapsed;
  for (char c : up) {
    if (c == ' ' || c == '\t') {
      if (!collapsed.empty() && collapsed.back() != ' ') collapsed.push_back(' ');
    } else {
      collapsed.push_back(c);
    }
  }
  size_t paren = collapsed.find('(');
  if (paren != std::string::npos) {
    std::string base = Trim(collapsed.substr(0, paren));
    // Nothing may follow the closing parenthesis; further words after the length make the type
    // unknown.
    size_t close = collapsed.find(')', paren);
    if (close == std::string::npos || Trim(collapsed.substr(close + 1)).size() != 0) return false;
    if (base != "CHAR" && base != "CHARACTER" && base != "VARCHAR") return false;
    std::string digits = Trim(collapsed.substr(paren + 1, close - paren - 1));
    // Five digits at most keep std::stoi within the range of int. 99999 still gets through here
    // and is then refused by the limit of 32000.
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits) if (c < '0' || c > '9') return false;
    int n = std::stoi(digits);
    if (n < 1 || n > 32000) return false;
    f.type = 'c';
    f.length = n;
    return true;
  }
  static const struct { const char* name; char type; int length; } kTypes[] = {
      {"INTEGER", 'i', 4}, {"INT", 'i', 4}, {"LONG", 'l', 4}, {"SMALLINT", 's', 2}, {"SHORT", 's', 2},
      {"FLOAT", 'f', 4},   {"REAL", 'f', 4}, {"DOUBLE", 'F', 8}, {"DOUBLE PRECISION", 'F', 8},
      {"DBADDR", 'd', 4},
  };
  // The whole declaration has to match. A type outside the table returns false, which ReadRecord
  // reports as kBadStructure.
  for (const auto& t : kTypes) {
    if (collapsed == t.name) {
      f.type = t.type;
      f.length = t.length;
      return true;
    }
  }
  return false;
}

// Appends a 16-bit value with the low byte first: 4096 (0x1000) is stored as 00 10.
void Put16(std::string& out, int v) {
  uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

void PutZeros(std::string& out, size_t n) { out.append(n, '\0'); }

// One index as SQLite reports it. `usable` is false for a partial, expression or rowid index;
// `columns` may then hold negative numbers, so test it before using them as field positions.
struct IndexInfo {
  std::string name;
  bool unique = false;
  bool usable = true;
  std::vector<int> columns;
};

int ReadIndexes(sqlite3* db, const std::string& schema, const std::string& table, std::vector<IndexInfo>& out) {
  // Creation order comes from the schema table; uniqueness and columns from the pragmas.
  StmtPtr names, list, info;
  if (int r = Prepare(db, "SELECT name FROM " + Quoted(schema) +
                              ".sqlite_schema WHERE type='index' AND tbl_name=?1 ORDER BY rowid", names)) return r;
  if (int r = Prepare(db, "SELECT name, \"unique\", partial FROM pragma_index_list(?1, ?2)", list)) return r;
  if (int r = Prepare(db, "SELECT cid FROM pragma_index_info(?1, ?2) ORDER BY seqno", info)) return r;
  std::map<std::string, std::pair<bool, bool>> flags;
  sqlite3_bind_text(list.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(list.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(list.get()) == SQLITE_ROW) {
    flags[reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0))] = {
        sqlite3_column_int(list.get(), 1) != 0, sqlite3_column_int(list.get(), 2) != 0};
  }
  sqlite3_bind_text(names.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
  int rc;
  while ((rc = sqlite3_step(names.get())) == SQLITE_ROW) {
    IndexInfo idx;
    idx.name = reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0));
    auto f = flags.find(idx.name);
    if (f == flags.end()) continue;
    idx.unique = f->second.first;
    idx.usable = !f->second.second;
    // The statement is reused for each index, and SQLite accepts new bindings only after a reset.
    sqlite3_reset(info.get());
    sqlite3_bind_text(info.get(), 1, idx.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(info.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
      int cid = sqlite3_column_int(info.get(), 0);
      if (cid < 0) idx.usable = false;  // an expression or rowid index
      idx.columns.push_back(cid);
    }
    out.push_back(idx);
  }
  return rc == SQLITE_DONE ? kOk : ResultFromSqlite(sqlite3_extended_errcode(db));
}

// Fills `rec` from one table: the columns become packed data fields, then the primary key and the
// indexes set key kinds, and multi-column indexes add compound fields at the end. On failure `rec`
// may be partly filled.
int ReadRecord(sqlite3* db, const std::string& schema, const std::string& table, RecordDef& rec, std::string& why) {
  rec.table = table;
  rec.name = UpperAscii(table);
  StmtPtr cols, kind;
  if (int r = Prepare(db, "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?1, ?2) ORDER BY cid", cols)) return r;
  if (int r = Prepare(db, "SELECT wr FROM pragma_table_list WHERE name = ?1 AND schema = ?2", kind)) return r;
  sqlite3_bind_text(kind.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(kind.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
  // A table without rowids is refused because a Position keeps its place by rowid.
  if (sqlite3_step(kind.get()) == SQLITE_ROW && sqlite3_column_int(kind.get(), 0) != 0) {
    why = "table " + table + " is WITHOUT ROWID";
    return kBadStructure;
  }
  sqlite3_bind_text(cols.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(cols.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
  int pkColumns = 0, pkColumn = -1;
  int offset = 0;
  while (sqlite3_step(cols.get()) == SQLITE_ROW) {
    FieldDef f;
    f.column = reinterpret_cast<const char*>(sqlite3_column_text(cols.get(), 0));
    const unsigned char* type = sqlite3_column_text(cols.get(), 1);
    std::string declared = type ? reinterpret_cast<const char*>(type) : "";
    if (sqlite3_column_int(cols.get(), 3) != 0) {
      why = "column " + table + "." + f.column + " is generated or hidden";
      return kBadStructure;
    }
    if (!IsPlainIdentifier(f.column)) {
      why = "column name " + table + "." + f.column + " is not a plain identifier";
      return kBadStructure;
    }
    if (!ParseType(declared, f)) {
      why = "column " + table + "." + f.column + " has the type '" + declared + "', which has no field type";
      return kBadStructure;
    }
    // SQLite gives a column's 1-based place in the primary key, or 0 outside it. The field is
    // pushed further down, so the present size of the list is its index.
    if (sqlite3_column_int(cols.get(), 2) != 0) {
      ++pkColumns;
      pkColumn = static_cast<int>(rec.fields.size());
    }
    f.name = UpperAscii(f.column);
    // Fields are packed without padding: INTEGER, CHAR(10) and SMALLINT lie at 0, 4 and 14, and
    // the data length is 16.
    f.offset = offset;
    offset += f.length;
    rec.fields.push_back(f);
  }
  if (rec.fields.empty()) {
    why = "table " + table + " has no columns";
    return kBadStructure;
  }
  // Taken before any compound key is appended, so it counts the data fields alone.
  rec.columnCount = static_cast<int>(rec.fields.size());
  rec.dataLength = offset;
  // The stored length is written as a signed 16-bit number in BuildImage, hence the bound of
  // 32767, data offset included.
  if (kDataOffset + offset > 32767 || rec.columnCount > 900) {
    why = "table " + table + " is too large for a record";
    return kBadStructure;
  }
  // An INTEGER PRIMARY KEY is the rowid and has no index of its own.
  if (pkColumns == 1) {
    // The declared type has to be exactly INTEGER. An INT PRIMARY KEY is an ordinary column with
    // an automatic index, so the index loop below makes it a unique key.
    StmtPtr ipk;
    if (int r = Prepare(db, "SELECT type FROM pragma_table_info(?1, ?2) WHERE pk = 1", ipk)) return r;
    sqlite3_bind_text(ipk.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ipk.get(), 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(ipk.get()) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(ipk.get(), 0);
      if (t && UpperAscii(reinterpret_cast<const char*>(t)) == "INTEGER") {
        rec.fields[pkColumn].keyKind = 'u';
        rec.rowidField = pkColumn;
      }
    }
  }
  StmtPtr triggers;
  if (int r = Prepare(db, "SELECT 1 FROM " + Quoted(schema) + ".sqlite_schema WHERE type='trigger' AND tbl_name=?1",
                      triggers)) return r;
  sqlite3_bind_text(triggers.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
  rec.hasTriggers = sqlite3_step(triggers.get()) == SQLITE_ROW;
  std::vector<IndexInfo> indexes;
  if (int r = ReadIndexes(db, schema, table, indexes)) return r;
  for (const IndexInfo& idx : indexes) {
    if (!idx.usable || idx.columns.empty()) continue;
    if (idx.columns.size() == 1) {
      // A column number serves directly as a field index: columns were read in cid order, and one
      // that could not become a field has already ended the call.
      FieldDef& f = rec.fields[idx.columns[0]];
      // Unique wins whatever the order of the indexes, since 'd' replaces nothing but 'n'.
      if (idx.unique) f.keyKind = 'u';
      else if (f.keyKind == 'n') f.keyKind = 'd';
      continue;
    }
    FieldDef k;
    k.type = 'k';
    k.keyKind = idx.unique ? 'u' : 'd';
    // Indexes that SQLite makes for UNIQUE and PRIMARY KEY constraints have no name of the
    // schema's own, so the field names are joined instead: columns a and b give A_B.
    if (idx.name.compare(0, 17, "sqlite_autoindex_") == 0) {
      for (int c : idx.columns) k.name += (k.name.empty() ? "" : "_") + rec.fields[c].name;
    } else {
      if (!IsPlainIdentifier(idx.name)) {
        why = "index name " + idx.name + " is not a plain identifier";
        return kBadStructure;
      }
      k.name = UpperAscii(idx.name);
    }
    for (int c : idx.columns) {
      // The key is as long as its parts together: an INTEGER and a CHAR(10) make 14.
      k.components.push_back(c);
      k.length += rec.fields[c].length;
    }
    rec.fields.push_back(k);
  }
  return kOk;
}

}  // namespace

static int ReadSchema(sqlite3* db, const std::string& schema, const std::string& name, TablespaceDef& out,
                      std::string& why);

// Reads the schema and completes it for use by record calls. When a step fails without giving a
// reason of its own, `why` receives the connection's last SQLite message.
int ReadTablespaceDef(sqlite3* db, const std::string& schema, const std::string& name, TablespaceDef& out,
                      std::string& why) {
  int r = ReadSchema(db, schema, name, out, why);
  if (r && why.empty()) why = sqlite3_errmsg(db);
  if (r) return r;
  // Kept with each field, so that no record call builds them again.
  for (RecordDef& rec : out.records) {
    for (size_t i = 0; i < rec.fields.size(); ++i) {
      FieldDef& f = rec.fields[i];
      // A data field at position 2 gets {2}, a compound key gets its components, so callers need
      // not tell the two apart.
      f.keyColumns = f.type == 'k' ? f.components : std::vector<int>{static_cast<int>(i)};
    }
  }
  return kOk;
}

static int ReadSchema(sqlite3* db, const std::string& schema, const std::string& name, TablespaceDef& out,
                      std::string& why) {
  out.name = UpperAscii(name);
  out.records.clear();
  StmtPtr tables;
  // The underscore is escaped because LIKE takes a bare one for any character, which would also
  // drop a user table such as "sqlitex".
  if (int r = Prepare(db, "SELECT name FROM " + Quoted(schema) +
                              ".sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                              "ORDER BY rowid", tables)) return r;
  int rc;
  while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
    std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
    if (!IsPlainIdentifier(table)) {
      why = "table name " + table + " is not a plain identifier";
      return kBadStructure;
    }
    RecordDef rec;
    if (int r = ReadRecord(db, schema, table, rec, why)) return r;
    out.records.push_back(std::move(rec));
  }
  if (rc != SQLITE_DONE) return ResultFromSqlite(sqlite3_extended_errcode(db));
  size_t fields = 0;
  // This total includes the compound keys, which take field slots too, and must fit the signed
  // 16-bit count in the image.
  for (const RecordDef& r : out.records) fields += r.fields.size();
  if (out.records.size() > 9999 || fields > 32767) {
    why = "the schema has too many tables or columns";
    return kBadStructure;
  }
  return kOk;
}

// Writes the sections in a fixed order: a 22-byte header, a 60-byte file entry, 12 bytes per
// record, 20 per field, 8 per key component, and finally the names. Entries refer to each other by
// position, so the loops over records and fields must all keep the same order.
std::string BuildImage(const TablespaceDef& def) {
  int fieldCount = 0, keyCount = 0;
  for (const RecordDef& r : def.records) {
    fieldCount += static_cast<int>(r.fields.size());
    for (const FieldDef& f : r.fields) keyCount += static_cast<int>(f.components.size());
  }
  std::string out;
  out.append("V3.00", 6);  // layout version text, with its NUL
  Put16(out, 4096);         // page size
  Put16(out, 1);            // one file: the tablespace's own
  Put16(out, static_cast<int>(def.records.size()));
  Put16(out, fieldCount);
  Put16(out, 0);  // sets
  Put16(out, 0);  // members
  Put16(out, 0);  // sorts
  Put16(out, keyCount);

  std::string file = def.name + ".sqlite";
  // Pads the name with zeros, or cuts it, to exactly 48 bytes so that what follows stays at its
  // place.
  file.resize(48, '\0');
  out += file;
  PutZeros(out, 12);

  int first = 0;
  for (const RecordDef& r : def.records) {
    Put16(out, 0);  // file index
    Put16(out, kDataOffset + r.dataLength);
    Put16(out, kDataOffset);
    // Index of the record's first field in the flat field list. If the first record has three
    // fields, compound keys included, the second one starts at 3.
    Put16(out, first);
    PutZeros(out, 4);
    first += static_cast<int>(r.fields.size());
  }
  int keyIndex = 0;
  for (size_t ri = 0; ri < def.records.size(); ++ri) {
    const RecordDef& r = def.records[ri];
    for (const FieldDef& f : r.fields) {
      out.push_back(f.keyKind);
      out.push_back(f.type);
      Put16(out, f.length);
      PutZeros(out, 10);
      if (f.type == 'k') {
        // A compound key has no place in the record, so it stores the index of its first entry in
        // the component section. Keys of two and three parts get 0 and 2.
        Put16(out, keyIndex);
        keyIndex += static_cast<int>(f.components.size());
      } else {
        Put16(out, kDataOffset + f.offset);
      }
      Put16(out, static_cast<int>(ri));
      Put16(out, f.isUnsigned ? 4 : 0);
    }
  }
  int fieldBase = 0;
  for (const RecordDef& r : def.records) {
    for (size_t fi = 0; fi < r.fields.size(); ++fi) {
      const FieldDef& f = r.fields[fi];
      for (size_t c = 0; c < f.components.size(); ++c) {
        // One entry per component: the compound field, the component field and its place in the
        // key. Both field numbers are flat, so with a base of 3, key field 2 over field 0 is
        // written as 5 and 3.
        Put16(out, fieldBase + static_cast<int>(fi));
        Put16(out, fieldBase + f.components[c]);
        Put16(out, static_cast<int>(c));
        Put16(out, 0);
      }
    }
    fieldBase += static_cast<int>(r.fields.size());
  }
  for (const RecordDef& r : def.records) out += r.name + "\n";
  for (const RecordDef& r : def.records)
    for (const FieldDef& f : r.fields) out += f.name + "\n";
  return out;
}

// Returns a reference into `record`, valid as long as that record is neither changed nor
// destroyed. The index is not range-checked.
const std::vector<int>& KeyColumns(const RecordDef& record, int fieldIndex) {
  return record.fields[fieldIndex].keyColumns;
}

}  // namespace zd
