#include "Sqlite.h"

#include "Cp1250.h"
#include "ResultCodes.h"
#include "StorePaths.h"

namespace zd {
namespace {

int CollateCp1250(void*, int aLength, const void* a, int bLength, const void* b) {
  return CompareAsCp1250(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength);
}

}  // namespace

int ResultFromSqlite(int rc) {
  // What could not be read answers the read code; what could not be written
  // (a file that cannot be created, a full disk, a failed sync) the write code.
  switch (rc) {
    case SQLITE_IOERR_READ: case SQLITE_IOERR_SHORT_READ: case SQLITE_IOERR_FSTAT: case SQLITE_IOERR_ACCESS:
    case SQLITE_IOERR_CHECKRESERVEDLOCK: case SQLITE_IOERR_RDLOCK: case SQLITE_IOERR_MMAP: case SQLITE_IOERR_DATA:
    case SQLITE_IOERR_CORRUPTFS: case SQLITE_IOERR_IN_PAGE:
      return kReadError;
    default: break;
  }
  switch (rc & 0xFF) {
    case SQLITE_OK: case SQLITE_DONE: case SQLITE_ROW: return kOk;
    case SQLITE_BUSY: case SQLITE_LOCKED: return kTimeout;
    case SQLITE_NOMEM: return kNoMemory;
    case SQLITE_READONLY: case SQLITE_PERM: case SQLITE_AUTH: return kNoRight;
    // Once its database files are open, SQLite opens only files it writes:
    // journals, super-journals and temporary files.
    case SQLITE_IOERR: case SQLITE_FULL: case SQLITE_CANTOPEN: return kWriteError;
    case SQLITE_CORRUPT: case SQLITE_NOTADB: return kCorrupt;
    case SQLITE_CONSTRAINT:
      if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) return kDuplicate;
      return kServerError;
    default: return kServerError;
  }
}

int ResultFromOpen(int rc) { return (rc & 0xFF) == SQLITE_CANTOPEN ? kReadError : ResultFromSqlite(rc); }

int RunCached(sqlite3* db, StmtPtr& slot, const char* sql) {
  if (!slot) {
    if (int r = Prepare(db, sql, slot)) return r;
  }
  int rc = sqlite3_step(slot.get());
  sqlite3_reset(slot.get());
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? kOk : ResultFromSqlite(sqlite3_extended_errcode(db));
}

int RegisterCollation(sqlite3* db) {
  return ResultFromSqlite(sqlite3_create_collation(db, "CP1250", SQLITE_UTF8, nullptr, CollateCp1250));
}

int OpenDatabase(const std::string& utf8Path, bool create, bool readOnly, DbPtr& out) {
  sqlite3* raw = nullptr;
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (create && !readOnly) flags |= SQLITE_OPEN_CREATE;
  flags |= SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(utf8Path.c_str(), &raw, flags, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) {
    // A file that was to be made and cannot be is a write failure.
    const int code = raw ? sqlite3_extended_errcode(raw) : rc;
    if (create && !readOnly && !FileExists(FromUtf8(utf8Path))) return ResultFromSqlite(code);
    return ResultFromOpen(code);
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (int r = RegisterCollation(raw)) return r;
  out = std::move(db);
  return kOk;
}

int Prepare(sqlite3* db, const std::string& sql, StmtPtr& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc == SQLITE_OK ? kOk : ResultFromSqlite(sqlite3_extended_errcode(db));
}

int Exec(sqlite3* db, const std::string& sql) {
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? kOk : ResultFromSqlite(sqlite3_extended_errcode(db));
}

}  // namespace zd
