// Which result a failed read or write of the store answers: the read code
// 10011 or the write code 10006, both critical to the callers.
#include "ShopFixture.h"

#include "ResultCodes.h"
#include "Sqlite.h"
#include "StorePaths.h"

#include <sqlite3.h>

using namespace zdtest;

namespace {

TEST(IoErrors, SqliteFailuresAnswerTheReadOrTheWriteCode) {
  struct { int sqlite, result; } cases[] = {
      {SQLITE_IOERR_READ, zd::kReadError},          {SQLITE_IOERR_SHORT_READ, zd::kReadError},
      {SQLITE_IOERR_FSTAT, zd::kReadError},         {SQLITE_IOERR_ACCESS, zd::kReadError},
      {SQLITE_IOERR_RDLOCK, zd::kReadError},        {SQLITE_IOERR_CHECKRESERVEDLOCK, zd::kReadError},
      {SQLITE_IOERR_MMAP, zd::kReadError},          {SQLITE_IOERR_IN_PAGE, zd::kReadError},
      {SQLITE_IOERR_CORRUPTFS, zd::kReadError},
      {SQLITE_IOERR, zd::kWriteError},              {SQLITE_IOERR_WRITE, zd::kWriteError},
      {SQLITE_IOERR_FSYNC, zd::kWriteError},        {SQLITE_IOERR_DIR_FSYNC, zd::kWriteError},
      {SQLITE_IOERR_TRUNCATE, zd::kWriteError},     {SQLITE_IOERR_DELETE, zd::kWriteError},
      {SQLITE_FULL, zd::kWriteError},
      // Once the database files are open, SQLite opens only files it writes.
      {SQLITE_CANTOPEN, zd::kWriteError},           {SQLITE_CANTOPEN_ISDIR, zd::kWriteError},
      {SQLITE_CANTOPEN_NOTEMPDIR, zd::kWriteError},
      // The rest as before.
      {SQLITE_OK, 0},                               {SQLITE_BUSY, zd::kTimeout},
      {SQLITE_NOMEM, zd::kNoMemory},                {SQLITE_READONLY_ROLLBACK, zd::kNoRight},
      {SQLITE_CORRUPT, zd::kCorrupt},               {SQLITE_CONSTRAINT_UNIQUE, zd::kDuplicate},
      {SQLITE_CONSTRAINT_NOTNULL, zd::kServerError},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, zd::ResultFromSqlite(c.sqlite)) << sqlite3_errstr(c.sqlite) << " " << c.sqlite;

  // A database file that cannot be opened cannot be read.
  for (int code : {SQLITE_CANTOPEN, SQLITE_CANTOPEN_ISDIR}) EXPECT_EQ(zd::kReadError, zd::ResultFromOpen(code)) << code;
  EXPECT_EQ(zd::kCorrupt, zd::ResultFromOpen(SQLITE_NOTADB));

  // No I/O failure, extended codes unknown to this SQLite included, answers
  // anything but one of the two critical codes.
  for (int sub = 0; sub < 64; ++sub) {
    for (int primary : {SQLITE_IOERR, SQLITE_FULL, SQLITE_CANTOPEN}) {
      const int r = zd::ResultFromSqlite(primary | sub << 8);
      EXPECT_TRUE(r == zd::kReadError || r == zd::kWriteError) << (primary | sub << 8) << " answers " << r;
    }
  }
}

class IoErrorsOfTheStore : public ShopTest {};

TEST_F(IoErrorsOfTheStore, AJournalThatCannotBeCreatedIsAWriteError) {
  ASSERT_EQ(0, New(Item("A", 'a', 1)));
  const std::wstring journal = store.TablespacePath("SHOP") + L"-journal";
  ASSERT_TRUE(CreateDirectoryW(journal.c_str(), nullptr));
  EXPECT_EQ(10006, New(Item("B", 'b', 2)));
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "T", 0, 0));
  EXPECT_EQ(10006, New(Item("B", 'b', 2)));
  EXPECT_EQ(0, api.EndTransaction(s.handle(), 0));
  std::string image;
  ASSERT_EQ(0, Move(api.FirstRec, image));  // reading needs no journal
  EXPECT_EQ("A", CodeOf(image));
  RemoveDirectoryW(journal.c_str());
  EXPECT_EQ(0, New(Item("B", 'b', 2)));
}

TEST_F(IoErrorsOfTheStore, ATablespaceThatCannotBeOpenedIsAReadError) {
  store.AddTablespace("MORE", "CREATE TABLE T(v INTEGER);");
  HANDLE h = CreateFileW(store.TablespacePath("MORE").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(10011, s.Open(6, "MORE"));
  CloseHandle(h);
  EXPECT_EQ(0, s.Open(6, "MORE"));
}

}  // namespace
