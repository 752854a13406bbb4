/*
 * Carries out one client handle's calls on a SQLite store. Login opens the main database, and
 * OpenDb attaches a tablespace to it under its own name, so that one SQLite transaction can span
 * several tablespaces. Calls on records resolve their ids through Record, announce themselves with
 * Reading or Writing, take a cached statement from Stmt and exchange fixed-length record images
 * with the caller. A record type keeps a chosen key and a current position, which finds, moves and
 * writes share. Counters, blobs, parameters and locks go to state_ instead.
 */
#include "Connection.h"

#include "Cp1250.h"
#include "Names.h"
#include "Provisioning.h"
#include "RecordCodec.h"
#include "ResultCodes.h"
#include "Scrambler.h"
#include "StorePaths.h"
#include "SuperJournals.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

namespace zd {
namespace {

// The statements a record type caches, by kind and key.
enum Kind {
  // The kinds up to kTruncate do not depend on a key and are cached with key -1. kFirst to kPrev
  // take a key or -1, which means plain rowid order. The rest need a key, because their WHERE
  // clause is built from its columns.
  kByRowid, kInsert, kUpdate, kDelete, kAll, kCount, kTruncate, kEqAll, kEqAfter, kEqBefore, kMatchRowid,
  kFirst, kLast, kNext, kPrev, kGreater, kLess, kBetween
};

// The SQL of one statement kind. Key components are parameters 1..k, a rowid
// bound with them comes after them; character components order by their
// Windows-1250 bytes, ties by insertion order (rowid).
std::string BuildSql(const std::string& schema, const RecordDef& rec, int kind, int key) {
  const std::string table = Quoted(schema) + "." + Quoted(rec.table);
  std::string cols;
  for (int i = 0; i < rec.columnCount; ++i) cols += (i ? ", " : "") + Quoted(rec.fields[i].column);
  // The rowid is column 0 of these selects, so the record's fields start at column 1, where
  // StepRecord and CollectRows read them.
  const std::string select = "SELECT rowid, " + cols + " FROM " + table;
  std::vector<int> comps;
  if (key >= 0) comps = KeyColumns(rec, key);
  const int k = static_cast<int>(comps.size());
  auto p = [](int n) { return "?" + std::to_string(n); };
  // For a key of a character column A and a number B, eq is A = ?1 AND B = ?2, tuple is A COLLATE
  // CP1250, B, params is ?1, ?2 and params2, the upper bound of a range, is ?3, ?4.
  std::string eq, tuple, params, params2, asc, desc;
  for (int i = 0; i < k; ++i) {
    const FieldDef& f = rec.fields[comps[i]];
    std::string c = Quoted(f.column);
    std::string cc = c + (f.type == 'c' ? " COLLATE CP1250" : "");
    eq += (i ? " AND " : "") + c + " = " + p(i + 1);
    tuple += (i ? ", " : "") + cc;
    params += (i ? ", " : "") + p(i + 1);
    params2 += (i ? ", " : "") + p(k + i + 1);
    asc += cc + ", ";
    desc += cc + " DESC, ";
  }
  // The closing rowid makes the order total: rows with equal keys have a fixed order, so kNext and
  // kPrev can step through them without skipping or repeating one. With no key it is the whole
  // order.
  asc += "rowid";
  desc += "rowid DESC";
  switch (kind) {
    case kByRowid: return select + " WHERE rowid = ?1";
    case kInsert: {
      std::string values;
      for (int i = 0; i < rec.columnCount; ++i) values += (i ? ", " : "") + p(i + 1);
      return "INSERT INTO " + table + "(" + cols + ") VALUES(" + values + ")";
    }
    // The rowid parameter follows the column values: with 5 columns they are ?1 to ?5 and the
    // rowid is ?6, as ModRec binds them.
    case kUpdate: {
      std::string sets;
      for (int i = 0; i < rec.columnCount; ++i) sets += (i ? ", " : "") + Quoted(rec.fields[i].column) + " = " + p(i + 1);
      return "UPDATE " + table + " SET " + sets + " WHERE rowid = " + p(rec.columnCount + 1);
    }
    case kDelete: return "DELETE FROM " + table + " WHERE rowid = ?1";
    case kAll: return select + " ORDER BY rowid";
    case kCount: return "SELECT count(*) FROM " + table;
    case kTruncate: return "DELETE FROM " + table;
    case kEqAll: return select + " WHERE " + eq + " ORDER BY rowid";
    // Walks the rows with one key value by rowid. With the smallest 64-bit number as the bound it
    // gives the first match, and with a row's own rowid the match after it.
    case kEqAfter: return select + " WHERE " + eq + " AND rowid > " + p(k + 1) + " ORDER BY rowid LIMIT 1";
    case kEqBefore: return select + " WHERE " + eq + " AND rowid < " + p(k + 1) + " ORDER BY rowid DESC LIMIT 1";
    case kMatchRowid: return "SELECT 1 FROM " + table + " WHERE " + eq + " AND rowid = " + p(k + 1);
    case kFirst: return select + " ORDER BY " + asc + " LIMIT 1";
    case kLast: return select + " ORDER BY " + desc + " LIMIT 1";
    case kNext:
      if (k == 0) return select + " WHERE rowid > ?1 ORDER BY rowid LIMIT 1";
      // Compares key and rowid as one tuple. From key 5 at rowid 3, the rows (5, 7) and (9, 1)
      // both count as greater and (5, 7) comes first, although rowid 1 is the lowest.
      return select + " WHERE (" + tuple + ", rowid) > (" + params + ", " + p(k + 1) + ") ORDER BY " + asc + " LIMIT 1";
    case kPrev:
      if (k == 0) return select + " WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1";
      return select + " WHERE (" + tuple + ", rowid) < (" + params + ", " + p(k + 1) + ") ORDER BY " + desc + " LIMIT 1";
    // The rowid is left out of the comparison here and in kLess, so rows whose key equals the
    // given one are excluded whatever their rowid. Both lists come in ascending key order.
    case kGreater: return select + " WHERE (" + tuple + ") > (" + params + ") ORDER BY " + asc;
    case kLess: return select + " WHERE (" + tuple + ") < (" + params + ") ORDER BY " + asc;
    // Both bounds belong to the range, and a key of several columns is compared as a tuple, not
    // column by column: from (1, 5) to (2, 3) includes (1, 9) and (2, 0) but not (2, 4).
    case kBetween:
      return select + " WHERE (" + tuple + ") >= (" + params + ") AND (" + tuple + ") <= (" + params2 + ") ORDER BY " + asc;
  }
  return std::string();
}

// Binds the key's columns from a record image in the order BuildSql numbered them. firstParam is
// 1, or k + 1 for the upper bound of a range. The first field that cannot be bound ends it with
// that field's result code.
int BindKey(sqlite3_stmt* s, const RecordDef& rec, int key, const char* image, int firstParam) {
  const std::vector<int>& comps = KeyColumns(rec, key);
  for (size_t i = 0; i < comps.size(); ++i) {
    if (int r = BindField(s, firstParam + static_cast<int>(i), rec.fields[comps[i]], image)) return r;
  }
  return kOk;
}

// Reads the error of the statement's connection, so it has to run before another call on that
// connection replaces the code. In a return statement it is evaluated before a StmtReset in scope
// resets the statement.
int StepError(sqlite3_stmt* s) { return ResultFromSqlite(sqlite3_extended_errcode(sqlite3_db_handle(s))); }

// Compares the key values of two images: character fields by their bytes up
// to the NUL, numbers by value.
int CompareKey(const RecordDef& rec, int key, const char* a, const char* b) {
  // The first component that differs decides, as in the ORDER BY of BuildSql. FindList needs this
  // to merge the rows of several queries into one key order.
  for (int c : KeyColumns(rec, key)) {
    const FieldDef& f = rec.fields[c];
    const char* pa = a + f.offset;
    const char* pb = b + f.offset;
    int r = 0;
    switch (f.type) {
      case 'c': {
        // A character field of length 1 is a single byte with no terminator, so it is empty only
        // when that byte is NUL. Longer fields end at the first NUL or at their full length.
        size_t na = f.length == 1 ? (pa[0] ? 1 : 0) : strnlen(pa, static_cast<size_t>(f.length));
        size_t nb = f.length == 1 ? (pb[0] ? 1 : 0) : strnlen(pb, static_cast<size_t>(f.length));
        r = std::memcmp(pa, pb, std::min(na, nb));
        // When the common part is equal the shorter text comes first, so AB sorts before ABC.
        if (r == 0) r = na < nb ? -1 : na > nb ? 1 : 0;
        break;
      }
      case 'f': case 'F': {
        double x, y;
        if (f.type == 'f') { float fx, fy; std::memcpy(&fx, pa, 4); std::memcpy(&fy, pb, 4); x = fx; y = fy; }
        else { std::memcpy(&x, pa, 8); std::memcpy(&y, pb, 8); }
        r = x < y ? -1 : x > y ? 1 : 0;
        break;
      }
      default: {
        int64_t x, y;
        // The same bits order differently by sign: the 16-bit value 0xFFFF is 65535 when unsigned
        // and -1 otherwise. Type 'd' counts as unsigned whatever its flag says. Widening to 64
        // bits lets both readings be compared in one way.
        bool u = f.isUnsigned || f.type == 'd';
        if (f.length == 2) {
          uint16_t ux, uy; std::memcpy(&ux, pa, 2); std::memcpy(&uy, pb, 2);
          x = u ? ux : static_cast<int16_t>(ux); y = u ? uy : static_cast<int16_t>(uy);
        } else {
          uint32_t ux, uy; std::memcpy(&ux, pa, 4); std::memcpy(&uy, pb, 4);
          x = u ? static_cast<int64_t>(ux) : static_cast<int32_t>(ux);
          y = u ? static_cast<int64_t>(uy) : static_cast<int32_t>(uy);
        }
        r = x < y ? -1 : x > y ? 1 : 0;
      }
    }
    if (r != 0) return r;
  }
  return 0;
}

// A text of 1250 bytes from the caller, as the store keeps it.
std::string StoredText(const std::string& bytes) { return Cp1250ToUtf8(bytes.data(), bytes.size()); }

}  // namespace

// The order matters: the read lease and an unfinished write transaction end while the database is
// still open, then this handle's locks are given up. Clearing open_ drops the cached record
// statements before main_ closes, since they belong to that connection. Work that was not
// committed is rolled back.
Connection::~Connection() {
  lease_.End();
  if (main_ && written_) RunCached(main_.get(), rollback_, "ROLLBACK");
  if (main_) state_.ReleaseAllLocks();
  open_.clear();
}

// ---- login and binding ----

int Connection::BindServer(const std::string& server) {
  // A server can be chosen only before login. A malformed name and a well-formed one without a
  // directory give different codes, and serverDir_ changes only on success.
  if (LoggedIn()) return kBadConnection;
  if (!IsServerName(server)) return kHostNotFound;
  std::wstring dir = ServerDirectory(server);
  if (!DirectoryExists(dir)) return kConnectionRefused;
  serverDir_ = dir;
  return kOk;
}

// Names and passwords are stored scrambled, so the given ones are scrambled and then compared;
// nothing is unscrambled here. The checks run in the order user, password, enabled, so a disabled
// user with a wrong password gets kWrongPassword.
int Connection::CheckUser(const std::wstring& serviceDir, const std::string& user, const std::string& password) {
  std::wstring sysdb = TablespaceFile(serviceDir, "SYSDB");
  if (!FileExists(sysdb)) return kBadStructure;
  DbPtr db;
  if (int r = OpenDatabase(ToUtf8(sysdb), false, true, db)) return r;
  StmtPtr s;
  // Should a name occur twice, the row inserted first counts. A failure to prepare means that the
  // table or a column is absent, which is reported as a bad structure.
  if (Prepare(db.get(), "SELECT \"PSW\", \"enabled\" FROM \"dbuser\" WHERE \"NAME\" = ?1 ORDER BY rowid LIMIT 1", s))
    return kBadStructure;
  std::string name = StoredText(Scramble(user));
  sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s.get());
  if (rc == SQLITE_DONE) return kNoSuchUser;
  if (rc != SQLITE_ROW) return StepError(s.get());
  // An SQL NULL comes back as an empty text, which then fails the password or the enabled test
  // like any other wrong value.
  auto text = [&](int col) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), col));
    return Utf8ToCp1250(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s.get(), col)));
  };
  if (text(0) != Scramble(password)) return kWrongPassword;
  std::string enabled = text(1);
  // The first byte has to be the number 1, not the character '1', whose code is 49.
  if (enabled.empty() || enabled[0] != 1) return kUserDisabled;
  return kOk;
}

