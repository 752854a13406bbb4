/*
 * Keeps the shared state of a service in one SQLite file: counters, record locks, blobs, data-file
 * blobs and parameters. Open has to succeed first; after it each operation gets its statement from
 * a per-state cache. Reads run under the read lease, while writes end the leases of the whole
 * process before they touch the file. Counter values come from blocks shared by the states of this
 * process on the same folder, and the last state to close hands the unused rest back. That shared
 * map has no lock of its own, so calls must be serialised from outside.
 */
#include "ServiceState.h"

#include "ResultCodes.h"
#include "StorePaths.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <map>

namespace zd {
namespace {

// Open runs this each time, hence IF NOT EXISTS throughout. The key of locks includes pid and
// conn, so several connections can hold one record with a row each. AUTOINCREMENT keeps the id of
// a deleted blob from being given out again.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, next INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS locks(tablespace TEXT NOT NULL, record INTEGER NOT NULL, mode INTEGER NOT NULL,"
    " holder TEXT NOT NULL, pid INTEGER NOT NULL, conn INTEGER NOT NULL,"
    " PRIMARY KEY(tablespace, record, pid, conn));"
    "CREATE TABLE IF NOT EXISTS blobs(id INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS datablobs(file INTEGER NOT NULL, mode INTEGER NOT NULL, id INTEGER NOT NULL,"
    " data BLOB NOT NULL, PRIMARY KEY(file, mode, id));"
    "CREATE TABLE IF NOT EXISTS params(name TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// Indexes into stmts_. A slot must stand for one SQL text only, because Cached looks at the text
// just on first use; WhoHolds and AllLocks share kAllLocks and must keep the same query.
// kSlotCount stays last, as it sizes the vector.
enum Slot {
  kSetCounter, kLockHolders, kLockInsert, kUnlock, kAllLocks, kReleaseAll, kLockPids, kDropPid,
  kBegin, kCommit, kRollback, kNewBlob, kFindBlob, kDelBlob, kReplaceBlob, kWriteData, kStoreData, kFindData, kSetParam, kGetParam,
  kReserve, kGiveBack, kSlotCount
};

// A block of counter values reserved in the store: `next` is handed out next,
// `end` is the first value behind the block.
struct CounterBlock {
  int64_t next = 0;
  int64_t end = 0;
  // Size of the last reservation, 0 before the first; NextId doubles it.
  int64_t size = 0;
};
// Blocks grow 8, 16, 32 and so on, reaching 1024 with the eighth and staying there. A rarely used
// counter can lose few values, a busy one writes to the store less often.
constexpr int64_t kFirstBlock = 8, kLargestBlock = 1024;

// The blocks of the process, by service folder and counter name, with the
// number of states open on each service.
struct ServiceCounters {
  int users = 0;
  std::map<std::string, CounterBlock> blocks;
};
std::map<std::wstring, ServiceCounters>& ProcessCounters() {
  static auto* counters = new std::map<std::wstring, ServiceCounters>();  // outlives static destructors
  return *counters;
}

// Two locks go together only when both have mode 'r'; any other mode excludes every lock of
// another connection.
bool Shares(int a, int b) { return a == 'r' && b == 'r'; }

bool ProcessRuns(int pid) {
  if (pid == static_cast<int>(GetCurrentProcessId())) return true;
  HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // Being denied access still proves that the process exists, so its locks must stand. Other
  // failures count as ended.
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  // A process that has ended can still be opened while someone keeps a handle to it, so the exit
  // code decides.
  bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  return runs;
}

// Commits on Commit(), rolls back otherwise.
class StateTransaction {
 public:
  explicit StateTransaction(ServiceState& state) : state_(state) { rc_ = state_.Begin(); }
  ~StateTransaction() { if (rc_ == kOk && !done_) state_.Rollback(); }
  int Started() const { return rc_; }
  int Commit() {
    // Set before the attempt, since a failed commit is undone right here and the destructor must
    // not do it again. A COMMIT that fails because the file is busy leaves the transaction open,
    // and the next BEGIN would then fail.
    done_ = true;
    int r = state_.Commit();
    if (r) state_.Rollback();
    return r;
  }
  StateTransaction(const StateTransaction&) = delete;
  StateTransaction& operator=(const StateTransaction&) = delete;
 private:
  ServiceState& state_;
  int rc_;
  bool done_ = false;
};

int StepDone(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  // The extended code is asked of the connection because sqlite3_step may return only the primary
  // one.
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? kOk : ResultFromSqlite(sqlite3_extended_errcode(sqlite3_db_handle(s)));
}

// Steps a query that answers one blob or nothing: kNotFound for nothing.
int StepBlob(sqlite3_stmt* s, std::string& data) {
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return kNotFound;
  if (rc != SQLITE_ROW) return ResultFromSqlite(sqlite3_extended_errcode(sqlite3_db_handle(s)));
  const char* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
  // SQLite gives a null pointer for a blob of zero length, which becomes an empty string. The
  // explicit size keeps NUL bytes inside the data.
  data.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  return kOk;
}

// Steps a statement that answers exactly one row of one integer (an INSERT
// or UPDATE with RETURNING) to its end and gives that integer.
int StepReturned(sqlite3_stmt* s, sqlite3_int64& value) {
  if (sqlite3_step(s) != SQLITE_ROW) return ResultFromSqlite(sqlite3_extended_errcode(sqlite3_db_handle(s)));
  value = sqlite3_column_int64(s, 0);
  // The row arrives before the statement has finished. Outside a transaction the change is
  // committed only when it finishes, so a failing commit shows up here and not in the first step.
  if (sqlite3_step(s) != SQLITE_DONE) return ResultFromSqlite(sqlite3_extended_errcode(sqlite3_db_handle(s)));
  return kOk;
}

}  // namespace

ServiceState::~ServiceState() {
  // Needs the connection and the cached statements, so it has to run before the members are
  // destroyed. The lease is then ended while its connection is still open.
  GiveBackCounters();
  lease_.Bind(nullptr);
}

int ServiceState::Open(const std::wstring& serviceDir) {
  if (db_) return kBadConnection;
  ReadLease::EndAll();
  DbPtr db;
  if (int r = OpenDatabase(ToUtf8(StateFile(serviceDir)), true, false, db)) return r;
  // IMMEDIATE takes the write lock at the start. Two processes opening the service together then
  // queue for it, instead of both reading first and one failing when it wants to write.
  if (int r = Exec(db.get(), std::string("BEGIN IMMEDIATE;") + kSchema + "COMMIT;")) {
    // Copied now, because this connection is not kept after a failure and Reason could not ask it
    // later.
    openFailure_ = sqlite3_errmsg(db.get());
    return r;
  }
  db_ = std::move(db);
  stmts_.clear();
  stmts_.resize(kSlotCount);
  lease_.Bind(db_.get());
  serviceDir_ = serviceDir;
  // Counted only after a complete open. GiveBackCounters subtracts only when db_ is set, so the
  // two stay paired.
  ++ProcessCounters()[serviceDir_].users;
  return kOk;
}

std::string ServiceState::Reason() const { return db_ ? sqlite3_errmsg(db_.get()) : openFailure_; }

// The last state on a service writes back what is left of each block, provided the store still
// holds that block's end. With block 1 to 8 and three values drawn, next is 4 and the store holds
// 9, so it is set back to 4. If another process has meanwhile reserved from 9 on, the store holds
// more, nothing matches and 4 to 8 remain a gap.
void ServiceState::GiveBackCounters() {
  if (!db_) return;
  auto at = ProcessCounters().find(serviceDir_);
  if (at == ProcessCounters().end()) return;
  if (--at->second.users > 0) return;
  sqlite3_stmt* s = nullptr;
  if (!Cached(kGiveBack, "UPDATE counters SET next = ?2 WHERE name = ?1 AND next = ?3", s)) {
    ReadLease::EndAll();
    for (const auto& b : at->second.blocks) {
      if (b.second.next >= b.second.end) continue;
      StmtReset reset(s);
      sqlite3_bind_text(s, 1, b.first.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, 2, b.second.next);
      sqlite3_bind_int64(s, 3, b.second.end);
      sqlite3_step(s);  // when it cannot be written the rest stays a gap
    }
  }
  ProcessCounters().erase(at);
}

// Prepares the statement of a slot on first use and hands out the same one afterwards. It stays
// owned by stmts_, so callers must not finalize it.
int ServiceState::Cached(int slot, const char* sql, sqlite3_stmt*& out) {
  if (!db_) return kBadConnection;
  if (!stmts_[slot]) {
    if (int r = Prepare(db_.get(), sql, stmts_[slot])) return r;
  }
  out = stmts_[slot].get();
  return kOk;
}

// Draws from the block in memory and goes to the store only when it is used up. For a new counter
// the INSERT writes next = 9 and returns 9 - 8 = 1, so 1 to 8 go out without another write. The
// following block has 16 values: the store moves to 25 and 9 comes back.
int ServiceState::NextId(const std::string& counter, int& value) {
  if (!db_) return kBadConnection;
  CounterBlock& block = ProcessCounters()[serviceDir_].blocks[counter];
  if (block.next >= block.end) {
    // A new block, twice the size of the last one: committed before any of its values goes out.
    int64_t size = block.size ? std::min(block.size * 2, kLargestBlock) : kFirstBlock;
    sqlite3_stmt* s;
    // Reserving in a single statement keeps two processes from getting the same block.
    if (int r = Cached(kReserve,
                       "INSERT INTO counters(name, next) VALUES(?1, 1 + ?2) "
                       "ON CONFLICT(name) DO UPDATE SET next = next + ?2 RETURNING next - ?2", s)) return r;
    ReadLease::EndAll();
    StmtReset reset(s);
    sqlite3_bind_text(s, 1, counter.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, size);
    sqlite3_int64 first;
    if (int r = StepReturned(s, first)) return r;
    block = CounterBlock{first, first + size, size};
  }
  const int64_t v = block.next++;
  // The block has already moved on, so a refused value is used up as well.
  if (v < 0 || v > INT_MAX) return 10061;
  value = static_cast<int>(v);
  return kOk;
}

int ServiceState::SetCounter(const std::string& counter, int64_t next) {
  // Dropping the block also stops GiveBackCounters from writing its old rest over the new value,
  // should that equal the block's end.
  if (db_) ProcessCounters()[serviceDir_].blocks.erase(counter);  // draws go on from the new value
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kSetCounter,
                     "INSERT INTO counters(name, next) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET next = ?2", s))
    return r;
  StmtReset reset(s);
  sqlite3_bind_text(s, 1, counter.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(s, 2, next);
  return StepDone(s);
}

