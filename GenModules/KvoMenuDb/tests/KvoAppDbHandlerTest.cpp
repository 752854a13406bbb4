// The registry in AppRight against the stand-in client library: loading,
// writing and deleting rows, and the rows of the other registry tables.
#include <gtest/gtest.h>

#include <string>

#include "DbDescError.h"
#include "KvoAppDbHandler.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptMenu.h"
#include "RegistryStore.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test starts from the same rows whatever
// an earlier one wrote or deleted: application 101 (SRV, released) with plugins 201 and 202, and
// application 102 (PRT, not released) with plugin 203.
class KvoAppDbHandlerTest : public ::testing::Test {
 protected:
  KvoAppDbHandlerTest() : store(std::string(kRegistrySchema) + kRegistryRows) {}

  RegistryStore store;
};

TEST_F(KvoAppDbHandlerTest, OpensTheRegistryTables) {
  KvoAppDbHandler registry(&store.descs());
  EXPECT_TRUE(registry.IsOpened());
  EXPECT_FALSE(registry.IsLoaded());
  ASSERT_NE(nullptr, registry.GetDbDesc());
  EXPECT_STREQ("APPRIGHT", registry.GetDbDesc()->GetDbName());
  // A copy of its own: the map's description is not the one in use.
  EXPECT_NE(&store.descs().GetDesc("APPRIGHT"), registry.GetDbDesc());

  // A caller's description is used as it is.
  DbDesc own = store.descs().GetDescCopy("AppRight");
  // The handler keeps the pointer itself, so own has to outlive it; being declared first, own is
  // destroyed last.
  KvoAppDbHandler borrowed(&own);
  EXPECT_TRUE(borrowed.IsOpened());
  EXPECT_EQ(&own, borrowed.GetDbDesc());
}

TEST(KvoAppDbHandlerOpenTest, WithoutTheTablespaceOrItsTables) {
  {
    // With an empty text the store leaves the tablespace out altogether, so the constructor itself
    // throws. The second block has the tablespace but no PLUGINS table; there construction
    // succeeds, IsOpened answers false, and the exception comes when a table is used.
    RegistryStore store("");
    try {
      KvoAppDbHandler registry(&store.descs());
      ADD_FAILURE() << "no exception";
    } catch (const DbDescError& e) {
      EXPECT_EQ(2000, e.GetCode());
    }
    KvoAppDbHandler empty;
    EXPECT_THROW(empty.SetDescMap(nullptr), DbDescError);
  }
  {
    RegistryStore store("CREATE TABLE APPLICATION(APP_ID LONG UNIQUE);\n");
    KvoAppDbHandler registry(&store.descs());
    EXPECT_FALSE(registry.IsOpened());
    EXPECT_EQ(nullptr, registry.GetDbDesc());
    // The unbound tables refuse to work.
    EXPECT_THROW(registry.LoadApplicationByShortName("SRV", true, true), DbDescError);
    EXPECT_THROW(registry.DeleteApplication(1), DbDescError);
  }
}

TEST_F(KvoAppDbHandlerTest, ReleasingADescriptionUnbindsTheTables) {
  KvoAppDbHandler registry(&store.descs());
  ASSERT_TRUE(registry.IsOpened());
  DbDesc shop = store.descs().GetDescCopy("SHOP");
  // SHOP holds no registry tables, so binding fails. The handler has by then let go of its
  // APPRIGHT description as well and does not fall back on it; after a false answer nothing can be
  // loaded until a usable description is set.
  EXPECT_FALSE(registry.SetDbDesc(&shop));
  EXPECT_EQ(nullptr, registry.GetDbDesc());
  EXPECT_THROW(registry.LoadAllApplications(false, false), DbDescError);
}

// One call of LoadApplicationByShortName and the state it leaves. check demands a released row;
// raise chooses between an exception and a plain 0 when the row fails that demand. An unknown name
// gives 0 even with raise set.
struct LoadCase {
  const char* shortName;
  bool check;
  bool raise;
  int appId;            // 0: none loaded
  int plugins;          // cached afterwards
  bool raisesInvalid;   // KvoExceptBaseArg 21
};

