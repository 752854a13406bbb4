/*
 * Sets up the stored side of a service: its folder and databases, tablespaces built from scripts,
 * users, counters and data blobs. Each operation opens the database or service state it needs from
 * the directory it is given and keeps nothing open between calls. The operations return kOk or a
 * result code and use `why` for the explanation. The service folder has to exist before the rest
 * can work in it, and a user can be added only once the SYSDB tablespace is there.
 */
#include "Provisioning.h"

#include "Cp1250.h"
#include "Dictionary.h"
#include "Names.h"
#include "ResultCodes.h"
#include "ScriptConfinement.h"
#include "Scrambler.h"
#include "ServiceState.h"
#include "Sqlite.h"
#include "StorePaths.h"

#include <windows.h>

namespace zd {
namespace {

// SQLite keeps the message of the latest call on the connection, so this must run before any
// further call on `db`, a ROLLBACK included.
int Failed(sqlite3* db, int code, std::string& why) {
  why = sqlite3_errmsg(db);
  return code;
}

// A failure of the service state: what failed and SQLite's words for it.
int StateFailed(const ServiceState& state, int code, const std::string& what, std::string& why) {
  const std::string reason = state.Reason();
  // Joins the two parts as "what: reason"; if either is empty, the other stands alone without the
  // colon.
  why = what.empty() ? reason : reason.empty() ? what : what + ": " + reason;
  return code;
}

}  // namespace

// The name is checked before it becomes part of a path. A folder that already exists is accepted,
// and a failure after that step leaves the folder in place with `serviceDir` already set.
int CreateServiceFolder(const std::wstring& serverDir, const std::string& service, std::wstring& serviceDir,
                  std::string& why) {
  if (!IsPlainIdentifier(service)) {
    why = "the service name '" + service + "' is not a plain identifier";
    return kNoSuchService;
  }
  if (!DirectoryExists(serverDir)) {
    why = "the server directory does not exist";
    return kConnectionRefused;
  }
  serviceDir = ServiceDirectory(serverDir, service);
  if (!DirectoryExists(serviceDir) && !CreateDirectoryW(serviceDir.c_str(), nullptr)) {
    why = "cannot create the service folder";
    return kWriteError;
  }
  DbPtr main;
  if (int r = OpenDatabase(ToUtf8(MainFile(serviceDir)), true, false, main)) {
    why = "cannot create the connection main file";
    return r;
  }
  ServiceState state;
  if (int r = state.Open(serviceDir)) return StateFailed(state, r, "cannot create the service state", why);
  return kOk;
}

namespace {

int RunScript(const std::wstring& file, const std::string& name, const std::string& script, std::string& why) {
  DbPtr db;
  if (int r = OpenDatabase(ToUtf8(file), true, false, db)) {
    why = "cannot create the tablespace file";
    return r;
  }
  if (int r = Exec(db.get(), "PRAGMA journal_mode = DELETE")) return Failed(db.get(), r, why);
  // A large script is one transaction: its pages stay in memory instead of
  // being spilled to the file and read again, and the statement journals of
  // its statements are no temporary files (each costs a file creation).
  if (int r = Exec(db.get(), "PRAGMA cache_size = -131072; PRAGMA temp_store = MEMORY")) return Failed(db.get(), r, why);
  if (int r = Exec(db.get(), "BEGIN IMMEDIATE")) return Failed(db.get(), r, why);
  if (int r = RunConfinedScript(db.get(), script, why)) {
    Exec(db.get(), "ROLLBACK");
    return r;
  }
  TablespaceDef def;
  // The definition itself is not used here; reading it before COMMIT means a script whose result
  // cannot be read as a tablespace is rolled back.
  if (int r = ReadTablespaceDef(db.get(), "main", name, def, why)) {
    Exec(db.get(), "ROLLBACK");
    return r;
  }
  // A failed COMMIT can leave the transaction open, hence the ROLLBACK, and the message is taken
  // first so that the ROLLBACK does not replace it.
  if (int r = Exec(db.get(), "COMMIT")) {
    Failed(db.get(), r, why);
    Exec(db.get(), "ROLLBACK");
    return r;
  }
  return kOk;
}

}  // namespace

int CreateTablespaceFromScript(const std::wstring& serviceDir, const std::string& name, const std::string& script,
                               std::string& why) {
  if (!IsPlainIdentifier(name)) {
    why = "the tablespace name '" + name + "' is not a plain identifier";
    return kNoSuchDatabase;
  }
  std::wstring file = TablespaceFile(serviceDir, name);
  // Must be asked before RunScript, which may create the file. For a tablespace that was already
  // there, the rollback inside RunScript undoes the script and the file is kept.
  bool existed = FileExists(file);
  int r = RunScript(file, name, script, why);
  // A tablespace that the failed script would have created is not left behind.
  if (r && !existed) DeleteFileW(file.c_str());
  return r;
}

// The limits count bytes of the text as passed in, before scrambling and conversion. An empty
// password is accepted, an empty name is not.
int AddUser(const std::wstring& serviceDir, const std::string& name, const std::string& password, int userId,
            bool enabled, std::string& why) {
  if (name.empty() || name.size() > 31 || password.size() > 31) {
    why = "a user name of 1 to 31 and a password of up to 31 characters are needed";
    return kNameTooLong;
  }
  std::wstring sysdb = TablespaceFile(serviceDir, "SYSDB");
  if (!FileExists(sysdb)) {
    why = "the service has no SYSDB tablespace";
    return kNoSuchDatabase;
  }
  DbPtr db;
  if (int r = OpenDatabase(ToUtf8(sysdb), false, false, db)) {
    why = "cannot open SYSDB";
    return r;
  }
  StmtPtr s;
  if (int r = Prepare(db.get(), "INSERT INTO \"dbuser\"(\"NAME\", \"PSW\", \"enabled\", \"userid\") VALUES(?1, ?2, ?3, ?4)",
                      s)) return Failed(db.get(), r, why);
  // The order matters: upper case first, so "Anna" and "ANNA" reach Scramble as the same text, and
  // UTF-8 last, because that is what the text binding expects. The conversion can lengthen the
  // text, so the bound lengths come from `n` and `p`.
  std::string scrambledName = Scramble(UpperAscii(name));
  std::string scrambledPassword = Scramble(UpperAscii(password));
  std::string n = Cp1250ToUtf8(scrambledName.data(), scrambledName.size());
  std::string p = Cp1250ToUtf8(scrambledPassword.data(), scrambledPassword.size());
  const char flag = enabled ? '\x01' : '\x00';
  sqlite3_bind_text(s.get(), 1, n.data(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s.get(), 2, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
  // An enabled user gets a text of the single byte 1. A disabled one gets a text of length zero,
  // which is not NULL because the pointer is not null.
  sqlite3_bind_text(s.get(), 3, &flag, enabled ? 1 : 0, SQLITE_TRANSIENT);
  sqlite3_bind_int(s.get(), 4, userId);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return Failed(db.get(), ResultFromSqlite(sqlite3_extended_errcode(db.get())), why);
  return kOk;
}

int SetCounter(const std::wstring& serviceDir, const std::string& counter, int64_t next, std::string& why) {
  if (counter.empty()) {
    why = "a counter needs a name";
    return kMissingParameter;
  }
  ServiceState state;
  if (int r = state.Open(serviceDir)) return StateFailed(state, r, "cannot open the service state", why);
  // The counter name arrives in code page 1250 and is converted to UTF-8 for the state.
  if (int r = state.SetCounter(Cp1250ToUtf8(counter.data(), counter.size()), next))
    return StateFailed(state, r, std::string(), why);
  return kOk;
}

int StoreDataBlob(const std::wstring& serviceDir, int file, int mode, int id, const std::string& data,
                  std::string& why) {
  ServiceState state;
  if (int r = state.Open(serviceDir)) return StateFailed(state, r, "cannot open the service state", why);
  if (int r = state.StoreData(file, mode, id, data)) return StateFailed(state, r, std::string(), why);
  return kOk;
}

namespace {

// Reads a decimal number of the list up to its separator; false when there is none.
bool ListNumber(const std::string& list, size_t& at, char separator, long long low, long long high, long long& out) {
  size_t start = at;
  long long value = 0;
  while (at < list.size() && list[at] >= '0' && list[at] <= '9' && at - start < 12) value = value * 10 + (list[at++] - '0');
  // At most 12 digits are read, so `value` cannot overflow; a 13th digit stands where the
  // separator should be and fails the check. On failure `at` stays where reading stopped, which
  // the caller reports as the byte position.
  if (at == start || at >= list.size() || list[at] != separator || value < low || value > high) return false;
  ++at;
  out = value;
  return true;
}

}  // namespace

// Stores all entries in one transaction, so a bad entry undoes those before it; an empty list
// commits nothing and succeeds. With "1 0 7 3", a line end, "abc" and a line end, the header ends
// at byte 8, the 4 remaining bytes cover the data and its line end, and `at` moves to 12, the end
// of the list. The size alone delimits the data, which may therefore contain line ends.
int StoreDataBlobList(const std::wstring& serviceDir, const std::string& list, std::string& why) {
  ServiceState state;
  if (int r = state.Open(serviceDir)) return StateFailed(state, r, "cannot open the service state", why);
  if (int r = state.Begin()) return StateFailed(state, r, "cannot start the transaction", why);
  size_t at = 0;
  for (long long entry = 1; at < list.size(); ++entry) {
    long long file, mode, id, size;
    if (!ListNumber(list, at, ' ', 0, INT32_MAX, file) || !ListNumber(list, at, ' ', 0, INT32_MAX, mode) ||
        !ListNumber(list, at, ' ', 0, INT32_MAX, id) || !ListNumber(list, at, '\n', 0, INT32_MAX, size) ||
        list.size() - at < static_cast<size_t>(size) + 1 || list[at + static_cast<size_t>(size)] != '\n') {
      state.Rollback();
      why = "entry " + std::to_string(entry) + " (byte " + std::to_string(at) +
            ") is not \"FILE MODE ID SIZE\", SIZE bytes and a line end";
      return kMissingParameter;
    }
    if (int r = state.StoreData(static_cast<int>(file), static_cast<int>(mode), static_cast<int>(id),
                                list.substr(at, static_cast<size_t>(size)))) {
      // `why` is filled before the rollback so that it describes the failed store.
      StateFailed(state, r, "cannot store entry " + std::to_string(entry), why);
      state.Rollback();
      return r;
    }
    at += static_cast<size_t>(size) + 1;
  }
  if (int r = state.Commit()) {
    StateFailed(state, r, "cannot commit the data-file blobs", why);
    state.Rollback();
    return r;
  }
  return kOk;
}

// Other readers may share the file, but the open fails while someone holds it for writing. A read
// of zero bytes marks the end; if a read fails, the result is false and `out` holds the part read
// so far.
bool ReadWholeFile(const std::wstring& path, std::string& out) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  out.clear();
  char buffer[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) out.append(buffer, got);
  CloseHandle(h);
  return ok;
}

}  // namespace zd
