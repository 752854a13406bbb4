// The version updater against the stand-in: tablespace versions, the
// application's and plugins' version checks, and the update.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AppVerUpdater.h"
#include "DbDescError.h"
#include "KvoAppDbHandler.h"
#include "RegistryStore.h"

namespace {

class AppVerUpdaterTest : public ::testing::Test {
 protected:
  AppVerUpdaterTest() : store(std::string(kRegistrySchema) + kRegistryRows) {}

  // The registered versions as a fresh handler reads them.
  KvoVersion AppVersion(int appId) {
    KvoAppDbHandler reader(&store.descs());
    reader.LoadAllApplications(false, false);
    return reader.GetApp(appId, true)->version;
  }
  KvoVersion PlgVersion(int plgId) {
    KvoAppDbHandler reader(&store.descs());
    reader.LoadAllApplications(false, false);
    return reader.GetPlg(plgId, true)->version;
  }

  RegistryStore store;
  AppVerUpdater updater;
};

TEST_F(AppVerUpdaterTest, DatabaseVersions) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  KvoVersion version(9, 9, 9, 9);
  EXPECT_TRUE(updater.GetDbVersion("NOPE", version));
  EXPECT_EQ(KvoVersion(9, 9, 9, 9), version);
  EXPECT_TRUE(updater.GetDbVersion("AppRight", version));
  EXPECT_EQ(KvoVersion(3, 1, 0, 7), version);
  EXPECT_TRUE(updater.GetDbVersion("SHOP", version));
  EXPECT_EQ(KvoVersion(1, 0, 0, 0), version);
}

TEST_F(AppVerUpdaterTest, UnknownApplicationIsNoError) {
  EXPECT_TRUE(updater.Init(&store.descs(), "NONE"));
  EXPECT_FALSE(updater.CheckAppVersion(KvoVersion(1, 2, 0, 0)));
  EXPECT_FALSE(updater.IsAppSysOk());
  EXPECT_FALSE(updater.CheckPluginVersion("INV", KvoVersion(1, 2, 0, 0)));
  EXPECT_TRUE(updater.UpdateVersions());
}

TEST_F(AppVerUpdaterTest, ReleaseFlagOfTheRow) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  EXPECT_TRUE(updater.IsAppSysOk());
  // A row that is not released is loaded all the same.
  ASSERT_TRUE(updater.Init(&store.descs(), "PRT"));
  EXPECT_FALSE(updater.IsAppSysOk());
  EXPECT_TRUE(updater.CheckAppVersion(KvoVersion(1, 0, 2, 5)));
}

TEST(AppVerUpdaterInitTest, RegistryMissing) {
  {
    RegistryStore store("");
    AppVerUpdater updater;
    try {
      updater.Init(&store.descs(), "SRV");
      ADD_FAILURE() << "no exception";
    } catch (const DbDescError& e) {
      EXPECT_EQ(2000, e.GetCode());
    }
  }
  {
    // Without its tables the lookup runs on unbound tables and fails there.
    RegistryStore store("CREATE TABLE APPLICATION(APP_ID LONG UNIQUE);\n");
    AppVerUpdater updater;
    EXPECT_THROW(updater.Init(&store.descs(), "SRV"), DbDescError);
  }
}

TEST_F(AppVerUpdaterTest, NewerProgramVersionIsWritten) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  EXPECT_TRUE(updater.CheckAppVersion(KvoVersion(1, 2, 0, 0)));
  EXPECT_TRUE(updater.CheckAppVersion(KvoVersion(1, 3, 0, 0)));
  EXPECT_TRUE(updater.UpdateVersions());
  EXPECT_EQ(KvoVersion(1, 3, 0, 0), AppVersion(101));
  EXPECT_EQ(KvoVersion(2, 0, 0, 0), PlgVersion(202));
}

TEST_F(AppVerUpdaterTest, OlderProgramVersionIsRefused) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  EXPECT_FALSE(updater.CheckAppVersion(KvoVersion(1, 1, 0, 0)));
  EXPECT_TRUE(updater.UpdateVersions());
  EXPECT_EQ(KvoVersion(1, 2, 0, 0), AppVersion(101));
}