// Reads a block that starts with its own size and holds the user at offset 8, the server at 72,
// the service at 104 and the password at 211, each in 32 bytes. The last one ends at 243, within
// the 251 bytes required at least.
int Connection::Login(const char* b) {
  if (LoggedIn()) return kBadConnection;
  int32_t size;
  std::memcpy(&size, b, 4);
  if (size < 251) return kBadPointer;
  std::string user, server, service, password;
  if (!FixedText(b + 8, 32, user) || !FixedText(b + 72, 32, server) || !FixedText(b + 104, 32, service) ||
      !FixedText(b + 211, 32, password)) return kNameTooLong;
  if (!IsServerName(server)) return kHostNotFound;
  std::wstring serverDir = ServerDirectory(server);
  if (!DirectoryExists(serverDir)) return kConnectionRefused;
  if (!IsPlainIdentifier(service)) return kNoSuchService;
  std::wstring serviceDir = ServiceDirectory(serverDir, service);
  if (!DirectoryExists(serviceDir)) return kNoSuchService;
  if (int r = CheckUser(serviceDir, user, password)) return r;
  // The database is held in a local until the state has opened too, so a login that fails leaves
  // main_ empty and can be tried again.
  DbPtr main;
  if (int r = OpenDatabase(ToUtf8(MainFile(serviceDir)), true, false, main)) return r;
  if (int r = state_.Open(serviceDir)) return r;
  RemoveOrphanSuperJournals(serviceDir);
  state_.SetOwner(user, handle_);
  main_ = std::move(main);
  // The lease works on the raw connection, so it is bound only once main_ owns it. Reading relies
  // on this.
  lease_.Bind(main_.get());
  serverDir_ = serverDir;
  serviceDir_ = serviceDir;
  user_ = user;
  return kOk;
}

// Needs only a chosen server, not a login, so a client can list the services before it picks one.
int Connection::ServiceNames(std::vector<std::string>& names) {
  if (serverDir_.empty()) return kBadConnection;
  names = SubDirectories(serverDir_);
  return kOk;
}

