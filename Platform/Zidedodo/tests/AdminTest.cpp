/*
 * Exercises the administrative calls: creating, listing, describing, dropping, reindexing,
 * archiving and restoring services and tablespaces. The tests compare what three kinds of handle
 * may do: one bound to nothing, one bound to a server by Connect, and one logged in to a service.
 * Refused calls are checked by their result code and, in several places, by what the disk or a
 * later call shows, so that a refusal with side effects fails too.
 */
#include "ShopFixture.h"

#include "StorePaths.h"

using namespace zdtest;

namespace {

class Admin : public ShopTest {};

TEST_F(Admin, ServiceNamesOfTheBoundServer) {
  Session admin;
  ASSERT_EQ(0, api.Connect(admin.handle(), "srv"));
  ASSERT_EQ(0, api.CreateDatabase(admin.handle(), "OTHER", "EMPTY", ""));
  char* block = nullptr;
  int length = 0, count = 0;
  ASSERT_EQ(0, api.GetServiceNames(admin.handle(), &block, &length, &count));
  EXPECT_EQ(2, count);
  // Each name ends with a zero, 6 + 4 = 10 bytes in sorted order. The explicit length is needed
  // because the literal would otherwise end at its first zero.
  EXPECT_EQ(std::string("OTHER\0SVC\0", 10), TakeBlock(block, length));
  // A failed Connect answers a negative number, here -20061, unlike the positive codes of the
  // other calls.
  EXPECT_EQ(-(10000 + 10061), api.Connect(admin.handle(), "nosrv"));
  // The space makes the service name invalid; the code is the same as for the unknown service
  // below.
  EXPECT_EQ(10039, api.CreateDatabase(admin.handle(), "BAD NAME", "T", ""));
  EXPECT_EQ(0, api.RestoreTimestamps(admin.handle(), "OTHER", "", ""));
  EXPECT_EQ(10039, api.RestoreTimestamps(admin.handle(), "NONE", "", ""));
}

TEST_F(Admin, CreateDatabaseRunsAScriptIntoANewService) {
  std::string path = store.AddFile("made.sql", "CREATE TABLE Made(id INTEGER PRIMARY KEY, name CHAR(8));");
  Session admin;
  EXPECT_EQ(10015, api.CreateDatabase(admin.handle(), "MADE", "TS", path.c_str()));  // not bound to a server
  ASSERT_EQ(0, api.Connect(admin.handle(), "srv"));
  ASSERT_EQ(0, api.CreateDatabase(admin.handle(), "MADE", "TS", path.c_str()));
  EXPECT_EQ(10011, api.CreateDatabase(admin.handle(), "MADE", "TS2", "no such file.sql"));
  char* block = nullptr;
  int length = 0;
  ASSERT_EQ(0, api.GetAllBinaryDescriptor(admin.handle(), "MADE", &block, &length));
  std::string all = TakeBlock(block, length);
  // The count of 1 also shows that the failed TS2 call above left no tablespace behind.
  EXPECT_EQ(1, Get32(all, 0));
  EXPECT_STREQ("TS", all.c_str() + 4);
  // The script wrote "Made", "id" and "name"; the descriptor gives them in upper case.
  EXPECT_NE(std::string::npos, all.find("MADE\nID\nNAME\n"));
}

TEST_F(Admin, ChangesToTheServiceNeedALogin) {
  Session bare, bound;
  ASSERT_EQ(0, api.Connect(bound.handle(), "srv"));
  for (int h : {bare.handle(), bound.handle()}) {
    // The calls run in list order while the array is built, so all eight have been made on a
    // handle before the first result is checked.
    const struct { const char* what; int r; } calls[] = {
        {"CreateTablespace", api.CreateTablespace(h, "SPARE")},
        {"DropDatabase", api.DropDatabase(h, "SHOP")},
        {"Reindex one", api.ReindexOne(h, kShop)},
        {"Reindex all", api.ReindexAll(h)},
        {"ArchiveDb", api.ArchiveDb(h)},
        {"RestoreArchive", api.RestoreArchive(h, -1)},
        {"TruncateFile", api.TruncateFile(h, kShop, -1)},
        {"SetServerParam", api.SetServerParam(h, "P", 1)},
    };
    for (const auto& c : calls) EXPECT_EQ(10015, c.r) << c.what << " on handle " << h;
  }
  EXPECT_EQ(10015, api.CreateDatabase(bare.handle(), "SVC", "FRESH", ""));
  // The refused calls must have left the disk alone: nothing created, nothing dropped.
  EXPECT_FALSE(zd::FileExists(store.TablespacePath("SPARE")));
  EXPECT_TRUE(zd::FileExists(store.TablespacePath("SHOP")));

  // A handle that is only bound makes new tablespaces, as the system's own
  // administration does, but changes none that exists: no user of its own.
  const std::string sysdb = ReadFileBytes(store.TablespacePath("SYSDB"));
  const std::string addUser = store.AddFile("user.sql", "INSERT INTO dbuser(NAME, PSW, enabled, userid) VALUES('X', 'Y', char(1), 9);");
  EXPECT_EQ(10066, api.CreateDatabase(bound.handle(), "SVC", "SYSDB", addUser.c_str()));
  // Both spellings lead to the same tablespace file, so the refusal must not depend on case.
  EXPECT_EQ(10066, api.CreateDatabase(bound.handle(), "svc", "sysdb", addUser.c_str()));
  // Equal bytes show that the script was refused before it could write anything.
  EXPECT_EQ(sysdb, ReadFileBytes(store.TablespacePath("SYSDB")));
  EXPECT_EQ(0, api.CreateDatabase(bound.handle(), "SVC", "FRESH", ""));
  ASSERT_EQ(0, api.CreateDatabase(bound.handle(), "OTHER", "EMPTY", ""));

  // A login to the service may run a script into one of its tablespaces.
  const std::string addItem = store.AddFile("item.sql", "INSERT INTO Item(code, qty) VALUES('S', 1);");
  ASSERT_EQ(0, api.CreateDatabase(s.handle(), "SVC", "SHOP", addItem.c_str()));
  int count = 0;
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kItem, &count));
  EXPECT_EQ(1, count);
  // The login is to SVC, so it gives no right to change a tablespace that already exists in OTHER.
  EXPECT_EQ(10066, api.CreateDatabase(s.handle(), "OTHER", "EMPTY", addItem.c_str()));
}