struct PluginCase {
  const char* shortName;
  KvoVersion version;
  bool accepted;
};

TEST_F(AppVerUpdaterTest, PluginVersions) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  ASSERT_TRUE(updater.CheckAppVersion(KvoVersion(1, 3, 0, 0)));
  const PluginCase cases[] = {
      // INV is a main module registered as 1.2.0.0.
      {"INV", KvoVersion(1, 2, 5, 0), false},  // minor part differs from the program's
      {"INV", KvoVersion(1, 3, 0, 1), true},
      // STK is registered as 2.0.0.0.
      {"STK", KvoVersion(2, 0, 0, 0), true},
      {"STK", KvoVersion(1, 9, 0, 0), false},
      {"STK", KvoVersion(2, 1, 0, 0), true},
      {"STK", KvoVersion(2, 2, 0, 0), true},  // the first newer version stays queued
      {"stk", KvoVersion(2, 0, 0, 0), false},
      {"ORD", KvoVersion(1, 0, 0, 0), false},  // a plugin of another application
  };
  for (const PluginCase& c : cases) {
    SCOPED_TRACE(std::string(c.shortName) + " " + c.version.ToString());
    EXPECT_EQ(c.accepted, updater.CheckPluginVersion(c.shortName, c.version));
  }
  EXPECT_TRUE(updater.UpdateVersions());
  EXPECT_EQ(KvoVersion(1, 3, 0, 1), PlgVersion(201));
  EXPECT_EQ(KvoVersion(2, 1, 0, 0), PlgVersion(202));
  EXPECT_EQ(KvoVersion(1, 3, 0, 0), AppVersion(101));
  EXPECT_EQ(KvoVersion(1, 0, 0, 0), PlgVersion(203));
}

TEST_F(AppVerUpdaterTest, MainModuleBeforeTheProgramVersionIsKnown) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  // The program version is still 0.0.0.0.
  EXPECT_FALSE(updater.CheckPluginVersion("INV", KvoVersion(1, 2, 0, 0)));
  EXPECT_TRUE(updater.CheckPluginVersion("STK", KvoVersion(2, 0, 0, 0)));
}

TEST_F(AppVerUpdaterTest, PluginVersionAtLeast) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  EXPECT_TRUE(updater.IsPluginVersionAtLeast("STK", KvoVersion(1, 5, 0, 0)));
  EXPECT_TRUE(updater.IsPluginVersionAtLeast("STK", KvoVersion(2, 0, 0, 0)));
  EXPECT_FALSE(updater.IsPluginVersionAtLeast("STK", KvoVersion(2, 0, 0, 1)));
  EXPECT_FALSE(updater.IsPluginVersionAtLeast("XYZ", KvoVersion(0, 0, 0, 0)));
}

TEST_F(AppVerUpdaterTest, NothingToDoOpensNoTransaction) {
  // A transaction begun on this session would fail.
  FaultSession faulty("_BeginTransaction@16:1:10057");
  ASSERT_TRUE(updater.Init(&faulty.descs(), "SRV"));
  EXPECT_TRUE(updater.CheckAppVersion(KvoVersion(1, 2, 0, 0)));
  EXPECT_TRUE(updater.UpdateVersions());
}

TEST_F(AppVerUpdaterTest, FailedWriteRollsBack) {
  // The plugin row, the second write, fails.
  FaultSession faulty("_ModRec@20:2:10057");
  ASSERT_TRUE(updater.Init(&faulty.descs(), "SRV"));
  ASSERT_TRUE(updater.CheckAppVersion(KvoVersion(1, 3, 0, 0)));
  ASSERT_TRUE(updater.CheckPluginVersion("STK", KvoVersion(2, 1, 0, 0)));
  try {
    updater.UpdateVersions();
    ADD_FAILURE() << "no exception";
  } catch (const DbDescError& e) {
    EXPECT_EQ(10057, e.GetCode());
  }
  EXPECT_EQ(KvoVersion(1, 2, 0, 0), AppVersion(101));
  EXPECT_EQ(KvoVersion(2, 0, 0, 0), PlgVersion(202));
}

