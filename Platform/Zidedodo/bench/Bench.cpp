// zidedodo-bench: the stand-in library against the same work done directly on
// SQLite in this process: 100,000 inserts in one transaction, 100,000 finds
// on a unique key (in one transaction, as the tool's data pass runs them: so
// that neither side pays the file locks of a statement outside a transaction,
// which cost the same on both) and one list of all 100,000 records. Each is
// measured in three rounds on fresh tablespaces (the list five times in each);
// the best time counts.
// Outside a transaction every call is a transaction of its own, as the tool's
// Autodata scan runs: 5,000 finds on the unique key, 2,000 counter draws and
// 5,000 data-file blob reads, each against the same statements run directly
// outside a transaction (a draw committed before its value is used) and, for
// what the work itself costs, inside one.
// Prints the times and the ratios (library / direct). Not a test.
#include "Provisioning.h"
#include "Sqlite.h"
#include "StorePaths.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kCount = 100000;
constexpr int kLength = 28;
constexpr int kListRepeats = 5;  // the list is quick: the best of several calls per round
constexpr int kAutoFinds = 5000;
constexpr int kDraws = 2000;
constexpr int kDataBlobs = 5000;
constexpr int kDataSize = 16;
const char kCounter[] = "BENCH_Item_NextID";
const char kScript[] =
    "CREATE TABLE Item(code CHAR(11) UNIQUE, kind UNSIGNED CHAR(1), qty INTEGER, price DOUBLE, total LONG UNSIGNED);";

using FreePtrFn = int(__stdcall*)(void*);
using CreateFn = int(__stdcall*)(int*);
using InitFn = int(__stdcall*)(int, const char*);
using HandleFn = int(__stdcall*)(int);
using OpenFn = int(__stdcall*)(int, int, const char*, int);
using BeginFn = int(__stdcall*)(int, const char*, int, int);
using EndFn = int(__stdcall*)(int, int);
using KeyFn = int(__stdcall*)(int, int, int, int);
using RecFn = int(__stdcall*)(int, int, int, int, char**);
using AllFn = int(__stdcall*)(int, int, int, int*, char**);
using NextIdFn = int(__stdcall*)(int, const char*, int*);
using FindDataFn = int(__stdcall*)(int, int*, char**, int, int, int, int);

template <typename T>
T Resolve(HMODULE m, const char* name) {
  void* p = reinterpret_cast<void*>(GetProcAddress(m, name));
  if (!p) {
    std::fprintf(stderr, "zidedodo-bench: %s is missing\n", name);
    std::exit(2);
  }
  return reinterpret_cast<T>(p);
}

double Now() {
  static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "zidedodo-bench: %s failed\n", what);
    std::exit(2);
  }
}

void Code(char* out, int i) { std::snprintf(out, 12, "K%09d", i); }

// Record i as an image: CODE, KIND, QTY, PRICE, TOTAL.
void Image(char* image, int i) {
  std::memset(image, 0, kLength);
  Code(image, i);
  image[11] = 'a' + static_cast<char>(i % 26);
  int32_t qty = i;
  double price = i * 0.5;
  uint32_t total = static_cast<uint32_t>(i) * 3u;
  std::memcpy(image + 12, &qty, 4);
  std::memcpy(image + 16, &price, 8);
  std::memcpy(image + 24, &total, 4);
}

// Unique key order spread over the table.
int Probe(int i) { return static_cast<int>((static_cast<int64_t>(i) * 7919) % kCount); }

// The work outside a transaction (autoFind, draw, dataRead) is also timed on
// the direct side inside one transaction (the ...Tx figures).
struct Times { double insert, find, all, autoFind, draw, dataRead, autoFindTx, drawTx, dataReadTx; };

// The data-file blob of an id: its decimal text, NUL-padded to kDataSize.
std::string DataBlob(int id) {
  std::string data = std::to_string(id);
  data.resize(kDataSize, '\0');
  return data;
}

