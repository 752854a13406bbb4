// Tablespace scripts, run as the system runs them: a handle of its own bound
// to the server with _Connect@8, then _CreateDatabase@16 with the path of the
// script. A script reaches nothing but its own tablespace; a refused one
// answers its code and leaves no file behind.
#include "TestStore.h"

#include "StorePaths.h"

#include <gtest/gtest.h>

using namespace zdtest;

namespace {

// Every test gets a store of its own and one path outside it, for scripts that try to write there.
// The process id in that name keeps test programs running at the same time apart. The file is
// deleted before the test as well as after, so one left by a killed run cannot make Leftovers
// answer true.
class Scripts : public ::testing::Test {
 protected:
  Scripts() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    outside_ = zd::ToUtf8(temp) + "zdtest-outside-" + std::to_string(GetCurrentProcessId()) + ".sqlite";
    DeleteFileA(outside_.c_str());
  }
  ~Scripts() override { DeleteFileA(outside_.c_str()); }

  // Runs `sql` as the script of a new tablespace NAME of SVC; the call's answer.
  int Create(const std::string& name, const std::string& sql) {
    const std::string path = store_.AddFile(name + ".sql", sql);
    const ClientApi& api = ClientApi::Get();
    int handle = 10014;
    // The -1 is no code that a test expects, so a failure here cannot pass for a refused script.
    // Further down the handle is freed whether or not Connect and CreateDatabase succeed.
    if (api.CreateDbHandler(&handle)) return -1;
    int r = api.Connect(handle, "srv");
    if (r == 0) r = api.CreateDatabase(handle, "SVC", name.c_str(), path.c_str());
    api.FreeDbHandler(handle);
    return r;
  }

  // The outside path as an SQL text.
  std::string Outside() const { return "'" + outside_ + "'"; }

  // True if the script left a tablespace file, a rollback journal beside it, or the file at the
  // outside path.
  bool Leftovers(const std::string& name) const {
    return zd::FileExists(store_.TablespacePath(name)) ||
           zd::FileExists(store_.TablespacePath(name) + L"-journal") ||
           zd::FileExists(zd::FromUtf8(outside_));
  }

  TestStore store_;
  std::string outside_;
};

TEST_F(Scripts, RefusedScriptsAnswerTheirCodeAndLeaveNoFile) {
  // VACUUM INTO comes with and without a COMMIT before it, because SQLite refuses VACUUM inside a
  // transaction, and the two cases expect different codes. The last case gives its length, 43, as
  // 26 characters, the NUL and 16 more; without it the string would end at the NUL and hold just a
  // valid CREATE TABLE.
  const struct { const char* what; std::string sql; int code; } cases[] = {
      {"attach a file outside the store",
       "CREATE TABLE T(a INTEGER); ATTACH DATABASE " + Outside() + " AS e; CREATE TABLE e.t(x INTEGER);", 10066},
      {"writable schema", "CREATE TABLE a(x INTEGER); PRAGMA writable_schema=ON; "
                          "UPDATE sqlite_schema SET sql='CREATE TABLE a(x BLOB)' WHERE name='a';", 10066},
      {"a schema write without the pragma",
       "CREATE TABLE a(x INTEGER); UPDATE sqlite_schema SET sql='CREATE TABLE a(x BLOB)' WHERE name='a';", 10070},
      {"a column type without a field type", "CREATE TABLE T(a TEXT);", 10070},
      {"another pragma", "CREATE TABLE T(a INTEGER); PRAGMA journal_mode=OFF;", 10066},
      {"a pragma read", "CREATE TABLE T(a INTEGER); PRAGMA table_info(T);", 10066},
      {"a commit and a copy outside", "CREATE TABLE T(a INTEGER); COMMIT; VACUUM INTO " + Outside() + ";", 10066},
      {"a copy outside", "CREATE TABLE T(a INTEGER); VACUUM INTO " + Outside() + ";", 10070},
      {"a temporary table", "CREATE TABLE T(a INTEGER); CREATE TEMP TABLE x(a INTEGER);", 10066},
      {"a view", "CREATE TABLE T(a INTEGER); CREATE VIEW V AS SELECT a FROM T;", 10066},
      {"a detach", "CREATE TABLE T(a INTEGER); DETACH DATABASE main;", 10066},
      {"a syntax error", "CREATE TABLE T(a INTEGER); CREATE TABLE (;", 10070},
      {"a NUL byte", std::string("CREATE TABLE T(a INTEGER);\0ATTACH 'x' AS y;", 43), 10070},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new name for each case keeps one case's tablespace file from being taken for the next
    // one's. The outside path is shared, so a file written there fails the later cases too.
    const std::string name = "REFUSED" + std::to_string(++n);
    EXPECT_EQ(c.code, Create(name, c.sql)) << c.what;
    EXPECT_FALSE(Leftovers(name)) << c.what;
  }
}

TEST_F(Scripts, WhatMakesTheTablespaceItselfRuns) {
  // The trigger body has a semicolon of its own, so the script cannot simply be cut at semicolons,
  // and the text ends in a comment with no statement after it.
  const std::string sql =
      "CREATE TABLE Scratch(a INTEGER); DROP TABLE Scratch;\n"
      "CREATE TABLE Part(code CHAR(8) UNIQUE, qty INTEGER);\n"
      "CREATE INDEX PartQty ON Part(qty);\n"
      "CREATE TRIGGER PartFill AFTER INSERT ON Part BEGIN UPDATE Part SET qty = qty + 1 WHERE rowid = NEW.rowid; END;\n"
      "ALTER TABLE Part ADD COLUMN price DOUBLE;\n"
      "SAVEPOINT s; INSERT INTO Part(code, qty) VALUES ('x', 1); ROLLBACK TO s; RELEASE s;\n"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3)\n"
      "  INSERT INTO Part(code, qty) SELECT 'p' || i, i FROM n;\n"
      "UPDATE Part SET price = 2.5; DELETE FROM Part WHERE code = 'p3'; REINDEX Part;\n"
      "-- a closing comment\n";
  ASSERT_EQ(0, Create("MADE", sql));
  Session s;
  ASSERT_EQ(0, s.Login());
  ASSERT_EQ(0, s.Open(7, "MADE"));
  int count = 0;
  ASSERT_EQ(0, ClientApi::Get().GetCount(s.handle(), 7, 10000, &count));
  // The recursive query inserts p1, p2 and p3, and the DELETE takes p3 away. The row 'x' went with
  // the rollback to the savepoint, so a count of 3 would mean that the rollback or the DELETE had
  // no effect.
  EXPECT_EQ(2, count);
}

}  // namespace