TEST_F(KvoAppDbHandlerTest, LoadApplicationByShortName) {
  const LoadCase cases[] = {
      {"SRV", true, true, 101, 2, false},
      {"NONE", true, true, 0, 0, false},
      {"srv", false, false, 0, 0, false},  // names match exactly
      {"PRT", true, true, 0, 0, true},
      {"PRT", true, false, 0, 0, false},
      {"PRT", false, true, 102, 1, false},
  };
  // One handler runs through the cases in order, which also shows that a load discards the earlier
  // result: NONE follows SRV and must bring the counts from one application and two plugins back
  // to 0.
  KvoAppDbHandler registry(&store.descs());
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(std::string(c.shortName) + (c.check ? " check" : "") +
                 (c.raise ? " raise" : ""));
    if (c.raisesInvalid) {
      try {
        registry.LoadApplicationByShortName(c.shortName, c.check, c.raise);
        ADD_FAILURE() << "no exception";
      } catch (const KvoExceptBaseArg& e) {
        EXPECT_EQ(21, e.GetCode());
        // The arguments identify the refused row: its short name, then its version, built from the
        // columns 1, 0, 2, 5 in that order.
        ASSERT_EQ(2u, e.GetArgs().size());
        EXPECT_EQ("PRT", e.GetArgs()[0]);
        EXPECT_EQ("1.0.2.5", e.GetArgs()[1]);
        EXPECT_EQ("GenModules/KvoMenuDb/KvoAppDbHandler", e.GetLocation().GetFile());
      }
      // The refused row was read to find its flag and version, but it must not stay in the cache.
      EXPECT_TRUE(registry.HasNoApps());
      continue;
    }
    EXPECT_EQ(c.appId, registry.LoadApplicationByShortName(c.shortName, c.check, c.raise));
    EXPECT_EQ(c.appId != 0, registry.IsLoaded());
    EXPECT_EQ(c.appId != 0 ? 1 : 0, registry.GetAppCount());
    // Only the plugins of the loaded application are cached: 2 for application 101 and 1 for 102,
    // never the 3 of the whole table.
    EXPECT_EQ(c.plugins, registry.GetPlgCount());
  }
}

TEST_F(KvoAppDbHandlerTest, RowsBecomeRecords) {
  KvoAppDbHandler registry(&store.descs());
  registry.LoadAllApplications(false, false);
  EXPECT_TRUE(registry.IsLoaded());
  ASSERT_EQ(2, registry.GetAppCount());
  ASSERT_EQ(3, registry.GetPlgCount());
  const KvoAppRecord* srv = registry.GetApp(101, true);
  EXPECT_EQ("Service", srv->APP_NAME);
  EXPECT_EQ("SRV", srv->APP_SHORTNAME);
  // The flag columns are one character wide; char(1), as stored for SRV here and for INV's
  // PLG_LoadMain below, has to read as true.
  EXPECT_TRUE(srv->SYSOK);
  EXPECT_EQ(KvoVersion(1, 2, 0, 0), srv->version);
  EXPECT_FALSE(registry.GetApp(102, true)->SYSOK);
  const KvoPlgRecord* inv = registry.GetPlg(201, true);
  EXPECT_EQ(101, inv->APP_ID);
  EXPECT_EQ("Invoices", inv->PLG_NAME);
  EXPECT_EQ("INV", inv->PLG_SHORTNAME);
  EXPECT_TRUE(inv->PLG_LoadMain);
  EXPECT_FALSE(registry.GetPlg(202, true)->PLG_LoadMain);
  EXPECT_EQ(KvoVersion(2, 0, 0, 0), registry.GetPlg(202, true)->version);
}