TEST_F(AppVerUpdaterTest, UpdateJoinsAnOpenTransaction) {
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  ASSERT_TRUE(updater.CheckAppVersion(KvoVersion(1, 3, 0, 0)));
  ASSERT_TRUE(store.descs().BeginTransaction("OUTER", true));
  EXPECT_TRUE(updater.UpdateVersions());
  store.descs().EndTransaction(false);
  EXPECT_EQ(KvoVersion(1, 2, 0, 0), AppVersion(101));
}

// A second Init starts from a clean state: nothing checked against the
// application before it is written for the next one, and the program
// version is unknown again.
TEST_F(AppVerUpdaterTest, InitAgainForgetsTheEarlierChecks) {
  KvoAppDbHandler parts(&store.descs());
  ASSERT_EQ(102, parts.LoadApplicationByShortName("PRT", false, true));
  struct Case {
    const char* name;
    std::function<bool()> init;
  } cases[] = {
      {"by short name", [&] { return updater.Init(&store.descs(), "PRT"); }},
      {"with a borrowed handler", [&] { return updater.Init(&store.descs(), &parts); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
    ASSERT_TRUE(updater.CheckAppVersion(KvoVersion(1, 3, 0, 0)));
    ASSERT_TRUE(updater.CheckPluginVersion("STK", KvoVersion(2, 1, 0, 0)));
    ASSERT_TRUE(c.init());
    // PRT is registered as 1.0.2.5, newer than nothing it was checked with.
    EXPECT_TRUE(updater.UpdateVersions());
    EXPECT_EQ(KvoVersion(1, 0, 2, 5), AppVersion(102));
    EXPECT_EQ(KvoVersion(1, 2, 0, 0), AppVersion(101));
    EXPECT_EQ(KvoVersion(2, 0, 0, 0), PlgVersion(202));
  }
  // The main module INV needs the program version, which SRV's new Init
  // no longer knows.
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  ASSERT_TRUE(updater.CheckAppVersion(KvoVersion(1, 3, 0, 0)));
  ASSERT_TRUE(updater.Init(&store.descs(), "SRV"));
  EXPECT_FALSE(updater.CheckPluginVersion("INV", KvoVersion(1, 3, 0, 1)));
  EXPECT_TRUE(updater.UpdateVersions());
  EXPECT_EQ(KvoVersion(1, 2, 0, 0), AppVersion(101));
  EXPECT_EQ(KvoVersion(1, 2, 0, 0), PlgVersion(201));
}

TEST_F(AppVerUpdaterTest, BorrowedHandler) {
  KvoAppDbHandler all(&store.descs());
  all.LoadAllApplications(false, false);
  EXPECT_FALSE(updater.Init(&store.descs(), &all));
  KvoAppHandler closed;
  KvoAppRecord app;
  app.APP_ID = 1;
  closed.AddApp(app, true);
  EXPECT_FALSE(updater.Init(&store.descs(), &closed));
  EXPECT_FALSE(updater.CheckAppVersion(KvoVersion(1, 0, 0, 0)));

  KvoAppDbHandler one(&store.descs());
  ASSERT_EQ(101, one.LoadApplicationByShortName("SRV", true, true));
  EXPECT_TRUE(updater.Init(&store.descs(), &one));
  EXPECT_TRUE(updater.CheckAppVersion(KvoVersion(1, 4, 0, 0)));
  EXPECT_TRUE(updater.UpdateVersions());
  EXPECT_EQ(KvoVersion(1, 4, 0, 0), AppVersion(101));
  EXPECT_EQ(KvoVersion(1, 4, 0, 0), one.GetApp(101, true)->version);
  // A handler refused later leaves the borrowed one in use.
  EXPECT_TRUE(updater.Init(&store.descs(), &all));
  EXPECT_TRUE(updater.IsAppSysOk());
}

}  // namespace