int ServiceState::Begin() {
  if (!db_) return kBadConnection;
  // A lease is an open transaction, and BEGIN fails inside one. IMMEDIATE then takes the write
  // lock, so that what is read in the transaction, such as the holders in Lock, cannot change
  // before the write.
  ReadLease::EndAll();
  return RunCached(db_.get(), stmts_[kBegin], "BEGIN IMMEDIATE");
}

int ServiceState::Commit() { return RunCached(db_.get(), stmts_[kCommit], "COMMIT"); }

void ServiceState::Rollback() {
  // After some errors, such as a full disk, SQLite may have rolled back by itself; ROLLBACK would
  // then fail for want of a transaction.
  if (sqlite3_get_autocommit(db_.get()) == 0) RunCached(db_.get(), stmts_[kRollback], "ROLLBACK");
}

// Deletes the locks of processes that no longer run, inside the transaction of Lock. The ids are
// collected first so that no row is deleted while the query still walks the table. Failures are
// passed over: a lock that stays is met again in the second pass of Lock.
void ServiceState::DropStaleLocks() {
  sqlite3_stmt *pids, *drop;
  if (Cached(kLockPids, "SELECT DISTINCT pid FROM locks", pids) ||
      Cached(kDropPid, "DELETE FROM locks WHERE pid = ?1", drop)) return;
  std::vector<int> gone;
  {
    StmtReset reset(pids);
    while (sqlite3_step(pids) == SQLITE_ROW) {
      int pid = sqlite3_column_int(pids, 0);
      if (!ProcessRuns(pid)) gone.push_back(pid);
    }
  }
  for (int pid : gone) {
    StmtReset reset(drop);
    sqlite3_bind_int(drop, 1, pid);
    sqlite3_step(drop);
  }
}