// The counterpart of the lookup by name: it returns the short name. An empty string stands both
// for an unknown id and for a refused row, so a caller who must tell the two apart has to pass
// true for raise.
TEST_F(KvoAppDbHandlerTest, LoadApplicationById) {
  KvoAppDbHandler registry(&store.descs());
  EXPECT_EQ("SRV", registry.LoadApplicationById(101, true, true));
  EXPECT_TRUE(registry.IsLoaded());
  EXPECT_EQ(2, registry.GetPlgCount());
  EXPECT_EQ("", registry.LoadApplicationById(999, true, true));
  EXPECT_FALSE(registry.IsLoaded());
  EXPECT_TRUE(registry.HasNoApps());
  EXPECT_EQ("", registry.LoadApplicationById(102, true, false));
  EXPECT_THROW(registry.LoadApplicationById(102, true, true), KvoExceptBaseArg);
}

TEST_F(KvoAppDbHandlerTest, LoadAllWithTheCheck) {
  KvoAppDbHandler registry(&store.descs());
  // PRT, the second row, is refused: what was read stays, no plugin is read.
  registry.LoadAllApplications(true, false);
  EXPECT_EQ(1, registry.GetAppCount());
  EXPECT_EQ(0, registry.GetPlgCount());
  // With raise set, the same refusal of PRT is thrown instead of ending the load quietly.
  EXPECT_THROW(registry.LoadAllApplications(true, true), KvoExceptBaseArg);
}

TEST(KvoAppDbHandlerSysOkTest, TableWithoutTheReleaseField) {
  RegistryStore store(
      "CREATE TABLE APPLICATION(APP_ID LONG UNIQUE, APP_NAME CHAR(41), APP_SHORTNAME CHAR(21),"
      " VER_MAJOR SMALLINT, VER_MINOR SMALLINT, VER_RELEASE SMALLINT, VER_BUILD SMALLINT);\n"
      "CREATE INDEX application_short ON APPLICATION(APP_SHORTNAME);\n"
      "CREATE TABLE PLUGINS(PLG_ID LONG UNIQUE, APP_ID LONG, PLG_NAME CHAR(41),"
      " PLG_SHORTNAME CHAR(21), PLG_LoadMain CHAR(1), VER_MAJOR SMALLINT, VER_MINOR SMALLINT,"
      " VER_RELEASE SMALLINT, VER_BUILD SMALLINT);\n"
      "INSERT INTO APPLICATION VALUES (7, 'Tool', 'TOOL', 4, 0, 1, 2);\n");
  KvoAppDbHandler registry(&store.descs());
  // A missing release field counts as not released: with the check the row is refused, without it
  // the row loads and SYSOK is false.
  EXPECT_EQ(0, registry.LoadApplicationByShortName("TOOL", true, false));
  EXPECT_EQ(7, registry.LoadApplicationByShortName("TOOL", false, false));
  EXPECT_FALSE(registry.GetApp(7, true)->SYSOK);
  // Writing needs the field.
  try {
    registry.UpdateApplication(*registry.GetApp(7, true));
    ADD_FAILURE() << "no exception";
  } catch (const DbDescError& e) {
    EXPECT_EQ(2003, e.GetCode());
  }
}

TEST_F(KvoAppDbHandlerTest, AddApplicationDrawsNewIds) {
  KvoAppDbHandler registry(&store.descs());
  KvoAppRecord app;
  app.APP_ID = 55;
  app.APP_NAME = "Tyres";
  app.APP_SHORTNAME = "TYR";
  app.version = KvoVersion(4, 3, 2, 1);
  app.SYSOK = true;
  // AddApplication ignores the id in the record it is given and draws one of its own, so adding
  // the same record twice makes two rows. The pointer first is read again after the second call,
  // so a record handed out must stay in place while the cache grows.
  const KvoAppRecord* first = registry.AddApplication(app);
  const KvoAppRecord* second = registry.AddApplication(app);
  EXPECT_EQ(55, app.APP_ID);
  EXPECT_NE(first->APP_ID, second->APP_ID);
  EXPECT_NE(55, first->APP_ID);
  // Nothing was loaded, so the cache holds just the two rows added here, while the table has them
  // on top of the fixture's two.
  EXPECT_EQ(2, registry.GetAppCount());
  EXPECT_EQ(4, store.CountRows("APPLICATION"));

  // A second handler starts with an empty cache, so what it returns must come from the table. Its
  // load uses the release check, which passes only because SYSOK was written as true.
  KvoAppDbHandler reader(&store.descs());
  EXPECT_EQ("TYR", reader.LoadApplicationById(second->APP_ID, true, true));
  const KvoAppRecord* read = reader.GetApp(second->APP_ID, true);
  EXPECT_EQ("Tyres", read->APP_NAME);
  EXPECT_EQ(KvoVersion(4, 3, 2, 1), read->version);
  EXPECT_TRUE(read->SYSOK);
}