// ---- tablespaces ----

int Connection::ReadDefinition(Tablespace& ts) {
  // Reads the tables of the attached schema through main_ and builds the description that
  // Description hands out.
  std::string why;
  if (int r = ReadTablespaceDef(main_.get(), ts.name, ts.name, ts.def, why)) return r;
  ts.image = BuildImage(ts.def);
  // Runtime entries match the definition by index. Clearing before resizing drops the statements
  // and positions made for an earlier definition, whose columns may differ from the new ones.
  ts.records.clear();
  ts.records.resize(ts.def.records.size());
  return kOk;
}

// Numbers and names are both unique among the open tablespaces. Repeating an open pair, or asking
// for an open name under another number, gives kAlreadyOpen; a number that is taken by another
// name gives kBadDatabaseId.
int Connection::OpenDb(int number, const std::string& rawName) {
  if (!LoggedIn()) return kBadConnection;
  if (!IsPlainIdentifier(rawName)) return kNoSuchDatabase;
  std::string name = UpperAscii(rawName);
  auto at = open_.find(number);
  if (at != open_.end()) return at->second->name == name ? kAlreadyOpen : kBadDatabaseId;
  for (const auto& o : open_) if (o.second->name == name) return kAlreadyOpen;
  std::wstring file = TablespaceFile(serviceDir_, name);
  if (!FileExists(file)) return kNoSuchDatabase;
  if (inTransaction_) return kTransactionActive;
  if (open_.size() >= 120) return kBadDatabaseId;
  lease_.End();  // no attaching inside a read transaction
  StmtPtr attach;
  if (int r = Prepare(main_.get(), "ATTACH DATABASE ?1 AS " + Quoted(name), attach)) return r;
  std::string path = ToUtf8(file);
  sqlite3_bind_text(attach.get(), 1, path.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(attach.get()) != SQLITE_DONE) {
    // Attaching reads the file and rolls back its hot journal: a journal that
    // cannot be opened for that is a write failure, a file that cannot be
    // opened a read failure.
    const int code = sqlite3_extended_errcode(main_.get());
    return FileExists(file + L"-journal") ? ResultFromSqlite(code) : ResultFromOpen(code);
  }
  attach.reset();
  auto ts = std::make_unique<Tablespace>();
  ts->name = name;
  ts->number = number;
  // SQLite commits several attached files as one unit only with rollback journals. In WAL mode a
  // crash during the commit could leave some files changed and others not.
  int r = Exec(main_.get(), "PRAGMA " + Quoted(name) + ".journal_mode = DELETE");
  if (!r) r = ReadDefinition(*ts);
  if (r) {
    // The file is attached by now, so a failure has to detach it again, or its name would stay
    // taken in main_ although open_ does not list it.
    Exec(main_.get(), "DETACH DATABASE " + Quoted(name));
    return r;
  }
  open_[number] = std::move(ts);
  return kOk;
}

int Connection::Description(int number, std::string& image) {
  if (!LoggedIn()) return kBadConnection;
  auto at = open_.find(number);
  if (at == open_.end()) return kDatabaseClosed;
  image = at->second->image;
  return kOk;
}

// Builds a 4-byte count and then, for each tablespace, its name in 260 zero-padded bytes, a 4-byte
// size and the description. One tablespace with a 500-byte description gives 4 + 260 + 4 + 500 =
// 768 bytes. The files are opened on connections of their own, so neither a login nor OpenDb is
// needed.
int Connection::AllDescriptions(const std::string& service, std::string& block) {
  if (serverDir_.empty()) return kBadConnection;
  if (!IsPlainIdentifier(service)) return kNoSuchService;
  std::wstring dir = ServiceDirectory(serverDir_, service);
  if (!DirectoryExists(dir)) return kNoSuchService;
  std::vector<std::string> names = TablespaceNames(dir);
  int32_t count = static_cast<int32_t>(names.size());
  block.assign(reinterpret_cast<const char*>(&count), 4);
  for (const std::string& name : names) {
    DbPtr db;
    if (int r = OpenDatabase(ToUtf8(TablespaceFile(dir, name)), false, true, db)) return r;
    TablespaceDef def;
    std::string why;
    if (int r = ReadTablespaceDef(db.get(), "main", name, def, why)) return r;
    std::string image = BuildImage(def);
    std::string field = name;
    field.resize(260, '\0');
    block += field;
    int32_t n = static_cast<int32_t>(image.size());
    block.append(reinterpret_cast<const char*>(&n), 4);
    block += image;
  }
  return kOk;
}

// ---- transactions ----

// A transaction takes the store's write lock at its first write, so that one
// that has not written holds nobody back.
int Connection::BeginTransaction(const std::string&) {
  if (!LoggedIn()) return kBadConnection;
  if (inTransaction_) return kTransactionActive;
  // Only the flags change here. Writing issues the SQL BEGIN at the first write, and a transaction
  // that stays without one runs no SQL at its end either.
  inTransaction_ = true;
  written_ = false;
  return kOk;
}

int Connection::EndTransaction(bool commit) {
  if (!LoggedIn()) return kBadConnection;
  if (!inTransaction_) return 10001;
  // Cleared before the outcome is known: the transaction is over for the caller even when the
  // commit fails, and a new one may begin.
  inTransaction_ = false;
  if (!written_) return kOk;
  written_ = false;
  // An open read transaction holds a shared lock on the file, and with rollback journals a commit
  // has to wait until such locks are gone.
  ReadLease::EndAll();
  int r = commit ? RunCached(main_.get(), commit_, "COMMIT") : RunCached(main_.get(), rollback_, "ROLLBACK");
  // A failed COMMIT, for instance on a busy file, can leave SQLite's transaction open, which
  // sqlite3_get_autocommit shows by returning 0. It is rolled back so that the next BEGIN does not
  // fail. The caller still gets the commit's error.
  if (r && sqlite3_get_autocommit(main_.get()) == 0) RunCached(main_.get(), rollback_, "ROLLBACK");
  return r;
}

// Once this handle has written, its open write transaction covers the reads as well. Before that,
// also inside a transaction without writes, they run under the lease.
void Connection::Reading() {
  if (!written_) lease_.Hold();
}

// Comes before the first statement of a change. Outside a transaction no BEGIN follows and the
// statement commits by itself. Inside one, the first call starts the SQL transaction and later
// calls find written_ set.
int Connection::Writing() {
  // Leases go first, because SQLite refuses a BEGIN while a transaction is already open on the
  // same connection.
  ReadLease::EndAll();
  if (!inTransaction_ || written_) return kOk;
  if (int r = RunCached(main_.get(), begin_, "BEGIN IMMEDIATE")) return r;
  // Set only after BEGIN has succeeded, so a write that failed on a busy store can be repeated and
  // EndTransaction does not try to end what never began.
  written_ = true;
  return kOk;
}

// ---- record access helpers ----

int Connection::Record(int db, int rec, Tablespace*& ts, RecordRuntime*& rt, const RecordDef*& def) {
  // Record ids start at 10000, so 10002 is index 2, both in the definition and in the runtime
  // entries. The pointers handed out refer into the tablespace and hold until ReadDefinition
  // rebuilds its lists.
  if (!LoggedIn()) return kBadConnection;
  auto at = open_.find(db);
  if (at == open_.end()) return kDatabaseClosed;
  ts = at->second.get();
  int index = rec - 10000;
  if (index < 0 || index >= static_cast<int>(ts->def.records.size())) return kBadRecordId;
  rt = &ts->records[index];
  def = &ts->def.records[index];
  return kOk;
}

