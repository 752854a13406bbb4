#include "ScriptConfinement.h"

#include "Names.h"
#include "ResultCodes.h"
#include "Sqlite.h"

#include <cstring>

namespace zd {
namespace {

bool IsMain(const char* db) { return db && std::strcmp(db, "main") == 0; }

std::string Text(const char* s) { return s ? s : ""; }

// The reason an action is refused, or empty when it may run.
std::string Judge(int action, const char* a, const char* b, const char* db) {
  switch (action) {
    case SQLITE_CREATE_TABLE: case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TABLE: case SQLITE_DROP_INDEX: case SQLITE_DROP_TRIGGER:
    case SQLITE_INSERT: case SQLITE_UPDATE: case SQLITE_DELETE: case SQLITE_REINDEX:
      return IsMain(db) ? std::string() : "a change outside the tablespace (" + Text(db) + ")";
    case SQLITE_ALTER_TABLE:  // the database name comes first here
      return IsMain(a) ? std::string() : "a change outside the tablespace (" + Text(a) + ")";
    case SQLITE_READ: case SQLITE_SELECT: case SQLITE_RECURSIVE: case SQLITE_SAVEPOINT:
      return std::string();
    case SQLITE_FUNCTION:
      return UpperAscii(Text(b)) == "LOAD_EXTENSION" ? "loading an extension" : std::string();
    case SQLITE_ATTACH: return "ATTACH";
    case SQLITE_DETACH: return "DETACH";
    case SQLITE_PRAGMA: return "PRAGMA " + Text(a);
    case SQLITE_TRANSACTION: return "transaction control (" + Text(a) + ")";
    case SQLITE_ANALYZE: return "ANALYZE";
    case SQLITE_CREATE_VIEW: case SQLITE_DROP_VIEW: return "a view";
    case SQLITE_CREATE_VTABLE: case SQLITE_DROP_VTABLE: return "a virtual table";
    case SQLITE_CREATE_TEMP_TABLE: case SQLITE_CREATE_TEMP_INDEX: case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW: case SQLITE_DROP_TEMP_TABLE: case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW:
      return "a temporary object";
    default: return "the action " + std::to_string(action);
  }
}

// The authorizer; `context` is the text that keeps the first refusal.
int Authorize(void* context, int action, const char* a, const char* b, const char* db, const char*) {
  try {
    std::string refusal = Judge(action, a, b, db);
    if (refusal.empty()) return SQLITE_OK;
    std::string& first = *static_cast<std::string*>(context);
    if (first.empty()) first = refusal;
  } catch (...) {
  }
  return SQLITE_DENY;
}

// Keeps the authorizer on the connection for the length of the script.
class Authorizer {
 public:
  Authorizer(sqlite3* db, std::string& refusal) : db_(db) { sqlite3_set_authorizer(db, Authorize, &refusal); }
  ~Authorizer() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
  Authorizer(const Authorizer&) = delete;
  Authorizer& operator=(const Authorizer&) = delete;

 private:
  sqlite3* db_;
};

// Extension loading off, defensive mode on, no database to attach.
int Lockdown(sqlite3* db) {
  int was = 0;
  if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &was) != SQLITE_OK ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &was) != SQLITE_OK) {
    return kServerError;
  }
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  return kOk;
}

}  // namespace

int RunConfinedScript(sqlite3* db, const std::string& script, std::string& why) {
  if (script.find('\0') != std::string::npos) {
    why = "the script holds a NUL byte";
    return kBadStructure;
  }
  if (int r = Lockdown(db)) {
    why = "cannot confine the script";
    return r;
  }
  std::string refusal;
  Authorizer authorizer(db, refusal);
  const char* at = script.c_str();
  const char* end = at + script.size();
  while (at < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // Read up to the terminating NUL (there is no other): with a length
    // SQLite would copy the rest of the script for every statement.
    int rc = sqlite3_prepare_v2(db, at, -1, &raw, &tail);
    StmtPtr statement(raw);
    if (rc == SQLITE_OK && statement) {
      while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
      if (!refusal.empty()) {
        why = "the script may not run " + refusal;
        return kNoRight;
      }
      why = sqlite3_errmsg(db);
      return kBadStructure;
    }
    // Nothing may end the caller's transaction; the statements after it
    // would no longer be confined to what the caller keeps or undoes.
    if (sqlite3_get_autocommit(db)) {
      why = "the script ended its transaction";
      return kNoRight;
    }
    if (!tail || tail <= at) break;
    at = tail;
  }
  return kOk;
}

}  // namespace zd
