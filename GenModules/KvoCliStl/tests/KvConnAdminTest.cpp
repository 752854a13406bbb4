// Administration of the service through a connection, against the stand-in
// client library.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FunctionTableOverride.h"
#include "KvConn.h"
#include "RecordFixture.h"
#include "StandInStore.h"

namespace {

// The process id keeps parallel runs apart, and the counter keeps the tests within one run apart.
std::string NewName() {
  static int serial = 0;
  return "kvconn-admin-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++serial);
}

// Each test gets its own store and registered connection name. The settings are written before the
// test body runs and deleted afterwards, so nothing stays behind in the registry.
class KvConnAdminTest : public ::testing::Test {
 protected:
  KvConnAdminTest() : store_(kSqlInfoTables), name_(NewName()) {
    // The two DBADDR fields are what ScanV3Files reports later; adding another would change the
    // expected count of 2.
    store_.AddTablespace("LINKS", "CREATE TABLE link(id INTEGER, addr DBADDR, back DBADDR);\n");
    LoginBlock block = {};
    std::strcpy(block.server, "srv");
    std::strcpy(block.service, "SVC");
    EXPECT_TRUE(KvConn::WriteSettings(name_, block));
  }
  ~KvConnAdminTest() override { KvConn::DeleteSettings(name_); }

  bool Connect(KvConn& conn) {
    KvConnParams params;
    params.name = name_;
    params.user = "alice";
    params.password = "secret";
    return conn.Connect(params);
  }

  StandInStore store_;
  std::string name_;
};

TEST_F(KvConnAdminTest, ServiceOperationsNeedAConnection) {
  KvConn conn;
  const std::vector<std::function<void()>> calls = {
      [&] { conn.ArchiveDb(); },
      [&] { conn.RestoreArchive(-1); },
      [&] { conn.DropDatabase("LINKS"); },
      [&] { conn.CreateTablespace("EXTRA"); },
      [&] { conn.Reindex(-1); },
  };
  // Each operation runs twice: once for the code, and once more to see that the error's location
  // names KvConn.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(10014, ErrorOf(calls[i])) << i;
    try {
      calls[i]();
    } catch (const KvoExceptBase& e) {
      EXPECT_EQ("GenModules/KvoCliStl/KvConn", e.GetLocation().GetFile()) << i;
    }
  }
}

TEST_F(KvConnAdminTest, TablespacesAreCreatedAndDropped) {
  KvConn conn;
  ASSERT_TRUE(Connect(conn));
  conn.CreateTablespace("EXTRA");
  StrVector args;
  // Creating an existing tablespace is refused with its name as the argument. Dropping it twice
  // fails the second time, which proves that the first drop took effect.
  EXPECT_EQ(10005, ErrorOf([&] { conn.CreateTablespace("EXTRA"); }, &args));
  EXPECT_EQ(StrVector() << "EXTRA", args);
  conn.DropDatabase("EXTRA");
  EXPECT_NE(0, ErrorOf([&] { conn.DropDatabase("EXTRA"); }));
}

TEST_F(KvConnAdminTest, ArchiveRestoreAndReindex) {
  KvConn conn;
  ASSERT_TRUE(Connect(conn));
  EXPECT_TRUE(conn.ArchiveDb());
  EXPECT_TRUE(conn.RestoreArchive(-1));
  EXPECT_EQ(0, conn.Reindex(-1));
  EXPECT_EQ(0, conn.Reindex(19));
  EXPECT_TRUE(conn.IsReindexAvailable(true));
  EXPECT_TRUE(conn.IsReindexAvailable(false));
}

TEST_F(KvConnAdminTest, TimestampsAndDataFilesByConnectionName) {
  KvConn conn;
  // These calls take a connection name and work on an object that was never connected. An
  // unregistered name gives 10039 with that name.
  EXPECT_TRUE(conn.RestoreTimestamps(name_, "a", "b"));
  StrVector args;
  EXPECT_EQ(10039, ErrorOf([&] { conn.RestoreTimestamps("kvconn-none", "a", "b"); }, &args));
  EXPECT_EQ(StrVector() << "kvconn-none", args);

  // Every DBADDR field of every tablespace, with the store's answer.
  std::vector<V3FileInfo> results;
  conn.ScanV3Files(name_, results);
  ASSERT_EQ(2u, results.size());
  for (const V3FileInfo& info : results) {
    EXPECT_EQ('d', info.field.type);
    // The scan itself succeeds; the store's refusal is recorded in each result's status instead of
    // being thrown.
    EXPECT_EQ(10011, info.status);
  }
  EXPECT_EQ(10039, ErrorOf([&] { conn.ScanV3Files("kvconn-none", results); }));
  // Working by name must not leave the object connected.
  EXPECT_FALSE(conn.IsConnected());
}

TEST_F(KvConnAdminTest, ServiceNamesAndNewDatabases) {
  KvConn conn;
  // Creating a database needs no connection either, so it comes before Connect. The new service
  // must then be listed next to the one logged in to.
  conn.CreateDatabase("srv", "SVC2", "FRESH", "");
  ASSERT_TRUE(Connect(conn));
  StrVector names;
  conn.GetServiceNames(names);
  for (const char* service : {"SVC", "SVC2"}) {
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), service)) << service;
  }
  EXPECT_NE(0, ErrorOf([&] { conn.CreateDatabase("nosuchserver", "SVC3", "T", ""); }));
}

TEST(KvConnAdminClientTest, WithoutTheClientFunctions) {
  // The override must be in place before KvConn is used, and it lasts until the end of the test.
  FunctionTableOverride empty;
  KvConn conn;
  EXPECT_FALSE(conn.IsReindexAvailable(false));
  EXPECT_FALSE(conn.IsReindexAvailable(true));
  StrVector args;
  EXPECT_EQ(10038, ErrorOf([&] { conn.CreateDatabase("srv", "a", "b", "c"); }, &args));
  // The argument names the client function that could not be found.
  EXPECT_EQ(StrVector() << "pfCreateDbHandler", args);
}

}  // namespace