// For calls that exchange one image with the caller. The length has to match exactly, because
// later code reads and writes dataLength bytes in the caller's block without asking again.
int Connection::RecordSized(int db, int rec, int length, Tablespace*& ts, RecordRuntime*& rt, const RecordDef*& def) {
  if (int r = Record(db, rec, ts, rt, def)) return r;
  return length == def->dataLength ? kOk : kBadRecordSize;
}

// A field id carries the record index in its thousands: for record 10002 the id 2003 is field 3,
// while 1003 belongs to record 10001 and is refused. The value -1 is not accepted here; callers
// that allow it handle it first.
int Connection::KeyOf(const RecordDef& def, int rec, int fieldId, int& field) {
  int index = rec - 10000;
  if (fieldId < 0 || fieldId / 1000 != index) return kBadKeyId;
  field = fieldId % 1000;
  if (field >= static_cast<int>(def.fields.size())) return kBadKeyId;
  return kOk;
}

// Prepares a statement on first use and keeps it for later calls. The cache goes on owning it, so
// a caller must not finalize it but has to reset it after use, which StmtReset does at the end of
// the scope.
int Connection::Stmt(Tablespace& ts, int rec, int kind, int key, sqlite3_stmt*& out) {
  RecordRuntime& rt = ts.records[rec - 10000];
  StmtPtr& slot = rt.stmts[{kind, key}];
  if (!slot) {
    if (int r = Prepare(main_.get(), BuildSql(ts.name, ts.def.records[rec - 10000], kind, key), slot)) {
      // Takes out the empty entry that the lookup above created, so the next call prepares afresh.
      rt.stmts.erase({kind, key});
      return r;
    }
  }
  out = slot.get();
  return kOk;
}

// The end of the rows is reported as kNotFound and kept apart from an SQLite error. The image
// starts as zeros, so bytes that no field fills have a known value.
int Connection::StepRecord(sqlite3_stmt* s, const RecordDef& def, std::string& image, int64_t& rowid) {
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return kNotFound;
  if (rc != SQLITE_ROW) return StepError(s);
  rowid = sqlite3_column_int64(s, 0);
  image.assign(static_cast<size_t>(def.dataLength), '\0');
  return ReadRecordImage(s, 1, def, &image[0]);
}

// Appends one image per row, so 3 rows of 28 bytes make 84. The block has to come in empty, since
// its being empty at the end is what tells that nothing matched. After an error it may hold the
// rows read so far.
int Connection::CollectRows(sqlite3_stmt* s, const RecordDef& def, std::string& block) {
  const size_t n = static_cast<size_t>(def.dataLength);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    size_t at = block.size();
    block.resize(at + n);
    if (int r = ReadRecordImage(s, 1, def, &block[at])) return r;
  }
  if (rc != SQLITE_DONE) return StepError(s);
  return block.empty() ? kNotFound : kOk;
}

// ---- keys, moves, finds ----

int Connection::DefineKey(int db, int rec, int fieldId) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  // Without a key, moves follow the rowid and Find refuses with kNoKey. The current position stays
  // in both cases: it holds the whole image, so a next move can go on from the same row in the new
  // key's order.
  if (fieldId == -1) { rt->keyField = -1; return kOk; }
  int field;
  if (int r = KeyOf(*def, rec, fieldId, field)) return r;
  if (def->fields[field].keyKind == 'n') return kBadKeyId;
  rt->keyField = field;
  return kOk;
}

// Directions are 0 first, 1 previous, 2 next, 3 last and 4 the current row read again. The same
// code serves the record's own position and that of a cursor.
int Connection::MoveAt(Tablespace& ts, int rec, int key, Position& pos, int dir, std::string& image) {
  const RecordDef& def = ts.def.records[rec - 10000];
  // No place to go on from: a next move is a first one, a previous one a last.
  if ((dir == 1 || dir == 2) && (!pos.valid || (key >= 0 && pos.image.empty()))) dir = dir == 2 ? 0 : 3;
  // A deleted row still marks a place to move on from, but it cannot be read again.
  if (dir == 4 && (!pos.valid || pos.gone)) return kNotFound;
  int kind = dir == 0 ? kFirst : dir == 3 ? kLast : dir == 2 ? kNext : dir == 1 ? kPrev : kByRowid;
  sqlite3_stmt* s = nullptr;
  if (int r = Stmt(ts, rec, kind, kind == kByRowid ? -1 : key, s)) return r;
  StmtReset reset(s);
  if (kind == kByRowid) {
    sqlite3_bind_int64(s, 1, pos.rowid);
  } else if (kind == kNext || kind == kPrev) {
    // From the place the row had when it became current, wherever it is now.
    int k = key >= 0 ? static_cast<int>(KeyColumns(def, key).size()) : 0;
    if (k > 0) {
      if (int r = BindKey(s, def, key, pos.image.data(), 1)) return r;
    }
    // The rowid follows the k key values, and without a key it is ?1. It is what separates rows
    // with the same key.
    sqlite3_bind_int64(s, k + 1, pos.rowid);
  }
  int64_t rowid = 0;
  if (int r = StepRecord(s, def, image, rowid)) return r;
  // Reached only when a row was read. A next move past the last row leaves the position alone, so
  // repeating it gives kNotFound again and a previous move still works.
  pos.Place(rowid, image.data(), image.size());
  return kOk;
}

int Connection::Move(int db, int rec, int length, int dir, std::string& image) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(db, rec, length, ts, rt, def)) return r;
  if (dir < 0 || dir > 4) return kBadDirection;
  Reading();
  return MoveAt(*ts, rec, rt->keyField, rt->current, dir, image);
}

// The image carries the key values in and the found record out. With matches at rowids 4, 9 and 12
// and the current row at 9, which = 0 gives 4, 2 gives 4 as the one before, and another value
// gives 12.
int Connection::Find(int db, int rec, int length, int which, char* image) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(db, rec, length, ts, rt, def)) return r;
  if (rt->keyField < 0) return kNoKey;
  Reading();
  bool before = which == 2;
  sqlite3_stmt* s;
  if (int r = Stmt(*ts, rec, before ? kEqBefore : kEqAfter, rt->keyField, s)) return r;
  StmtReset reset(s);
  if (int r = BindKey(s, *def, rt->keyField, image, 1)) return r;
  int k = static_cast<int>(KeyColumns(*def, rt->keyField).size());
  // With no current row the bound lies beyond all usual rowids, so a search forward finds the
  // first match and one backward the last.
  int64_t from = before ? INT64_MAX : INT64_MIN;
  // Only the rowid of the current row counts here. It need not have the key searched for, and a
  // deleted row serves as well.
  if (which != 0 && rt->current.valid) from = rt->current.rowid;
  sqlite3_bind_int64(s, k + 1, from);
  std::string found;
  int64_t rowid = 0;
  if (int r = StepRecord(s, *def, found, rowid)) return r;
  // Copied before found is moved into the position below. On a failed search the caller's block
  // keeps its key values.
  std::memcpy(image, found.data(), found.size());
  rt->current = Position{true, false, rowid, std::move(found)};
  return kOk;
}

// ---- writes ----

