#pragma once

#include "ReadLease.h"
#include "Sqlite.h"

#include <cstdint>
#include <string>
#include <vector>

// The state a service keeps beside its tablespaces, in its own SQLite file:
// named counters, record-type locks, blobs, data-file blobs and server
// parameters. Each change is committed at once (it is not part of a
// connection's transaction), so that locks and counters are seen at once by
// every other connection and process; reads share a read lease.
// Counter values are reserved in blocks that the connections of a process
// share; when the last of them on the service ends, the unused rest of each
// block is given back if nobody reserved behind it, so that after a normal
// end a counter stands right behind the last value handed out. A process
// that is killed leaves a gap, never a value handed out twice.
namespace zd {

struct LockInfo {
  std::string tablespace;
  int recordIndex;
  int mode;
  int processId;
  std::string holder;
};

// One record-type lock request.
struct LockRequest {
  std::string tablespace;
  int recordIndex;
  int mode;
};

class ServiceState {
 public:
  ServiceState() = default;
  ~ServiceState();
  ServiceState(const ServiceState&) = delete;
  ServiceState& operator=(const ServiceState&) = delete;

  // Opens (creating when missing) the state file of a service; 0 or a code.
  int Open(const std::wstring& serviceDir);
  // SQLite's words for the last failure on the state file ("" when there are none).
  std::string Reason() const;
  // Sets who this connection is: its user name and a number unique in the process.
  void SetOwner(const std::string& user, int connection) { user_ = user; connection_ = connection; }

  int NextId(const std::string& counter, int& value);
  int SetCounter(const std::string& counter, int64_t next);

  // Locks every record type of the request or none; 10005 when one is held
  // by another connection in a conflicting mode ('r' locks share).
  int Lock(const std::vector<LockRequest>& requests);
  int Unlock(const std::string& tablespace, int recordIndex);
  int WhoHolds(const std::string& tablespace, int recordIndex, int mode, std::string& holder);
  int AllLocks(std::vector<LockInfo>& out);
  void ReleaseAllLocks();

  // Transaction control on the state file, with statements kept for reuse.
  int Begin();
  int Commit();
  void Rollback();

  int NewBlob(const char* data, int size, int& id);
  int FindBlob(int id, std::string& data);
  int DelBlob(int id);
  int ReplaceBlob(int id, const std::string& data);

  int WriteData(int file, int mode, const char* data, int size, int& id);
  int StoreData(int file, int mode, int id, const std::string& data);
  int FindData(int file, int mode, int id, std::string& data);

  int SetParam(const std::string& name, int value);
  int GetParam(const std::string& name, std::string& value);

 private:
  int Cached(int slot, const char* sql, sqlite3_stmt*& out);
  // Removes the locks of processes that no longer run.
  void DropStaleLocks();

  // Writes back what this process leaves unused of its counter blocks.
  void GiveBackCounters();

  DbPtr db_;
  std::vector<StmtPtr> stmts_;
  ReadLease lease_;
  std::wstring serviceDir_;
  std::string user_;
  int connection_ = 0;
  std::string openFailure_;  // why Open failed after the file was opened
};

}  // namespace zd
