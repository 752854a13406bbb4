#pragma once

#include "Dictionary.h"
#include "ReadLease.h"
#include "ServiceState.h"
#include "Sqlite.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One connection handle: the server it is bound to, the logged-in user, the
// open tablespaces (each attached to one SQLite connection, so that one
// transaction spans all of them), and per record type the current key and
// the current record. Every operation answers a result code; data goes out
// through the caller's buffers or as byte strings that the export layer
// turns into blocks of the library.
namespace zd {

// Where a record type (or a cursor or bookmark) stands: a row and the image
// it had when it became current. Moves go on from the image's key values and
// the rowid, so a walk keeps its place when the row is deleted or changed
// meanwhile, by this connection or another one. An empty image (a row whose
// values no field holds) leaves only the rowid; `gone` marks a row that this
// connection deleted.
struct Position {
  bool valid = false;
  bool gone = false;
  int64_t rowid = 0;
  std::string image;

  // Makes the record at `row` with this image current; the image goes into
  // the storage the position already has, so a walk or a run of writes does
  // not allocate one per record.
  void Place(int64_t row, const char* bytes, size_t length) {
    valid = true;
    gone = false;
    rowid = row;
    image.assign(bytes, length);
  }
};

class Connection {
 public:
  explicit Connection(int handle) : handle_(handle) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Login and administration binding.
  int Login(const char* loginBlock);
  int BindServer(const std::string& server);
  int ServiceNames(std::vector<std::string>& names);

  // Tablespaces.
  int OpenDb(int number, const std::string& name);
  int Description(int number, std::string& image);
  int AllDescriptions(const std::string& service, std::string& block);

  // Transactions.
  int BeginTransaction(const std::string& name);
  int EndTransaction(bool commit);

  // Keys, moves and finds.
  int DefineKey(int db, int rec, int fieldId);
  int Move(int db, int rec, int length, int dir, std::string& image);
  int Find(int db, int rec, int length, int which, char* image);

  // Writes.
  int NewRec(int db, int rec, int length, char* image);
  int ModRec(int db, int rec, int length, char* image);
  int DelRec(int db, int rec, int length, char* image);
  int Truncate(int db, int rec);
  int Count(int db, int rec, int& count);

  // Lists (records laid end to end).
  int GetAll(int db, int rec, std::string& block);
  // length: the record data length for one key record, -1 for any number of them.
  int FindList(int db, int rec, int fieldId, int length, const char* keys, int keyBytes, std::string& block);
  int FindCompare(int db, int rec, int fieldId, int length, const char* image, bool greater, std::string& block);
  int FindBetween(int db, int rec, int fieldId, int length, const char* low, const char* high, std::string& block);

  // Locks.
  int LockRecord(int db, int rec, int mode);
  int LockRecords(const char* entries, int bytes);
  int UnlockRecord(int db, int rec);
  int WhoMadeLock(int db, int rec, int mode, std::string& holder);
  int LockList(std::string& block);

  // Counters, blobs, data-file blobs and server parameters.
  int NextId(const std::string& counter, int& value);
  int NewBlob(const char* data, int size, int& id);
  int FindBlob(int id, std::string& data);
  int DelBlob(int id);
  int WriteData(int file, int mode, const char* data, int size, int& id);
  int FindData(int file, int mode, int id, int size, std::string& data);
  int SetParam(const std::string& name, int value);
  int GetParam(const std::string& name, std::string& value);

  // Bookmarks and cursors.
  int BookmarkCreate(int db, int rec, int& id);
  int BookmarkDrop(int id);
  int BookmarkOperation(int id, int op);
  int CursorCreate(int db, int rec, int fieldId, int& id);
  int CursorDrop(int id);
  int CursorOperation(int id, int op, int length, char* image);

  // Blob streams.
  int StreamCreate(int stream, int blobId);
  int StreamWrite(int stream, const char* data, int size);
  int StreamRead(int stream, int wanted, std::string& data);
  int StreamClose(int stream, bool store);
  int StreamDestroy(int stream);

  // Administration.
  int CreateDatabase(const std::string& service, const std::string& tablespace, const std::string& scriptPath);
  int CreateTablespace(const std::string& name);
  int DropDatabase(const std::string& name);
  int Reindex(int number);
  int Archive();
  int RestoreArchive(int number);
  int RestoreTimestamps(const std::string& service);

 private:
  struct RecordRuntime {
    int keyField = -1;  // position of the current key in the record, -1 none
    Position current;
    std::map<std::pair<int, int>, StmtPtr> stmts;
  };
  struct Tablespace {
    std::string name;
    int number = 0;
    TablespaceDef def;
    std::string image;
    std::vector<RecordRuntime> records;
  };
  struct Bookmark { int db; int rec; Position pos; };
  struct Cursor { int db; int rec; int keyField; Position pos; };
  struct Stream { int blobId; std::string data; size_t readPos = 0; std::string written; };

  bool LoggedIn() const { return main_ != nullptr; }
  int CheckUser(const std::wstring& serviceDir, const std::string& user, const std::string& password);
  int Record(int db, int rec, Tablespace*& ts, RecordRuntime*& rt, const RecordDef*& def);
  int RecordSized(int db, int rec, int length, Tablespace*& ts, RecordRuntime*& rt, const RecordDef*& def);
  int KeyOf(const RecordDef& def, int rec, int fieldId, int& field);
  int Stmt(Tablespace& ts, int rec, int kind, int key, sqlite3_stmt*& out);
  int MoveAt(Tablespace& ts, int rec, int keyField, Position& pos, int dir, std::string& image);
  int StepRecord(sqlite3_stmt* s, const RecordDef& def, std::string& image, int64_t& rowid);
  int CollectRows(sqlite3_stmt* s, const RecordDef& def, std::string& block);
  int TargetRow(Tablespace& ts, int rec, RecordRuntime& rt, const RecordDef& def, const char* image, int64_t& rowid);
  int ReadDefinition(Tablespace& ts);
  int WrittenBack(Tablespace& ts, int rec, const RecordDef& def, int64_t rowid, char* image);
  // Before a read: under the open transaction once it has written, else under the read lease.
  void Reading();
  // Before a write: ends the process's read leases and, in a transaction,
  // starts its SQLite transaction at the first write (waiting for another
  // writer as long as a write does).
  int Writing();

  int handle_;
  std::wstring serverDir_;
  std::wstring serviceDir_;
  std::string user_;
  DbPtr main_;
  ReadLease lease_;
  StmtPtr begin_, commit_, rollback_, savepoint_, rollbackTo_, release_;  // finalized after open_
  ServiceState state_;
  bool inTransaction_ = false;  // opened by BeginTransaction
  bool written_ = false;        // its SQLite transaction runs: it has written
  std::map<int, std::unique_ptr<Tablespace>> open_;
  std::map<int, Bookmark> bookmarks_;
  std::map<int, Cursor> cursors_;
  std::map<int, Stream> streams_;
  int nextObject_ = 1;
};

}  // namespace zd