int Connection::TargetRow(Tablespace& ts, int rec, RecordRuntime& rt, const RecordDef& def, const char* image,
                          int64_t& rowid) {
  // Picks the row that a change applies to. Without a key it is the current row, with a unique key
  // the row whose key equals the image's, and with another key the current row, provided its
  // stored key still equals the image's.
  if (rt.keyField < 0) {
    if (!rt.current.valid || rt.current.gone) return kNotFound;
    rowid = rt.current.rowid;
    return kOk;
  }
  int k = static_cast<int>(KeyColumns(def, rt.keyField).size());
  // A unique key names its row by itself, so no find or move has to come first and the current
  // position is not consulted.
  if (def.fields[rt.keyField].keyKind == 'u') {
    sqlite3_stmt* s;
    if (int r = Stmt(ts, rec, kEqAfter, rt.keyField, s)) return r;
    StmtReset reset(s);
    if (int r = BindKey(s, def, rt.keyField, image, 1)) return r;
    sqlite3_bind_int64(s, k + 1, INT64_MIN);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return kNotFound;
    if (rc != SQLITE_ROW) return StepError(s);
    rowid = sqlite3_column_int64(s, 0);
    return kOk;
  }
  if (!rt.current.valid || rt.current.gone) return kNotFound;
  sqlite3_stmt* s;
  // Checks key and rowid together. As a result, a record changed under a key that is not unique
  // has to keep that key's value; a new one gives kNotFound.
  if (int r = Stmt(ts, rec, kMatchRowid, rt.keyField, s)) return r;
  StmtReset reset(s);
  if (int r = BindKey(s, def, rt.keyField, image, 1)) return r;
  sqlite3_bind_int64(s, k + 1, rt.current.rowid);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return kNotFound;
  if (rc != SQLITE_ROW) return StepError(s);
  rowid = rt.current.rowid;
  return kOk;
}

// After a write: the stored record goes back into the caller's block. Without
// triggers it is the image as bound; with them the row is read again.
int Connection::WrittenBack(Tablespace& ts, int rec, const RecordDef& def, int64_t rowid, char* image) {
  if (!def.hasTriggers) {
    // StoredForm brings the caller's image into the form it has in the store, which saves a second
    // read when no trigger can have altered the row.
    StoredForm(def, image);
    return kOk;
  }
  sqlite3_stmt* by;
  if (int r = Stmt(ts, rec, kByRowid, -1, by)) return r;
  StmtReset reset(by);
  sqlite3_bind_int64(by, 1, rowid);
  std::string stored;
  int64_t ignored = 0;
  if (int r = StepRecord(by, def, stored, ignored)) return r;
  std::memcpy(image, stored.data(), stored.size());
  return kOk;
}

int Connection::NewRec(int db, int rec, int length, char* image) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(db, rec, length, ts, rt, def)) return r;
  if (int r = Writing()) return r;
  sqlite3_stmt* s;
  if (int r = Stmt(*ts, rec, kInsert, -1, s)) return r;
  {
    // The inner block resets the insert before WrittenBack may run another statement on the same
    // row.
    StmtReset reset(s);
    if (int r = BindRecordImage(s, 1, *def, image)) return r;
    if (sqlite3_step(s) != SQLITE_DONE) return StepError(s);
  }
  // Has to be read before another insert on this connection. Rows inserted by triggers do not
  // disturb it, as SQLite restores the value when the trigger ends.
  int64_t rowid = sqlite3_last_insert_rowid(main_.get());
  int r = WrittenBack(*ts, rec, *def, rowid, image);
  // The row exists even if reading it back failed, so it becomes the current one either way and
  // the code of the read is returned afterwards.
  rt->current.Place(rowid, image, static_cast<size_t>(length));
  return r;
}

int Connection::ModRec(int db, int rec, int length, char* image) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(db, rec, length, ts, rt, def)) return r;
  if (int r = Writing()) return r;
  int64_t target;
  if (int r = TargetRow(*ts, rec, *rt, *def, image, target)) return r;
  sqlite3_stmt* s;
  if (int r = Stmt(*ts, rec, kUpdate, -1, s)) return r;
  {
    StmtReset reset(s);
    if (int r = BindRecordImage(s, 1, *def, image)) return r;
    sqlite3_bind_int64(s, def->columnCount + 1, target);
    if (sqlite3_step(s) != SQLITE_DONE) return StepError(s);
    // The row was found a moment ago, but an update of a missing rowid succeeds without changing
    // anything, so the number of changed rows has to be checked. Changes made by triggers are not
    // counted in it.
    if (sqlite3_changes(main_.get()) == 0) return kNotFound;
  }
  // A new value of an INTEGER PRIMARY KEY moves the row to that rowid.
  int64_t rowid = target;
  // If row 7 gets the value 12 in this field, it is found at rowid 12 from now on. Reading it back
  // or moving on with 7 would miss it.
  if (def->rowidField >= 0) {
    int32_t v;
    std::memcpy(&v, image + def->fields[def->rowidField].offset, 4);
    rowid = v;
  }
  int r = WrittenBack(*ts, rec, *def, rowid, image);
  rt->current.Place(rowid, image, static_cast<size_t>(length));
  return r;
}

int Connection::DelRec(int db, int rec, int length, char* image) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(db, rec, length, ts, rt, def)) return r;
  if (int r = Writing()) return r;
  int64_t target;
  if (int r = TargetRow(*ts, rec, *rt, *def, image, target)) return r;
  // Keep the deleted row's values: the next move goes on from its place.
  std::string old;
  {
    sqlite3_stmt* by;
    // Read before the delete, since the values cannot be had afterwards. If they are left empty, a
    // keyed move has no place to go on from and starts at an end of the table.
    if (int r = Stmt(*ts, rec, kByRowid, -1, by)) return r;
    StmtReset reset(by);
    sqlite3_bind_int64(by, 1, target);
    int64_t ignored = 0;
    int r = StepRecord(by, *def, old, ignored);
    if (r == kBadFieldType) old.clear();  // values no field holds: the row can still go
    else if (r) return r;
  }
  sqlite3_stmt* s;
  if (int r = Stmt(*ts, rec, kDelete, -1, s)) return r;
  StmtReset reset(s);
  sqlite3_bind_int64(s, 1, target);
  if (sqlite3_step(s) != SQLITE_DONE) return StepError(s);
  if (sqlite3_changes(main_.get()) == 0) return kNotFound;
  // Valid but gone: a next or previous move starts from here, while reading the row again, or
  // changing it as the current row, gives kNotFound.
  rt->current = Position{true, true, target, old};
  return kOk;
}