// Takes all requested locks or none. The first pass looks for conflicts; if it finds one, locks of
// ended processes are dropped and everything is checked again. A conflict in the second pass gives
// kDuplicate, and leaving the method rolls back, which also undoes the dropping.
int ServiceState::Lock(const std::vector<LockRequest>& requests) {
  sqlite3_stmt *holders, *insert;
  if (int r = Cached(kLockHolders,
                     "SELECT mode, pid, conn FROM locks WHERE tablespace = ?1 AND record = ?2", holders)) return r;
  if (int r = Cached(kLockInsert,
                     "INSERT OR REPLACE INTO locks(tablespace, record, mode, holder, pid, conn) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6)", insert)) return r;
  StateTransaction tx(*this);
  if (int r = tx.Started()) return r;
  int pid = static_cast<int>(GetCurrentProcessId());
  for (int pass = 0; pass < 2; ++pass) {
    bool conflict = false;
    for (const LockRequest& q : requests) {
      StmtReset reset(holders);
      sqlite3_bind_text(holders, 1, q.tablespace.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(holders, 2, q.recordIndex);
      while (sqlite3_step(holders) == SQLITE_ROW) {
        // A connection's own row is no obstacle, so it can change the mode of a lock it holds. If
        // two connections hold a record with 'r', though, neither can move to another mode until
        // the other lets go.
        bool mine = sqlite3_column_int(holders, 1) == pid && sqlite3_column_int(holders, 2) == connection_;
        if (!mine && !Shares(sqlite3_column_int(holders, 0), q.mode)) conflict = true;
      }
    }
    if (!conflict) break;
    if (pass == 1) return kDuplicate;
    DropStaleLocks();
  }
  // The row of this connection is replaced if there is one, so of two requests for the same record
  // the later one decides the mode.
  for (const LockRequest& q : requests) {
    StmtReset reset(insert);
    sqlite3_bind_text(insert, 1, q.tablespace.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, q.recordIndex);
    sqlite3_bind_int(insert, 3, q.mode);
    sqlite3_bind_text(insert, 4, user_.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 5, pid);
    sqlite3_bind_int(insert, 6, connection_);
    if (int r = StepDone(insert)) return r;
  }
  return tx.Commit();
}

int ServiceState::Unlock(const std::string& tablespace, int recordIndex) {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kUnlock, "DELETE FROM locks WHERE tablespace = ?1 AND record = ?2 AND pid = ?3 AND conn = ?4", s))
    return r;
  StmtReset reset(s);
  sqlite3_bind_text(s, 1, tablespace.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, recordIndex);
  sqlite3_bind_int(s, 3, static_cast<int>(GetCurrentProcessId()));
  sqlite3_bind_int(s, 4, connection_);
  if (int r = StepDone(s)) return r;
  // Only this connection's row is deleted, so a record locked by someone else also gives
  // kNotFound.
  return sqlite3_changes(db_.get()) > 0 ? kOk : kNotFound;
}

