#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

// Thin RAII owners of SQLite connections and statements, and the mapping of
// SQLite failures to the client's result codes.
namespace zd {

struct DbCloser { void operator()(sqlite3* db) const { sqlite3_close_v2(db); } };
struct StmtFinalizer { void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); } };
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The result code for a failed SQLite call (extended code `rc`). Read
// failures answer 10011, write failures (a full disk, a failed sync, a
// journal that cannot be created) 10006; both are critical to the callers.
int ResultFromSqlite(int rc);
// The same for a failed open or attach of an existing database file: a file
// that cannot be opened cannot be read (10011).
int ResultFromOpen(int rc);

// Opens (or, with create, creates) a database file given in UTF-8; registers
// the CP1250 collation and sets the busy time-out. 0 or a result code.
int OpenDatabase(const std::string& utf8Path, bool create, bool readOnly, DbPtr& out);

// Prepares one statement; 0 or a result code.
int Prepare(sqlite3* db, const std::string& sql, StmtPtr& out);

// Runs SQL text without results; 0 or a result code.
int Exec(sqlite3* db, const std::string& sql);

// Runs a statement without results that is prepared on first use and kept in
// `slot`; 0 or a result code.
int RunCached(sqlite3* db, StmtPtr& slot, const char* sql);

// Registers the collation "CP1250" that orders texts by their Windows-1250 bytes.
int RegisterCollation(sqlite3* db);

// Resets a cached statement when it goes out of scope, so that no statement
// keeps a read transaction open between calls.
class StmtReset {
 public:
  explicit StmtReset(sqlite3_stmt* s) : stmt_(s) {}
  ~StmtReset() { sqlite3_reset(stmt_); sqlite3_clear_bindings(stmt_); }
  StmtReset(const StmtReset&) = delete;
  StmtReset& operator=(const StmtReset&) = delete;
 private:
  sqlite3_stmt* stmt_;
};

// How long a call waits for another connection's lock before it answers the
// time-out code (milliseconds).
constexpr int kBusyTimeoutMs = 10000;

}  // namespace zd