int Connection::Truncate(int db, int rec) {
  if (!LoggedIn()) return kBadConnection;
  auto at = open_.find(db);
  if (at == open_.end()) return kDatabaseClosed;
  Tablespace& ts = *at->second;
  int first = rec, last = rec;
  // With -1 the range covers all record types of the tablespace. If it has none, last is 9999 and
  // the loop does not run.
  if (rec == -1) {
    first = 10000;
    last = 10000 + static_cast<int>(ts.def.records.size()) - 1;
  } else if (rec < 10000 || rec - 10000 >= static_cast<int>(ts.def.records.size())) {
    return kBadRecordId;
  }
  if (int r = Writing()) return r;
  // Every record type or none: the deletes share one savepoint.
  if (int e = RunCached(main_.get(), savepoint_, "SAVEPOINT truncate")) return e;
  int result = kOk;
  for (int r = first; r <= last && result == kOk; ++r) {
    sqlite3_stmt* s;
    if ((result = Stmt(ts, r, kTruncate, -1, s)) != kOk) break;
    // Reset at the end of each turn, so no delete is still active when the savepoint is rolled
    // back or released.
    StmtReset reset(s);
    if (sqlite3_step(s) != SQLITE_DONE) result = StepError(s);
  }
  // Rolling back to a savepoint undoes the work but leaves the savepoint in place, so the release
  // below is needed in both cases.
  if (result != kOk) RunCached(main_.get(), rollbackTo_, "ROLLBACK TO truncate");
  int released = RunCached(main_.get(), release_, "RELEASE truncate");
  // Outside a transaction the savepoint is a transaction itself and its release is the commit,
  // which can fail as well. An earlier error takes precedence.
  if (result == kOk) result = released;
  if (result == kOk) {
    // The rows are gone, so the positions go back to having no place. After a failure the rows are
    // still there and the positions keep their meaning.
    for (int r = first; r <= last; ++r) ts.records[r - 10000].current = Position();
  }
  return result;
}

int Connection::Count(int db, int rec, int& count) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  Reading();
  sqlite3_stmt* s;
  if (int r = Stmt(*ts, rec, kCount, -1, s)) return r;
  StmtReset reset(s);
  if (sqlite3_step(s) != SQLITE_ROW) return StepError(s);
  sqlite3_int64 n = sqlite3_column_int64(s, 0);
  // A count above 2147483647 is reported as that number. An empty table is a success with 0,
  // unlike the list calls, which give kNotFound.
  count = n > INT_MAX ? INT_MAX : static_cast<int>(n);
  return kOk;
}

// ---- lists ----

int Connection::GetAll(int db, int rec, std::string& block) {
  // Lists in insertion order whatever key is defined, and leaves the current position where it is.
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  Reading();
  sqlite3_stmt* s;
  if (int r = Stmt(*ts, rec, kAll, -1, s)) return r;
  StmtReset reset(s);
  return CollectRows(s, *def, block);
}

// The keys are whole record images laid end to end, of which only the key's columns are used: with
// 28-byte records, 84 bytes are 3 keys. The field is named in the call, so the defined key does
// not matter, and fields that DefineKey refuses are accepted.
int Connection::FindList(int db, int rec, int fieldId, int length, const char* keys, int keyBytes,
                         std::string& block) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  int key;
  if (int r = KeyOf(*def, rec, fieldId, key)) return r;
  const int n = def->dataLength;
  if (length == -1 && keyBytes == 0) return kNotFound;  // no key records match nothing
  if ((length != -1 && length != n) || keyBytes <= 0 || keyBytes % n != 0) return kBadRecordSize;
  Reading();
  sqlite3_stmt* s;
  if (int r = Stmt(*ts, rec, kEqAll, key, s)) return r;
  if (keyBytes == n) {
    // One key needs no sorting or merging: the statement itself gives the matches in rowid order.
    StmtReset reset(s);
    if (int r = BindKey(s, *def, key, keys, 1)) return r;
    return CollectRows(s, *def, block);
  }
  // Several key records: every record that matches one of them, once, in key order.
  std::vector<std::pair<int64_t, std::string>> rows;
  for (int at = 0; at < keyBytes; at += n) {
    // The one cached statement runs once per key record, so it is reset at the end of each turn
    // before new values are bound.
    StmtReset reset(s);
    if (int r = BindKey(s, *def, key, keys + at, 1)) return r;
    for (;;) {
      std::string image;
      int64_t rowid = 0;
      int r = StepRecord(s, *def, image, rowid);
      if (r == kNotFound) break;
      if (r) return r;
      rows.emplace_back(rowid, std::move(image));
    }
  }
  // Equal keys are ordered by rowid, which also puts a row found twice next to itself. For the
  // keys A, B, A the rows A5, B2, A5 become A5, A5, B2, and the loop below keeps A5 and B2.
  std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    int c = CompareKey(*def, key, a.second.data(), b.second.data());
    return c != 0 ? c < 0 : a.first < b.first;
  });
  int64_t last = 0;
  // Tells that last holds a real rowid; without it a first row with rowid 0 would be taken for a
  // repeat.
  bool any = false;
  for (const auto& row : rows) {
    if (any && row.first == last) continue;  // matched by two key records
    block += row.second;
    last = row.first;
    any = true;
  }
  return block.empty() ? kNotFound : kOk;
}

// Gives the records strictly above or below the image's key in ascending key order, and kNotFound
// when there are none. The current position is not used or moved.
int Connection::FindCompare(int db, int rec, int fieldId, int length, const char* image, bool greater,
                            std::string& block) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(db, rec, length, ts, rt, def)) return r;
  int key;
  if (int r = KeyOf(*def, rec, fieldId, key)) return r;
  sqlite3_stmt* s;
  Reading();
  if (int r = Stmt(*ts, rec, greater ? kGreater : kLess, key, s)) return r;
  StmtReset reset(s);
  if (int r = BindKey(s, *def, key, image, 1)) return r;
  return CollectRows(s, *def, block);
}

int Connection::FindBetween(int db, int rec, int fieldId, int length, const char* low, const char* high,
                            std::string& block) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(db, rec, length, ts, rt, def)) return r;
  int key;
  if (int r = KeyOf(*def, rec, fieldId, key)) return r;
  sqlite3_stmt* s;
  Reading();
  if (int r = Stmt(*ts, rec, kBetween, key, s)) return r;
  StmtReset reset(s);
  // The lower bound takes parameters 1 to k and the upper one k + 1 to 2k, so a key of two columns
  // uses ?1, ?2 and then ?3, ?4. If low lies above high, nothing matches and the result is
  // kNotFound.
  int k = static_cast<int>(KeyColumns(*def, key).size());
  if (int r = BindKey(s, *def, key, low, 1)) return r;
  if (int r = BindKey(s, *def, key, high, k + 1)) return r;
  return CollectRows(s, *def, block);
}

// ---- locks ----

int Connection::LockRecord(int db, int rec, int mode) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  // The lock covers a record type, not a single row. It goes by the tablespace's name, because the
  // number is one that each handle chooses for itself.
  return state_.Lock({LockRequest{ts->name, rec - 10000, mode}});
}

int Connection::LockRecords(const char* entries, int bytes) {
  if (!LoggedIn()) return kBadConnection;
  // An entry is 9 bytes without padding: the tablespace number, the record id and one byte of
  // mode. Two locks are 18 bytes. The numbers may be unaligned, hence the memcpy.
  if (bytes <= 0 || bytes % 9 != 0) return kBadPointer;
  std::vector<LockRequest> requests;
  for (int at = 0; at < bytes; at += 9) {
    int32_t db, rec;
    std::memcpy(&db, entries + at, 4);
    std::memcpy(&rec, entries + at + 4, 4);
    Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
    // All entries are checked before the single call to Lock, so a bad id in the last one means
    // that no lock has been requested yet.
    if (int r = Record(db, rec, ts, rt, def)) return r;
    requests.push_back({ts->name, rec - 10000, static_cast<unsigned char>(entries[at + 8])});
  }
  return state_.Lock(requests);
}

int Connection::UnlockRecord(int db, int rec) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  return state_.Unlock(ts->name, rec - 10000);
}

