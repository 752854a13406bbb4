#pragma once

#include "Sqlite.h"

#include <mutex>

// A read transaction kept open across calls on one SQLite connection, so that
// consecutive reads outside a transaction take the file locks and look for
// journals once instead of once per statement. A lease lasts at most kHoldMs
// from its start: a timer thread ends it between calls, and every write in
// the process ends all leases first (a writer of this process would otherwise
// wait on a lease while holding the lock that serialises calls). While a lease
// holds a file's shared lock nobody can commit to that file, so a read under
// it still sees every commit made before the read started; a writer of
// another process waits for it at most kHoldMs.
// Leases are only taken after Enable; until then every read is its own
// transaction, as SQLite does by itself.
namespace zd {

class ReadLease {
 public:
  static constexpr int kHoldMs = 20;

  ReadLease() = default;
  ~ReadLease();
  ReadLease(const ReadLease&) = delete;
  ReadLease& operator=(const ReadLease&) = delete;

  // The connection the lease reads on; null for none. Ends a lease held on the former one.
  void Bind(sqlite3* db);
  // Before a read: keeps a lease that is young enough, otherwise starts a new
  // one. When none can be had the read goes on as its own transaction.
  void Hold();
  // Ends the lease (its read transaction) if one is held.
  void End();

  // Ends every lease of the process: before any write.
  static void EndAll();
  // Lets leases be taken; `callLock` is the lock every call holds, which the
  // timer takes before it ends a lease. Once per process; later calls do nothing.
  static void Enable(std::mutex& callLock);

 private:
  static unsigned long EndExpired();
  static unsigned long __stdcall TimerMain(void*);
  void Unlink();

  sqlite3* db_ = nullptr;
  StmtPtr begin_, commit_, rollback_;
  bool held_ = false;
  long long since_ = 0;
  ReadLease* prev_ = nullptr;  // the held leases of the process
  ReadLease* next_ = nullptr;
};

}  // namespace zd