Times ThroughLibrary(const char* tablespace) {
  HMODULE m = LoadLibraryA("zidedodo.dll");
  Check(m != nullptr, "LoadLibraryA(zidedodo.dll)");
  auto freePtr = Resolve<FreePtrFn>(m, "_FreePtr@4");
  auto create = Resolve<CreateFn>(m, "_CreateDbHandler@4");
  auto init = Resolve<InitFn>(m, "_InitUserEx@8");
  auto release = Resolve<HandleFn>(m, "_FreeDbHandler@4");
  auto open = Resolve<OpenFn>(m, "_OpenDbExA@16");
  auto begin = Resolve<BeginFn>(m, "_BeginTransaction@16");
  auto end = Resolve<EndFn>(m, "_EndTransaction@8");
  auto defineKey = Resolve<KeyFn>(m, "_DefineKey@16");
  auto newRec = Resolve<RecFn>(m, "_NewRec@20");
  auto findRec = Resolve<RecFn>(m, "_FindRec@20");
  auto getAll = Resolve<AllFn>(m, "_GetAllRec@20");
  auto nextId = Resolve<NextIdFn>(m, "_GetNextId@12");
  auto findData = Resolve<FindDataFn>(m, "_FindData@28");

  int h = 0;
  Check(create(&h) == 0, "CreateDbHandler");
  std::string block(251, '\0');
  int32_t size = 251, version = 4;
  std::memcpy(&block[0], &size, 4);
  std::memcpy(&block[4], &version, 4);
  std::memcpy(&block[8], "BENCH", 5);
  std::memcpy(&block[72], "srv", 3);
  std::memcpy(&block[104], "SVC", 3);
  std::memcpy(&block[211], "BENCH", 5);
  Check(init(h, block.data()) == 0, "InitUserEx");
  Check(open(h, 5, tablespace, 0) == 0, "OpenDbExA");

  Times t{};
  char image[kLength];
  char* p = image;
  double start = Now();
  Check(begin(h, "BENCH", 0, 0) == 0, "BeginTransaction");
  for (int i = 0; i < kCount; ++i) {
    Image(image, i);
    Check(newRec(h, 5, 10000, kLength, &p) == 0, "NewRec");
  }
  Check(end(h, 1) == 0, "EndTransaction");
  t.insert = Now() - start;

  Check(defineKey(h, 5, 10000, 0) == 0, "DefineKey");
  start = Now();
  Check(begin(h, "FIND", 0, 0) == 0, "BeginTransaction");
  for (int i = 0; i < kCount; ++i) {
    std::memset(image, 0, kLength);
    Code(image, Probe(i));
    Check(findRec(h, 5, 10000, kLength, &p) == 0, "FindRec");
  }
  Check(end(h, 1) == 0, "EndTransaction");
  t.find = Now() - start;

  t.all = 1e9;
  for (int repeat = 0; repeat < kListRepeats; ++repeat) {
    start = Now();
    int length = 0;
    char* all = nullptr;
    Check(getAll(h, 5, 10000, &length, &all) == 0 && length == kCount * kLength, "GetAllRec");
    std::string copy(all, static_cast<size_t>(length));
    freePtr(all);
    t.all = std::min(t.all, Now() - start);
  }

  start = Now();
  for (int i = 0; i < kAutoFinds; ++i) {
    std::memset(image, 0, kLength);
    Code(image, Probe(i));
    Check(findRec(h, 5, 10000, kLength, &p) == 0, "FindRec outside a transaction");
  }
  t.autoFind = Now() - start;

  start = Now();
  int last = -1;
  for (int i = 0; i < kDraws; ++i) {
    int value = 0;
    Check(nextId(h, kCounter, &value) == 0 && value > last, "GetNextId");
    last = value;
  }
  t.draw = Now() - start;

  start = Now();
  for (int i = 1; i <= kDataBlobs; ++i) {
    int length = 0;
    char* data = nullptr;
    Check(findData(h, &length, &data, kDataSize, i, 0, 0) == 0 && length == kDataSize &&
              std::memcmp(data, DataBlob(i).data(), kDataSize) == 0, "FindData");
    freePtr(data);
  }
  t.dataRead = Now() - start;
  release(h);
  return t;
}