TEST_F(Admin, AllBinaryDescriptorsHoldEveryTablespaceImage) {
  Session admin;
  ASSERT_EQ(0, api.Connect(admin.handle(), "srv"));
  char* block = nullptr;
  int length = 0;
  ASSERT_EQ(0, api.GetAllBinaryDescriptor(admin.handle(), "SVC", &block, &length));
  std::string all = TakeBlock(block, length);
  ASSERT_EQ(2, Get32(all, 0));
  EXPECT_STREQ("SHOP", all.c_str() + 4);
  // The block starts with a 4-byte count; each entry is a 260-byte name field, a 4-byte image
  // length and the image. The first length thus lies at 264 and its image at 268; with an image of
  // 100 bytes the second name starts at 368.
  int n = Get32(all, 4 + 260);
  char* image = nullptr;
  int imageLength = 0;
  ASSERT_EQ(0, api.GetDbDescription(s.handle(), kShop, &image, &imageLength));
  EXPECT_EQ(TakeBlock(image, imageLength), all.substr(4 + 260 + 4, static_cast<size_t>(n)));
  EXPECT_STREQ("SYSDB", all.c_str() + 4 + 264 + n);
}

TEST_F(Admin, TablespacesAreCreatedAndDropped) {
  EXPECT_EQ(0, api.CreateTablespace(s.handle(), "SPARE"));
  EXPECT_EQ(10005, api.CreateTablespace(s.handle(), "SPARE"));
  // A name with path parts must be refused, or it would reach outside the service folder.
  EXPECT_EQ(10003, api.CreateTablespace(s.handle(), "..\\x"));
  EXPECT_EQ(10024, api.DropDatabase(s.handle(), "SHOP"));  // open here
  EXPECT_EQ(0, api.DropDatabase(s.handle(), "SPARE"));
  // The second drop finds nothing and says so, rather than passing as a success.
  EXPECT_EQ(10003, api.DropDatabase(s.handle(), "SPARE"));
  EXPECT_FALSE(zd::FileExists(store.TablespacePath("SPARE")));
}

TEST_F(Admin, ReindexAndArchiveRoundTrip) {
  ASSERT_EQ(0, NewItems({Item("A", 'a', 1)}));
  EXPECT_EQ(0, api.ReindexAll(s.handle()));
  EXPECT_EQ(0, api.ReindexOne(s.handle(), kShop));
  EXPECT_EQ(10004, api.ReindexOne(s.handle(), 42));
  ASSERT_EQ(0, api.ArchiveDb(s.handle()));
  // Added after the archive was taken, so the restore must remove it again: the count is 1, not 2.
  ASSERT_EQ(0, NewItems({Item("B", 'b', 2)}));
  ASSERT_EQ(0, api.RestoreArchive(s.handle(), kShop));
  int count = 0;
  ASSERT_EQ(0, api.GetCount(s.handle(), kShop, kItem, &count));
  EXPECT_EQ(1, count);
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "T", 0, 0));
  // Archive and restore are both refused while a transaction is open on the handle, even an empty
  // one.
  EXPECT_EQ(10023, api.ArchiveDb(s.handle()));
  EXPECT_EQ(10023, api.RestoreArchive(s.handle(), -1));
  ASSERT_EQ(0, api.EndTransaction(s.handle(), 0));
  int st = -1, u = -1, v = -1;
  EXPECT_EQ(10011, api.GetV3FileInfo(s.handle(), "SVC", "field entry", &st, &u, &v));
}

}  // namespace