TEST_F(KvoAppDbHandlerTest, UpdateRowsAndCache) {
  KvoAppDbHandler registry(&store.descs());
  ASSERT_EQ(101, registry.LoadApplicationByShortName("SRV", true, true));
  // The cache hands out const records, so a change is made on a copy. The update calls write the
  // row with the copy's id and return the cached record, which must already show the new values.
  KvoAppRecord app = *registry.GetApp(101, true);
  app.APP_NAME = "Workshop";
  app.version = KvoVersion(1, 3, 0, 0);
  app.SYSOK = false;
  EXPECT_EQ("Workshop", registry.UpdateApplication(app)->APP_NAME);
  KvoPlgRecord plugin = *registry.GetPlg(202, true);
  plugin.version = KvoVersion(2, 1, 0, 0);
  plugin.PLG_LoadMain = true;
  EXPECT_EQ(KvoVersion(2, 1, 0, 0), registry.UpdatePlugin(plugin)->version);

  KvoAppDbHandler reader(&store.descs());
  reader.LoadAllApplications(false, false);
  EXPECT_EQ("Workshop", reader.GetApp(101, true)->APP_NAME);
  EXPECT_EQ(KvoVersion(1, 3, 0, 0), reader.GetApp(101, true)->version);
  EXPECT_FALSE(reader.GetApp(101, true)->SYSOK);
  EXPECT_EQ(KvoVersion(2, 1, 0, 0), reader.GetPlg(202, true)->version);
  EXPECT_TRUE(reader.GetPlg(202, true)->PLG_LoadMain);
  // The row of application 102 shows that the update wrote only the row of its key.
  EXPECT_EQ("Parts", reader.GetApp(102, true)->APP_NAME);
}

TEST_F(KvoAppDbHandlerTest, AddPlugin) {
  KvoAppDbHandler registry(&store.descs());
  registry.LoadApplicationByShortName("SRV", true, true);
  KvoPlgRecord plugin;
  plugin.APP_ID = 101;
  plugin.PLG_NAME = "Reports";
  plugin.PLG_SHORTNAME = "REP";
  plugin.version = KvoVersion(1, 0, 0, 9);
  // PLG_ID is not set here; AddPlugin supplies it, and FieldOf below uses the returned id to find
  // the written row. Application 101 then has three plugins: 201, 202 and the new one.
  const KvoPlgRecord* stored = registry.AddPlugin(plugin);
  EXPECT_NE(-1, stored->PLG_ID);
  EXPECT_EQ(3u, registry.GetPlgs(101).size());
  EXPECT_EQ(3, store.CountRows("PLUGINS", 101));
  EXPECT_EQ("REP", store.FieldOf("PLUGINS", "PLG_ID", stored->PLG_ID, "PLG_SHORTNAME"));
}

TEST_F(KvoAppDbHandlerTest, DeleteApplicationTakesItsPlugins) {
  KvoAppDbHandler registry(&store.descs());
  registry.LoadApplicationByShortName("SRV", true, true);
  EXPECT_TRUE(registry.DeleteApplication(101));
  // Only SRV was loaded, so the cache is empty now, although PRT and its plugin 203 stay in the
  // tables.
  EXPECT_TRUE(registry.HasNoApps());
  EXPECT_EQ(0, registry.GetPlgCount());
  EXPECT_EQ(1, store.CountRows("APPLICATION"));
  EXPECT_EQ(0, store.CountRows("PLUGINS", 101));
  EXPECT_EQ(1, store.CountRows("PLUGINS", 102));
  // No row left to delete.
  EXPECT_FALSE(registry.DeleteApplication(101));
}