int Connection::WhoMadeLock(int db, int rec, int mode, std::string& holder) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  return state_.WhoHolds(ts->name, rec - 10000, mode, holder);
}

int Connection::LockList(std::string& block) {
  if (!LoggedIn()) return kBadConnection;
  std::vector<LockInfo> locks;
  if (int r = state_.AllLocks(locks)) return r;
  for (const LockInfo& l : locks) {
    // Locks on tablespaces that this handle has not opened are listed too, with the number -1.
    int32_t number = -1;
    for (const auto& o : open_) if (o.second->name == l.tablespace) number = o.first;
    int32_t values[4] = {number, 10000 + l.recordIndex, l.mode, l.processId};
    block.append(reinterpret_cast<const char*>(values), sizeof values);
    // The holder takes 12 bytes, at most 11 of text and a closing NUL, so an entry has 16 + 12 =
    // 28 bytes.
    std::string holder = l.holder.substr(0, 11);
    holder.resize(12, '\0');
    block += holder;
  }
  return kOk;
}

// ---- counters, blobs, parameters ----

int Connection::NextId(const std::string& counter, int& value) {
  if (!LoggedIn()) return kBadConnection;
  if (counter.empty()) return kMissingParameter;
  // The draw goes to state_ without passing through Writing, so it does not start the handle's
  // write transaction on main_.
  return state_.NextId(StoredText(counter), value);
}

int Connection::NewBlob(const char* data, int size, int& id) {
  if (!LoggedIn()) return kBadConnection;
  // A null pointer is accepted only with size 0, which makes an empty blob.
  if (size < 0 || (size > 0 && !data)) return kBadPointer;
  return state_.NewBlob(data, size, id);
}

int Connection::FindBlob(int id, std::string& data) {
  if (!LoggedIn()) return kBadConnection;
  return state_.FindBlob(id, data);
}

int Connection::DelBlob(int id) {
  if (!LoggedIn()) return kBadConnection;
  return state_.DelBlob(id);
}

int Connection::WriteData(int file, int mode, const char* data, int size, int& id) {
  if (!LoggedIn()) return kBadConnection;
  if (size < 0 || (size > 0 && !data)) return kBadPointer;
  return state_.WriteData(file, mode, data, size, id);
}

int Connection::FindData(int file, int mode, int id, int size, std::string& data) {
  if (!LoggedIn()) return kBadConnection;
  if (size < 0) return kBadPointer;
  std::string stored;
  // A missing entry is an error. Padding applies only to one that was found: 5 stored bytes asked
  // for as 16 get 11 zeros, and asked for as 3 they are cut.
  if (int r = state_.FindData(file, mode, id, stored)) return r;
  // Exactly the size asked: what is stored, cut or padded with zeros.
  stored.resize(static_cast<size_t>(size), '\0');
  data = std::move(stored);
  return kOk;
}

int Connection::SetParam(const std::string& name, int value) {
  if (!LoggedIn()) return kBadConnection;
  if (name.empty()) return kMissingParameter;
  return state_.SetParam(StoredText(name), value);
}

int Connection::GetParam(const std::string& name, std::string& value) {
  if (!LoggedIn()) return kBadConnection;
  if (name.empty()) return kMissingParameter;
  return state_.GetParam(StoredText(name), value);
}

// ---- bookmarks and cursors ----

int Connection::BookmarkCreate(int db, int rec, int& id) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  // Bookmarks and cursors draw from the same sequence, so their ids do not coincide.
  id = nextObject_++;
  // A copy of the position with its image, so later moves do not affect it. A position without a
  // place can be kept too, but operation 0 then gives kNotFound.
  bookmarks_[id] = Bookmark{db, rec, rt->current};
  return kOk;
}

int Connection::BookmarkDrop(int id) {
  if (!LoggedIn()) return kBadConnection;
  return bookmarks_.erase(id) ? kOk : kNotFound;
}

int Connection::BookmarkOperation(int id, int op) {
  if (!LoggedIn()) return kBadConnection;
  auto at = bookmarks_.find(id);
  if (at == bookmarks_.end()) return kNotFound;
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(at->second.db, at->second.rec, ts, rt, def)) return r;
  if (op == 0) {
    if (!at->second.pos.valid) return kNotFound;
    // Only the position is put back and no row is read. Whether the row still exists shows at the
    // next call that uses it.
    rt->current = at->second.pos;
    return kOk;
  }
  if (op == 1) {
    at->second.pos = rt->current;
    return kOk;
  }
  return kBadDirection;
}

int Connection::CursorCreate(int db, int rec, int fieldId, int& id) {
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = Record(db, rec, ts, rt, def)) return r;
  int key = -1;
  if (fieldId != -1) {
    if (int r = KeyOf(*def, rec, fieldId, key)) return r;
    if (def->fields[key].keyKind == 'n') return kBadKeyId;
  }
  id = nextObject_++;
  // A cursor has a key and a position of its own, so it and the record's moves do not disturb each
  // other. It starts without a place, so a first next move gives the first row and a previous one
  // the last.
  cursors_[id] = Cursor{db, rec, key, Position()};
  return kOk;
}

int Connection::CursorDrop(int id) {
  if (!LoggedIn()) return kBadConnection;
  return cursors_.erase(id) ? kOk : kNotFound;
}

int Connection::CursorOperation(int id, int op, int length, char* image) {
  if (!LoggedIn()) return kBadConnection;
  auto at = cursors_.find(id);
  if (at == cursors_.end()) return kNotFound;
  Tablespace* ts; RecordRuntime* rt; const RecordDef* def;
  if (int r = RecordSized(at->second.db, at->second.rec, length, ts, rt, def)) return r;
  if (op < 0 || op > 4) return kBadDirection;
  Reading();
  std::string found;
  // The operations are the directions of MoveAt. Reading into found first leaves the caller's
  // block unchanged when the move fails.
  if (int r = MoveAt(*ts, at->second.rec, at->second.keyField, at->second.pos, op, found)) return r;
  std::memcpy(image, found.data(), found.size());
  return kOk;
}

// ---- blob streams ----

int Connection::StreamCreate(int stream, int blobId) {
  if (!LoggedIn()) return kBadConnection;
  if (streams_.count(stream)) return kDuplicate;
  Stream s;
  s.blobId = blobId;
  // The whole blob is read into memory now, and the stream is registered only if that worked.
  // Changes made to the blob later do not show in what the stream reads.
  if (int r = state_.FindBlob(blobId, s.data)) return r;
  streams_[stream] = std::move(s);
  return kOk;
}

int Connection::StreamWrite(int stream, const char* data, int size) {
  if (!LoggedIn()) return kBadConnection;
  auto at = streams_.find(stream);
  if (at == streams_.end()) return kNotFound;
  if (size < 0 || (size > 0 && !data)) return kBadPointer;
  // Collected in memory only. The store gets these bytes when StreamClose is called with store
  // set, and StreamRead goes on giving the old content until then.
  at->second.written.append(data ? data : "", static_cast<size_t>(size));
  return kOk;
}

int Connection::StreamRead(int stream, int wanted, std::string& data) {
  if (!LoggedIn()) return kBadConnection;
  auto at = streams_.find(stream);
  if (at == streams_.end()) return kNotFound;
  Stream& s = at->second;
  if (s.readPos >= s.data.size()) return kNoMoreData;
  size_t n = s.data.size() - s.readPos;
  // A size of 0 or less asks for all that is left. Reading 10 bytes by 4 gives 4, 4 and 2, and the
  // next call gives kNoMoreData, as does the first call on an empty blob.
  if (wanted > 0 && static_cast<size_t>(wanted) < n) n = static_cast<size_t>(wanted);
  data = s.data.substr(s.readPos, n);
  s.readPos += n;
  return kOk;
}