Times Direct(const std::wstring& file, const std::wstring& stateFile) {
  zd::DbPtr db;
  Check(zd::OpenDatabase(zd::ToUtf8(file), false, false, db) == 0, "open");
  zd::StmtPtr insert, find, all;
  Check(zd::Prepare(db.get(), "INSERT INTO Item(code, kind, qty, price, total) VALUES(?1, ?2, ?3, ?4, ?5)", insert) == 0,
        "prepare insert");
  Check(zd::Prepare(db.get(), "SELECT code, kind, qty, price, total FROM Item WHERE code = ?1", find) == 0,
        "prepare find");
  Check(zd::Prepare(db.get(), "SELECT code, kind, qty, price, total FROM Item ORDER BY rowid", all) == 0,
        "prepare all");
  // The same record images in and out, so that both sides do the same work.
  auto readRow = [](sqlite3_stmt* s, char* image) {
    std::memset(image, 0, kLength);
    std::memcpy(image, sqlite3_column_text(s, 0), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    const unsigned char* kind = sqlite3_column_text(s, 1);
    image[11] = kind ? static_cast<char>(kind[0]) : 0;
    int32_t qty = sqlite3_column_int(s, 2);
    double price = sqlite3_column_double(s, 3);
    uint32_t total = static_cast<uint32_t>(sqlite3_column_int64(s, 4));
    std::memcpy(image + 12, &qty, 4);
    std::memcpy(image + 16, &price, 8);
    std::memcpy(image + 24, &total, 4);
  };
  Times t{};
  char image[kLength];
  double start = Now();
  Check(zd::Exec(db.get(), "BEGIN IMMEDIATE") == 0, "BEGIN");
  for (int i = 0; i < kCount; ++i) {
    Image(image, i);
    sqlite3_stmt* s = insert.get();
    sqlite3_bind_text(s, 1, image, static_cast<int>(strnlen(image, 11)), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, image + 11, 1, SQLITE_TRANSIENT);
    int32_t qty;
    double price;
    uint32_t total;
    std::memcpy(&qty, image + 12, 4);
    std::memcpy(&price, image + 16, 8);
    std::memcpy(&total, image + 24, 4);
    sqlite3_bind_int64(s, 3, qty);
    sqlite3_bind_double(s, 4, price);
    sqlite3_bind_int64(s, 5, total);
    Check(sqlite3_step(s) == SQLITE_DONE, "insert");
    sqlite3_reset(s);
  }
  Check(zd::Exec(db.get(), "COMMIT") == 0, "COMMIT");
  t.insert = Now() - start;

  // A piece of work timed outside a transaction or inside one.
  auto timed = [](sqlite3* on, bool inTransaction, const auto& work) {
    double begin = Now();
    if (inTransaction) Check(zd::Exec(on, "BEGIN IMMEDIATE") == 0, "BEGIN");
    work();
    if (inTransaction) Check(zd::Exec(on, "COMMIT") == 0, "COMMIT");
    return Now() - begin;
  };
  auto finds = [&](int count) {
    for (int i = 0; i < count; ++i) {
      char code[12];
      Code(code, Probe(i));
      sqlite3_stmt* s = find.get();
      sqlite3_bind_text(s, 1, code, -1, SQLITE_TRANSIENT);
      Check(sqlite3_step(s) == SQLITE_ROW, "find");
      readRow(s, image);
      sqlite3_reset(s);
    }
  };
  t.find = timed(db.get(), true, [&] { finds(kCount); });

  t.all = 1e9;
  for (int repeat = 0; repeat < kListRepeats; ++repeat) {
    start = Now();
    std::string records;
    while (sqlite3_step(all.get()) == SQLITE_ROW) {
      readRow(all.get(), image);
      records.append(image, kLength);
    }
    sqlite3_reset(all.get());
    Check(records.size() == static_cast<size_t>(kCount) * kLength, "select all");
    std::string copy = records;
    t.all = std::min(t.all, Now() - start);
  }

  // Each piece of work outside a transaction, and for comparison inside one.
  t.autoFind = timed(db.get(), false, [&] { finds(kAutoFinds); });
  t.autoFindTx = timed(db.get(), true, [&] { finds(kAutoFinds); });

  // Counters and data-file blobs: the statements of the service state on its file.
  zd::DbPtr state;
  Check(zd::OpenDatabase(zd::ToUtf8(stateFile), false, false, state) == 0, "open state");
  zd::StmtPtr draw, data;
  Check(zd::Prepare(state.get(),
                    "INSERT INTO counters(name, next) VALUES(?1, 2) "
                    "ON CONFLICT(name) DO UPDATE SET next = next + 1 RETURNING next - 1", draw) == 0, "prepare draw");
  Check(zd::Prepare(state.get(), "SELECT data FROM datablobs WHERE file = ?1 AND mode = ?2 AND id = ?3", data) == 0,
        "prepare data");
  std::string counter = std::string(kCounter) + "_DIRECT";
  auto draws = [&] {
    sqlite3_int64 last = -1;
    for (int i = 0; i < kDraws; ++i) {
      sqlite3_stmt* s = draw.get();
      sqlite3_bind_text(s, 1, counter.c_str(), -1, SQLITE_TRANSIENT);
      Check(sqlite3_step(s) == SQLITE_ROW, "draw");
      sqlite3_int64 value = sqlite3_column_int64(s, 0);
      Check(sqlite3_step(s) == SQLITE_DONE && value > last, "draw");
      last = value;
      sqlite3_reset(s);
    }
  };
  t.draw = timed(state.get(), false, draws);
  t.drawTx = timed(state.get(), true, draws);

  auto reads = [&] {
    for (int i = 1; i <= kDataBlobs; ++i) {
      sqlite3_stmt* s = data.get();
      sqlite3_bind_int(s, 1, 0);
      sqlite3_bind_int(s, 2, 0);
      sqlite3_bind_int(s, 3, i);
      Check(sqlite3_step(s) == SQLITE_ROW, "data");
      // The same answer as the library's: exactly the size asked, padded with zeros.
      std::string bytes(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      bytes.resize(kDataSize, '\0');
      Check(bytes == DataBlob(i), "data");
      sqlite3_reset(s);
    }
  };
  t.dataRead = timed(state.get(), false, reads);
  t.dataReadTx = timed(state.get(), true, reads);
  return t;
}

}  // namespace

int main() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring root = std::wstring(temp) + L"zidedodo-bench-" + std::to_wstring(GetCurrentProcessId());
  std::wstring server = root + L"\\srv";
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW(server.c_str(), nullptr);
  SetEnvironmentVariableW(L"ZIDEDODO_ROOT", root.c_str());
  std::wstring service;
  std::string why;
  Check(zd::CreateServiceFolder(server, "SVC", service, why) == 0, "service");
  Check(zd::CreateTablespaceFromScript(service, "SYSDB",
                                       "CREATE TABLE dbuser(NAME CHAR(32) UNIQUE, PSW CHAR(32), enabled CHAR(1),"
                                       " userid INTEGER);", why) == 0, "SYSDB");
  Check(zd::AddUser(service, "BENCH", "BENCH", 1, true, why) == 0, "user");
  std::string list;
  for (int i = 1; i <= kDataBlobs; ++i)
    list += "0 0 " + std::to_string(i) + " " + std::to_string(kDataSize) + "\n" + DataBlob(i) + "\n";
  Check(zd::StoreDataBlobList(service, list, why) == 0, "data-file blobs");
  const int kRounds = 3;
  Times lib{1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9, 1e9}, raw = lib;
  auto best = [](Times& b, const Times& t) {
    b.insert = std::min(b.insert, t.insert);
    b.find = std::min(b.find, t.find);
    b.all = std::min(b.all, t.all);
    b.autoFind = std::min(b.autoFind, t.autoFind);
    b.draw = std::min(b.draw, t.draw);
    b.dataRead = std::min(b.dataRead, t.dataRead);
    b.autoFindTx = std::min(b.autoFindTx, t.autoFindTx);
    b.drawTx = std::min(b.drawTx, t.drawTx);
    b.dataReadTx = std::min(b.dataReadTx, t.dataReadTx);
  };
  std::vector<std::string> files;
  for (int round = 0; round < kRounds; ++round) {
    std::string via = "VIA" + std::to_string(round), direct = "DIRECT" + std::to_string(round);
    Check(zd::CreateTablespaceFromScript(service, via, kScript, why) == 0, "VIA");
    Check(zd::CreateTablespaceFromScript(service, direct, kScript, why) == 0, "DIRECT");
    best(lib, ThroughLibrary(via.c_str()));
    best(raw, Direct(zd::TablespaceFile(service, direct), zd::StateFile(service)));
    files.push_back(via + ".sqlite");
    files.push_back(direct + ".sqlite");
  }
  std::printf("%-36s %10s %10s %7s\n", "work (100,000 records, best of 3)", "library s", "direct s", "ratio");
  std::printf("%-36s %10.3f %10.3f %7.2f\n", "NewRec in one transaction", lib.insert, raw.insert, lib.insert / raw.insert);
  std::printf("%-36s %10.3f %10.3f %7.2f\n", "FindRec on a unique key", lib.find, raw.find, lib.find / raw.find);
  std::printf("%-36s %10.3f %10.3f %7.2f\n", "GetAllRec of all records", lib.all, raw.all, lib.all / raw.all);
  // Outside a transaction: the library against the same statements run
  // directly outside a transaction and inside one.
  std::printf("\n%-36s %10s %10s %7s %10s %7s\n", "outside a transaction (best of 3)", "library s", "direct s",
              "ratio", "direct tx", "ratio");
  auto line = [](const char* what, double viaLibrary, double direct, double directTx) {
    std::printf("%-36s %10.3f %10.3f %7.2f %10.3f %7.2f\n", what, viaLibrary, direct, viaLibrary / direct, directTx,
                viaLibrary / directTx);
  };
  line("FindRec, 5,000 on a unique key", lib.autoFind, raw.autoFind, raw.autoFindTx);
  line("GetNextId, 2,000 draws", lib.draw, raw.draw, raw.drawTx);
  line("FindData, 5,000 data-file blobs", lib.dataRead, raw.dataRead, raw.dataReadTx);

  for (const char* f : {"SYSDB.sqlite", "service.state", "connection.main"}) files.push_back(f);
  for (const std::string& f : files) DeleteFileW((service + L"\\" + zd::Widen(f)).c_str());
  RemoveDirectoryW(service.c_str());
  RemoveDirectoryW(server.c_str());
  RemoveDirectoryW(root.c_str());
  return 0;
}