// Names the first holder that would stand in the way of `mode`. Without one it names the first
// holder at all, possibly this connection itself: for a record held twice with 'r' and asked with
// 'r', that is the one with the lower rowid. Whether the holder's process still runs is not
// tested.
int ServiceState::WhoHolds(const std::string& tablespace, int recordIndex, int mode, std::string& holder) {
  lease_.Hold();
  sqlite3_stmt* s;
  if (int r = Cached(kAllLocks, "SELECT tablespace, record, mode, pid, holder, conn FROM locks ORDER BY rowid", s))
    return r;
  StmtReset reset(s);
  int pid = static_cast<int>(GetCurrentProcessId());
  bool any = false;
  while (sqlite3_step(s) == SQLITE_ROW) {
    if (tablespace != reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) ||
        sqlite3_column_int(s, 1) != recordIndex) continue;
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
    bool mine = sqlite3_column_int(s, 3) == pid && sqlite3_column_int(s, 5) == connection_;
    if (!mine && !Shares(sqlite3_column_int(s, 2), mode)) {
      holder = name;
      return kOk;
    }
    if (!any) holder = name;
    any = true;
  }
  return any ? kOk : kNotFound;
}

// Appends to `out` without clearing it; after an error the rows read so far stay there.
int ServiceState::AllLocks(std::vector<LockInfo>& out) {
  lease_.Hold();
  sqlite3_stmt* s;
  if (int r = Cached(kAllLocks, "SELECT tablespace, record, mode, pid, holder, conn FROM locks ORDER BY rowid", s))
    return r;
  StmtReset reset(s);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_int(s, 1),
                   sqlite3_column_int(s, 2), sqlite3_column_int(s, 3),
                   reinterpret_cast<const char*>(sqlite3_column_text(s, 4))});
  }
  return rc == SQLITE_DONE ? kOk : ResultFromSqlite(sqlite3_extended_errcode(db_.get()));
}

// A failure is not reported. Rows left behind go once this process has ended and a Lock call runs
// into them.
void ServiceState::ReleaseAllLocks() {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (Cached(kReleaseAll, "DELETE FROM locks WHERE pid = ?1 AND conn = ?2", s)) return;
  StmtReset reset(s);
  sqlite3_bind_int(s, 1, static_cast<int>(GetCurrentProcessId()));
  sqlite3_bind_int(s, 2, connection_);
  sqlite3_step(s);
}

int ServiceState::NewBlob(const char* data, int size, int& id) {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kNewBlob, "INSERT INTO blobs(data) VALUES(?1) RETURNING id", s)) return r;
  StmtReset reset(s);
  // A null pointer would be bound as SQL NULL, which the NOT NULL column refuses, so size 0 binds
  // an empty blob instead.
  sqlite3_bind_blob(s, 1, size > 0 ? data : "", size, SQLITE_TRANSIENT);
  sqlite3_int64 v;
  if (int r = StepReturned(s, v)) return r;
  if (v > INT_MAX) return 10061;
  id = static_cast<int>(v);
  return kOk;
}