TEST_F(KvoAppDbHandlerTest, DeletingJoinsAnOpenTransaction) {
  KvoAppDbHandler registry(&store.descs());
  registry.LoadApplicationByShortName("SRV", true, true);
  ASSERT_TRUE(store.descs().BeginTransaction("OUTER", true));
  EXPECT_TRUE(registry.DeleteApplication(101));
  // CountRows reads through the store's own session, the one that holds the open transaction, so
  // it sees the deletion before anything is committed.
  EXPECT_EQ(0, store.CountRows("PLUGINS", 101));
  // Neither "APP DEL" nor "PLG DEL" committed: rolling back restores all.
  store.descs().EndTransaction(false);
  EXPECT_EQ(2, store.CountRows("APPLICATION"));
  EXPECT_EQ(2, store.CountRows("PLUGINS", 101));
}

TEST_F(KvoAppDbHandlerTest, FailedPluginRowRollsTheDeletionBack) {
  // The second _DelRec@20 of the session (the first plugin row) fails.
  FaultSession faulty("_DelRec@20:2:10057");
  KvoAppDbHandler registry(&faulty.descs());
  registry.LoadApplicationByShortName("SRV", true, true);
  try {
    // The application row is deleted before its plugins, so the failure comes when 101 is already
    // gone within the transaction. Without the rollback its two plugins would be left without an
    // application.
    registry.DeleteApplication(101);
    ADD_FAILURE() << "no exception";
  } catch (const DbDescError& e) {
    EXPECT_EQ(10057, e.GetCode());
  }
  EXPECT_EQ(2, store.CountRows("APPLICATION"));
  EXPECT_EQ(2, store.CountRows("PLUGINS", 101));
  // The cache has to agree with the table after the rollback, so records may be dropped only once
  // the whole deletion has succeeded.
  EXPECT_EQ(1, registry.GetAppCount());
  EXPECT_EQ(2, registry.GetPlgCount());
}

TEST_F(KvoAppDbHandlerTest, DeleteApplicationPluginsAnswersFailures) {
  {
    // No application row is deleted here, so the second _DelRec@20 is the second plugin row; the
    // first one, already deleted, must come back. Unlike DeleteApplication, the method answers
    // false and lets no exception out.
    FaultSession faulty("_DelRec@20:2:10057");
    KvoAppDbHandler registry(&faulty.descs());
    registry.LoadApplicationByShortName("SRV", true, true);
    EXPECT_FALSE(registry.DeleteApplicationPlugins(101));
    EXPECT_EQ(2, store.CountRows("PLUGINS", 101));
    EXPECT_EQ(2, registry.GetPlgCount());
  }
  KvoAppDbHandler registry(&store.descs());
  registry.LoadApplicationByShortName("SRV", true, true);
  // Plugin 203 of application 102 is in the table, but this handler has loaded only SRV, and the
  // answer is false.
  EXPECT_FALSE(registry.DeleteApplicationPlugins(102));
  EXPECT_TRUE(registry.DeleteApplicationPlugins(101));
  EXPECT_EQ(0, store.CountRows("PLUGINS", 101));
  EXPECT_EQ(0, registry.GetPlgCount());
  EXPECT_EQ(2, store.CountRows("APPLICATION"));
}

TEST_F(KvoAppDbHandlerTest, DeletePlugin) {
  KvoAppDbHandler registry(&store.descs());
  registry.LoadAllApplications(false, false);
  EXPECT_TRUE(registry.DeletePlugin(202));
  EXPECT_FALSE(registry.HasPlg(202));
  EXPECT_EQ(2, store.CountRows("PLUGINS"));
  // An id without a row gives false and leaves the cache at the two plugins that remain after 202.
  EXPECT_FALSE(registry.DeletePlugin(999));
  EXPECT_EQ(2, registry.GetPlgCount());
}

