// A stand-in process killed in the middle of a commit over two tablespaces,
// for the tests of what such a crash leaves behind:
//   ZidedodoCrash POINT TS1 TS2
// logs in as ALICE / SECRET on srv / SVC under ZIDEDODO_ROOT, opens both
// tablespaces (each a table T(v INTEGER)), inserts v = 99 into both in one
// transaction and ends itself with exit code 9 while committing:
//   written  once the super-journal is written and synced, before any journal names it
//   named    when the commit would delete the super-journal: every journal names it
// A file layer beneath SQLite stops the process at that point; 3 when it was not reached.
#include "Connection.h"
#include "LoginRecord.h"

#include <sqlite3.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

enum Point { kWritten, kNamed };
Point point = kWritten;
sqlite3_vfs* below = nullptr;

[[noreturn]] void Die() {
  TerminateProcess(GetCurrentProcess(), 9);
  for (;;) Sleep(1000);
}

// A file of the layer: the one beneath follows it in the same block.
struct alignas(8) CrashFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool super;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CrashFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
  int rc = Real(f)->pMethods->xSync(Real(f), flags);
  if (reinterpret_cast<CrashFile*>(f)->super && point == kWritten) Die();
  return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Characteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

const sqlite3_io_methods kMethods = {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock,
                                     CheckReserved, FileControl, SectorSize, Characteristics,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  CrashFile* file = reinterpret_cast<CrashFile*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->super = (flags & SQLITE_OPEN_SUPER_JOURNAL) != 0;
  int rc = below->xOpen(below, name, file->real, flags, outFlags);
  file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (point == kNamed && std::strstr(name, "-mj")) Die();
  return below->xDelete(below, name, syncDir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 1;
  point = std::string(argv[1]) == "named" ? kNamed : kWritten;
  below = sqlite3_vfs_find(nullptr);
  static sqlite3_vfs layer = *below;
  layer.zName = "crash";
  layer.szOsFile = static_cast<int>(sizeof(CrashFile)) + below->szOsFile;
  layer.xOpen = Open;
  layer.xDelete = Delete;
  if (sqlite3_vfs_register(&layer, 1) != SQLITE_OK) return 2;

  zd::Connection c(1);
  const std::string block = zdtest::LoginBlock("ALICE", "SECRET");
  if (c.Login(block.data()) || c.OpenDb(5, argv[2]) || c.OpenDb(6, argv[3]) || c.BeginTransaction("CRASH")) return 2;
  for (int db : {5, 6}) {
    char image[4];
    const int32_t v = 99;
    std::memcpy(image, &v, 4);
    if (c.NewRec(db, 10000, 4, image)) return 2;
  }
  c.EndTransaction(true);
  return 3;
}