int ServiceState::FindBlob(int id, std::string& data) {
  lease_.Hold();
  sqlite3_stmt* s;
  if (int r = Cached(kFindBlob, "SELECT data FROM blobs WHERE id = ?1", s)) return r;
  StmtReset reset(s);
  sqlite3_bind_int(s, 1, id);
  return StepBlob(s, data);
}

int ServiceState::DelBlob(int id) {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kDelBlob, "DELETE FROM blobs WHERE id = ?1", s)) return r;
  StmtReset reset(s);
  sqlite3_bind_int(s, 1, id);
  if (int r = StepDone(s)) return r;
  return sqlite3_changes(db_.get()) > 0 ? kOk : kNotFound;
}

int ServiceState::ReplaceBlob(int id, const std::string& data) {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kReplaceBlob, "UPDATE blobs SET data = ?2 WHERE id = ?1", s)) return r;
  StmtReset reset(s);
  sqlite3_bind_int(s, 1, id);
  sqlite3_bind_blob(s, 2, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
  if (int r = StepDone(s)) return r;
  // SQLite counts a matched row as changed even when the data is the same, so kNotFound means only
  // that the id does not exist.
  return sqlite3_changes(db_.get()) > 0 ? kOk : kNotFound;
}

// The new id is one above the highest of the file across its modes: with ids 1 and 2 in one mode
// and 5 in another it is 6. For a file without rows, max gives NULL and coalesce makes the id 1.
// The aggregate yields one row even then, so there is always something to insert and return.
int ServiceState::WriteData(int file, int mode, const char* data, int size, int& id) {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kWriteData,
                     "INSERT INTO datablobs(file, mode, id, data) "
                     "SELECT ?1, ?2, coalesce(max(id), 0) + 1, ?3 FROM datablobs WHERE file = ?1 RETURNING id", s))
    return r;
  StmtReset reset(s);
  sqlite3_bind_int(s, 1, file);
  sqlite3_bind_int(s, 2, mode);
  sqlite3_bind_blob(s, 3, size > 0 ? data : "", size, SQLITE_TRANSIENT);
  sqlite3_int64 v;
  if (int r = StepReturned(s, v)) return r;
  if (v > INT_MAX) return 10061;
  id = static_cast<int>(v);
  return kOk;
}

// The caller chooses the id, and data already under the same file, mode and id is replaced. A high
// id here also moves the ids that WriteData gives out later for that file.
int ServiceState::StoreData(int file, int mode, int id, const std::string& data) {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kStoreData, "INSERT OR REPLACE INTO datablobs(file, mode, id, data) VALUES(?1, ?2, ?3, ?4)", s))
    return r;
  StmtReset reset(s);
  sqlite3_bind_int(s, 1, file);
  sqlite3_bind_int(s, 2, mode);
  sqlite3_bind_int(s, 3, id);
  sqlite3_bind_blob(s, 4, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
  return StepDone(s);
}

// The mode has to match too: an id that exists under another mode of the file gives kNotFound.
int ServiceState::FindData(int file, int mode, int id, std::string& data) {
  lease_.Hold();
  sqlite3_stmt* s;
  if (int r = Cached(kFindData, "SELECT data FROM datablobs WHERE file = ?1 AND mode = ?2 AND id = ?3", s)) return r;
  StmtReset reset(s);
  sqlite3_bind_int(s, 1, file);
  sqlite3_bind_int(s, 2, mode);
  sqlite3_bind_int(s, 3, id);
  return StepBlob(s, data);
}

int ServiceState::SetParam(const std::string& name, int value) {
  ReadLease::EndAll();
  sqlite3_stmt* s;
  if (int r = Cached(kSetParam, "INSERT INTO params(name, value) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2",
                     s)) return r;
  StmtReset reset(s);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, value);
  return StepDone(s);
}

// The stored integer comes back as decimal text, 42 as "42". For an unknown name `value` is left
// as it was.
int ServiceState::GetParam(const std::string& name, std::string& value) {
  lease_.Hold();
  sqlite3_stmt* s;
  if (int r = Cached(kGetParam, "SELECT value FROM params WHERE name = ?1", s)) return r;
  StmtReset reset(s);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return kNotFound;
  if (rc != SQLITE_ROW) return ResultFromSqlite(sqlite3_extended_errcode(db_.get()));
  value = std::to_string(sqlite3_column_int64(s, 0));
  return kOk;
}

}  // namespace zd