TEST_F(KvoAppDbHandlerTest, DeleteAllApplications) {
  KvoAppDbHandler registry(&store.descs());
  // With nothing loaded the call answers false and deletes nothing, although the tables hold rows:
  // the load that follows still finds them. LoadAllApplications therefore has to come first.
  EXPECT_FALSE(registry.DeleteAllApplications());
  registry.LoadAllApplications(false, false);
  EXPECT_TRUE(registry.DeleteAllApplications());
  EXPECT_TRUE(registry.HasNoApps());
  EXPECT_EQ(0, registry.GetPlgCount());
  EXPECT_FALSE(registry.IsLoaded());
  EXPECT_EQ(0, store.CountRows("APPLICATION"));
  EXPECT_EQ(0, store.CountRows("PLUGINS"));
}

TEST_F(KvoAppDbHandlerTest, FailedDeleteAllRollsBack) {
  // The third _DelRec@20, the first plugin row after both applications.
  FaultSession faulty("_DelRec@20:3:10057");
  KvoAppDbHandler registry(&faulty.descs());
  registry.LoadAllApplications(false, false);
  // Both application rows are gone when the failure comes, so the rollback has to restore them,
  // and the cache must keep all five records.
  EXPECT_THROW(registry.DeleteAllApplications(), DbDescError);
  EXPECT_EQ(2, store.CountRows("APPLICATION"));
  EXPECT_EQ(3, store.CountRows("PLUGINS"));
  EXPECT_EQ(2, registry.GetAppCount());
  EXPECT_EQ(3, registry.GetPlgCount());
}

// The menu, right and user tables: rows of application 1, of application 2
// and of no application (0).
const char kOwnedRows[] =
    "INSERT INTO COMMANDNAMES VALUES (1, 1), (2, 2), (3, 0);\n"
    "INSERT INTO COMMANDS VALUES (11, 1), (12, 1), (13, 2), (14, 0);\n"
    "INSERT INTO ICONS VALUES (1, 1), (2, 0);\n"
    "INSERT INTO MODULENAMES VALUES (1, 1), (2, 2);\n"
    "INSERT INTO RIGHTS VALUES (1, 1), (2, 1), (3, 2), (4, 0);\n"
    "INSERT INTO USERLINK VALUES (1, 1), (2, 1), (3, 0), (4, 0);\n"
    "INSERT INTO PLUGINS VALUES (1, 1, 'a', 'A', '', 1, 0, 0, 0), (2, 2, 'b', 'B', '', 1, 0, 0, 0);\n"
    "INSERT INTO PARAMETERS VALUES (1, 11), (2, 12), (3, 13), (4, 99);\n";

// Uses the rows above in place of kRegistryRows. APPLICATION stays empty, so the static functions
// tested here have to work from the id passed to them, not from an application row.
class RegistryDataTest : public ::testing::Test {
 protected:
  RegistryDataTest() : store(std::string(kRegistrySchema) + kOwnedRows) {}

  // Returns the map's own description rather than a copy, so the reference is good only as long as
  // store lives.
  DbDesc& AppRight() { return store.descs().GetDesc("APPRIGHT"); }

  RegistryStore store;
};

TEST_F(RegistryDataTest, AdoptOrphanRows) {
  KvoAppDbHandler::AdoptOrphanRows(2, &AppRight());
  // Rows of application 2 after the adoption: its own plus those that had 0. COMMANDS has 13 and
  // the adopted 14, which makes 2; MODULENAMES has no row with 0 and stays at 1.
  const struct {
    const char* table;
    int ofTwo;
  } expected[] = {{"COMMANDNAMES", 2}, {"COMMANDS", 2}, {"ICONS", 1},
                  {"MODULENAMES", 1},  {"RIGHTS", 2},   {"USERLINK", 2}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.table);
    EXPECT_EQ(0, store.CountRows(e.table, 0));
    EXPECT_EQ(e.ofTwo, store.CountRows(e.table, 2));
  }
  // The links are moved, not copied: the table had four rows before and must have four after.
  EXPECT_EQ(4, store.CountRows("USERLINK"));
  EXPECT_EQ("2", store.FieldOf("COMMANDS", "CMD_ID", 14, "APP_ID"));
}