int Connection::StreamClose(int stream, bool store) {
  if (!LoggedIn()) return kBadConnection;
  auto at = streams_.find(stream);
  if (at == streams_.end()) return kNotFound;
  Stream& s = at->second;
  // The written bytes replace the whole blob and are not added to it. With nothing written the
  // blob stays as it is. If the replacement fails, they are kept and the close can be repeated.
  if (store && !s.written.empty()) {
    if (int r = state_.ReplaceBlob(s.blobId, s.written)) return r;
    s.data = s.written;
  }
  s.written.clear();
  // The stream stays registered and can be read again from the start. Its number becomes free only
  // with StreamDestroy, which drops bytes not yet stored.
  s.readPos = 0;
  return kOk;
}

int Connection::StreamDestroy(int stream) {
  if (!LoggedIn()) return kBadConnection;
  return streams_.erase(stream) ? kOk : kNotFound;
}

// ---- administration ----

int Connection::CreateDatabase(const std::string& service, const std::string& tablespace,
                               const std::string& scriptPath) {
  if (serverDir_.empty()) return kBadConnection;
  if (!IsPlainIdentifier(service)) return kNoSuchService;
  if (!IsPlainIdentifier(tablespace)) return kNoSuchDatabase;
  // A handle that is only bound to the server makes new services and
  // tablespaces; changing one that exists takes a login to its service.
  const std::wstring target = ServiceDirectory(serverDir_, service);
  // The paths are compared without regard to case, as Windows file names are, so a service spelled
  // in another case still counts as the one logged in to.
  if (FileExists(TablespaceFile(target, tablespace)) &&
      !(LoggedIn() && _wcsicmp(target.c_str(), serviceDir_.c_str()) == 0)) {
    return kNoRight;
  }
  std::wstring serviceDir;
  std::string why;
  // Comes before the script is read, so the service folder can be there afterwards even when the
  // script could not be read.
  if (int r = CreateServiceFolder(serverDir_, service, serviceDir, why)) return r;
  std::string script;
  if (!scriptPath.empty()) {
    // The length for a -1 input includes the closing NUL, which the resize below cuts off again.
    // An empty path skips all this and leaves the script empty.
    int n = MultiByteToWideChar(CP_ACP, 0, scriptPath.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, scriptPath.c_str(), -1, &wide[0], n);
    wide.resize(wcslen(wide.c_str()));
    if (!ReadWholeFile(wide, script)) return kReadError;
  }
  return CreateTablespaceFromScript(serviceDir, tablespace, script, why);
}

int Connection::CreateTablespace(const std::string& name) {
  if (!LoggedIn()) return kBadConnection;
  if (!IsPlainIdentifier(name)) return kNoSuchDatabase;
  if (FileExists(TablespaceFile(serviceDir_, name))) return kDuplicate;
  std::string why;
  return CreateTablespaceFromScript(serviceDir_, name, std::string(), why);
}

int Connection::DropDatabase(const std::string& rawName) {
  if (!LoggedIn()) return kBadConnection;
  if (!IsPlainIdentifier(rawName)) return kNoSuchDatabase;
  std::string name = UpperAscii(rawName);
  // Names in open_ are in upper case, so the given one is raised before comparing. This sees only
  // the handle's own tablespaces; a file that another program holds without sharing deletion makes
  // DeleteFileW fail, reported as kWriteError.
  for (const auto& o : open_) if (o.second->name == name) return kLockActive;
  std::wstring file = TablespaceFile(serviceDir_, name);
  if (!FileExists(file)) return kNoSuchDatabase;
  return DeleteFileW(file.c_str()) ? kOk : kWriteError;
}

int Connection::Reindex(int number) {
  if (!LoggedIn()) return kBadConnection;
  if (int r = Writing()) return r;
  for (auto& o : open_) {
    if (number != -1 && o.first != number) continue;
    for (const RecordDef& rec : o.second->def.records) {
      // Rebuilds the indexes of one table. Outside a transaction each REINDEX commits by itself,
      // so an error leaves the tables before it done.
      if (int r = Exec(main_.get(), "REINDEX " + Quoted(o.second->name) + "." + Quoted(rec.table))) return r;
    }
    if (number != -1) return kOk;
  }
  // A single number returns from inside the loop, so getting here with one means that it is not
  // open.
  return number == -1 ? kOk : kDatabaseClosed;
}

int Connection::Archive() {
  if (!LoggedIn()) return kBadConnection;
  if (inTransaction_) return kTransactionActive;
  if (open_.empty()) return kDatabaseClosed;
  // SQLite refuses VACUUM inside a transaction, and a held lease would count as one. The test
  // above keeps out the caller's own transaction for the same reason.
  lease_.End();
  std::wstring dir = serviceDir_ + L"\\archive";
  CreateDirectoryW(dir.c_str(), nullptr);
  for (auto& o : open_) {
    std::wstring target = TablespaceFile(dir, o.second->name);
    // VACUUM INTO fails if its target exists with content, so the previous archive has to go
    // first. The loop stops at the first error, with the tablespaces before it already archived.
    DeleteFileW(target.c_str());
    StmtPtr s;
    if (int r = Prepare(main_.get(), "VACUUM " + Quoted(o.second->name) + " INTO ?1", s)) return r;
    std::string path = ToUtf8(target);
    sqlite3_bind_text(s.get(), 1, path.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return StepError(s.get());
  }
  return kOk;
}

int Connection::RestoreArchive(int number) {
  if (!LoggedIn()) return kBadConnection;
  if (inTransaction_) return kTransactionActive;
  if (number != -1 && !open_.count(number)) return kDatabaseClosed;
  ReadLease::EndAll();
  std::wstring dir = serviceDir_ + L"\\archive";
  for (auto& o : open_) {
    if (number != -1 && o.first != number) continue;
    std::wstring source = TablespaceFile(dir, o.second->name);
    if (!FileExists(source)) return kReadError;
    DbPtr src;
    if (int r = OpenDatabase(ToUtf8(source), false, true, src)) return r;
    // Cached statements on this tablespace are dropped before its content is overwritten, as
    // SQLite does not allow a backup into a database that is being read.
    o.second->records.clear();
    sqlite3_backup* b = sqlite3_backup_init(main_.get(), o.second->name.c_str(), src.get(), "main");
    if (!b) return ResultFromSqlite(sqlite3_extended_errcode(main_.get()));
    // The -1 copies all pages in one step. The finish call follows whatever the outcome, since it
    // frees the backup and its hold on both databases.
    int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return ResultFromSqlite(rc);
    // The archive may hold other tables or columns than the file it replaces, so definition,
    // description and runtime entries are built anew from what is there now.
    if (int r = ReadDefinition(*o.second)) return r;
  }
  return kOk;
}

int Connection::RestoreTimestamps(const std::string& service) {
  if (serverDir_.empty()) return kBadConnection;
  if (!IsPlainIdentifier(service) || !DirectoryExists(ServiceDirectory(serverDir_, service))) return kNoSuchService;
  // The store keeps no timestamps of its own: there is nothing to restore.
  return kOk;
}

}  // namespace zd