TEST_F(RegistryDataTest, UserLinkThatCannotBeDeletedIsNotDoubled) {
  // The first user link without application is not found.
  FaultSession faulty("_DelRec@20:1:10002");
  // A link whose old row cannot be deleted is skipped without an exception and keeps its 0, and
  // the loop goes on to the next. Of the two orphans one stays and one moves, so the total remains
  // 4; inserting the new row regardless would make it 5.
  KvoAppDbHandler::AdoptOrphanRows(2, &faulty.descs().GetDesc("APPRIGHT"));
  EXPECT_EQ(4, store.CountRows("USERLINK"));
  EXPECT_EQ(1, store.CountRows("USERLINK", 0));
  EXPECT_EQ(1, store.CountRows("USERLINK", 2));
}

// The two switches and the rows that must be left. The fourth combination, keeping the menu but
// not the users, is refused and has a test of its own.
struct DataCase {
  bool keepMenu;
  bool keepUsers;
  int menuRowsLeft;    // COMMANDNAMES + COMMANDS + ICONS + MODULENAMES of app 1
  int userRowsLeft;    // USERLINK + PLUGINS of app 1
  int parametersLeft;  // of all four
};

TEST(RegistryDataCases, DeleteApplicationData) {
  // Application 1 owns 1 + 2 + 1 + 1 = 5 menu rows and 2 + 1 = 3 user rows. Parameters hang on
  // commands: deleting commands 11 and 12 takes two of the four, while those of command 13
  // (application 2) and of 99 (no such command) stay.
  const DataCase cases[] = {
      {true, true, 5, 3, 4},
      {false, true, 0, 3, 2},
      {false, false, 0, 0, 2},
  };
  for (const DataCase& c : cases) {
    SCOPED_TRACE(std::string(c.keepMenu ? "keep menu" : "") + (c.keepUsers ? " keep users" : ""));
    // Each case deletes rows, so each needs a registry of its own.
    RegistryStore fresh(std::string(kRegistrySchema) + kOwnedRows);
    KvoAppDbHandler::DeleteApplicationData(1, &fresh.descs().GetDesc("APPRIGHT"), c.keepMenu,
                                           c.keepUsers);
    EXPECT_EQ(0, fresh.CountRows("RIGHTS", 1));
    // Rights go whatever the switches say; the two left are 3 of application 2 and 4 of no
    // application.
    EXPECT_EQ(2, fresh.CountRows("RIGHTS"));
    EXPECT_EQ(c.menuRowsLeft, fresh.CountRows("COMMANDNAMES", 1) + fresh.CountRows("COMMANDS", 1) +
                                  fresh.CountRows("ICONS", 1) + fresh.CountRows("MODULENAMES", 1));
    EXPECT_EQ(c.userRowsLeft, fresh.CountRows("USERLINK", 1) + fresh.CountRows("PLUGINS", 1));
    EXPECT_EQ(c.parametersLeft, fresh.CountRows("PARAMETERS"));
    // Rows of other applications stay.
    EXPECT_EQ(1, fresh.CountRows("COMMANDS", 2));
    EXPECT_EQ(1, fresh.CountRows("PLUGINS", 2));
  }
}

TEST_F(RegistryDataTest, KeepingTheMenuWithoutTheUsersIsRefused) {
  try {
    KvoAppDbHandler::DeleteApplicationData(1, &AppRight(), true, false);
    ADD_FAILURE() << "no exception";
  } catch (const KvoExceptBaseArg& e) {
    EXPECT_EQ(13, e.GetCode());
    EXPECT_TRUE(e.GetArgs().empty());
  }
  // Rights are deleted in every accepted combination, so finding all three rows (two of
  // application 1, one of 2) shows that the refusal comes before the first deletion.
  EXPECT_EQ(3, store.CountRows("RIGHTS", 1) + store.CountRows("RIGHTS", 2));
  EXPECT_THROW(KvoAppDbHandler::AdoptOrphanRows(1, nullptr), DbDescError);
}

}  // namespace
