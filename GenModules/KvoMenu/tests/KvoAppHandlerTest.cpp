// The in-memory registry: its indexes, lookups, changes and failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KvoAppHandler.h"
#include "KvoExceptMenu.h"

namespace {

KvoAppRecord App(int id, const std::string& name, const std::string& shortName) {
  KvoAppRecord app;
  app.APP_ID = id;
  app.APP_NAME = name;
  app.APP_SHORTNAME = shortName;
  return app;
}

KvoPlgRecord Plg(int id, int appId, const std::string& name,
                 const std::string& shortName) {
  KvoPlgRecord plg;
  plg.PLG_ID = id;
  plg.APP_ID = appId;
  plg.PLG_NAME = name;
  plg.PLG_SHORTNAME = shortName;
  return plg;
}

// Two applications; the first with three plugins, the second with one.
class KvoAppHandlerTest : public ::testing::Test {
 protected:
  // Ids and short names are picked so that each appears once; the tests that need a clash add it
  // themselves.
  void SetUp() override {
    cache.AddApp(App(1, "Service", "SRV"), true);
    cache.AddApp(App(2, "Parts", "PRT"), true);
    cache.AddPlg(Plg(10, 1, "Invoices", "INV"), true);
    cache.AddPlg(Plg(11, 1, "Stock", "STK"), true);
    cache.AddPlg(Plg(12, 1, "Reports", "REP"), true);
    cache.AddPlg(Plg(20, 2, "Orders", "ORD"), true);
  }

  KvoAppHandler cache;
};

TEST_F(KvoAppHandlerTest, FreshCacheIsEmptyAndClosed) {
  KvoAppHandler empty;
  EXPECT_FALSE(empty.IsOpened());
  EXPECT_FALSE(empty.IsLoaded());
  EXPECT_TRUE(empty.HasNoApps());
  EXPECT_TRUE(empty.HasNoPlgs(0));
  KvoAppHandler::NameMap names;
  // A leftover entry proves that the call empties the map it is given even when it has nothing to
  // put in.
  names[5] = "stale";
  EXPECT_FALSE(empty.GetAppNames(names, 0));
  EXPECT_TRUE(names.empty());
}

TEST_F(KvoAppHandlerTest, AppNamesByMode) {
  EXPECT_EQ((KvoAppHandler::NameMap{{1, "Service"}, {2, "Parts"}}),
            cache.GetAppNames(0));
  EXPECT_EQ((KvoAppHandler::NameMap{{1, "SRV"}, {2, "PRT"}}),
            cache.GetAppNames(1));
  // Mode 2 has no branch of its own: whatever is neither 0 nor 1 gives the combined form, as mode
  // 7 does for plugins below.
  EXPECT_EQ((KvoAppHandler::NameMap{{1, "Service (SRV)"}, {2, "Parts (PRT)"}}),
            cache.GetAppNames(2));
}

TEST_F(KvoAppHandlerTest, PluginsOfOneApplication) {
  EXPECT_EQ((KvoAppHandler::NameMap{{10, "Invoices"}, {11, "Stock"}, {12, "Reports"}}),
            cache.GetPlgNames(1, 0));
  EXPECT_EQ((KvoAppHandler::NameMap{{20, "ORD"}}), cache.GetPlgNames(2, 1));
  EXPECT_EQ((KvoAppHandler::NameMap{{20, "Orders (ORD)"}}),
            cache.GetPlgNames(2, 7));

  KvoAppHandler::PlgMap plugins = cache.GetPlgs(1);
  ASSERT_EQ(3u, plugins.size());
  EXPECT_EQ("STK", plugins.at(11)->PLG_SHORTNAME);
  KvoAppHandler::PlgNameMap byName = cache.GetPlgsByShortName(1);
  ASSERT_EQ(3u, byName.size());
  EXPECT_EQ(12, byName.at("REP")->PLG_ID);
  // The map still holds three plugins from the call above, so the empty result for the unknown
  // application 3 shows that it was cleared.
  EXPECT_FALSE(cache.GetPlgs(plugins, 3));
  EXPECT_TRUE(plugins.empty());

  EXPECT_EQ(11, cache.GetPlgByShortName(1, "STK", true)->PLG_ID);
  // "STK" exists, but under application 1; the search does not leave the application asked for.
  // The next line shows that case matters.
  EXPECT_EQ(nullptr, cache.GetPlgByShortName(2, "STK", false));
  EXPECT_EQ(nullptr, cache.GetPlgByShortName(1, "stk", false));
  EXPECT_EQ(4, cache.GetPlgCount());
  EXPECT_TRUE(cache.HasPlg(20));
  EXPECT_FALSE(cache.HasPlg(21));
}

TEST_F(KvoAppHandlerTest, FirstPluginOfOneShortNameWins) {
  // Shares "STK" with plugin 11. Both stay cached, hence four entries by id, while the name leads
  // to 11, which was filed first.
  cache.AddPlg(Plg(13, 1, "Stock again", "STK"), true);
  EXPECT_EQ(11, cache.GetPlgsByShortName(1).at("STK")->PLG_ID);
  EXPECT_EQ(11, cache.GetPlgByShortName(1, "STK", true)->PLG_ID);
  EXPECT_EQ(4u, cache.GetPlgs(1).size());
}

TEST_F(KvoAppHandlerTest, CacheHoldsCopies) {
  KvoAppRecord app = App(3, "Tyres", "TYR");
  const KvoAppRecord* stored = cache.AddApp(app, true);
  app.APP_NAME = "changed";
  EXPECT_EQ("Tyres", stored->APP_NAME);
  // The same address from all three calls: the id map and the short-name index share one record.
  EXPECT_EQ(stored, cache.GetApp(3, true));
  EXPECT_EQ(stored, cache.GetAppByShortName("TYR", true));
  EXPECT_EQ(nullptr, cache.GetAppByShortName("tyr", false));
  EXPECT_EQ(3, cache.GetAppCount());
  EXPECT_EQ(3u, cache.GetApps().size());
}

TEST_F(KvoAppHandlerTest, SameShortNameKeepsTheFirst) {
  // Application 3 is stored, but "SRV" keeps standing for 1, so 3 has no entry by name until it is
  // renamed below.
  cache.AddApp(App(3, "Service copy", "SRV"), true);
  EXPECT_EQ(1, cache.GetAppByShortName("SRV", true)->APP_ID);

  // Removing or renaming the record that was not indexed leaves the entry
  // of the first one alone.
  KvoAppRecord renamed = App(3, "Service copy", "SRV2");
  cache.UpdateApp(renamed, true);
  EXPECT_EQ(1, cache.GetAppByShortName("SRV", true)->APP_ID);
  EXPECT_EQ(3, cache.GetAppByShortName("SRV2", true)->APP_ID);
  // Application 4 gets no entry for "SRV"; its removal must compare records, since dropping the
  // name alone would make 1 unreachable by it.
  cache.AddApp(App(4, "Service third", "SRV"), true);
  cache.RemoveApp(4, true);
  EXPECT_EQ(1, cache.GetAppByShortName("SRV", true)->APP_ID);
}

TEST_F(KvoAppHandlerTest, UpdateAppOverwritesInPlace) {
  // Kept over the update to show that a pointer handed out earlier sees the new values.
  const KvoAppRecord* before = cache.GetApp(2, true);
  KvoAppRecord changed = App(2, "Spare parts", "SPR");
  changed.version = KvoVersion(1, 2, 3, 4);
  changed.SYSOK = true;
  EXPECT_EQ(before, cache.UpdateApp(changed, true));
  EXPECT_EQ("Spare parts", before->APP_NAME);
  EXPECT_EQ(KvoVersion(1, 2, 3, 4), before->version);
  EXPECT_TRUE(before->SYSOK);
  EXPECT_EQ(nullptr, cache.GetAppByShortName("PRT", false));
  EXPECT_EQ(before, cache.GetAppByShortName("SPR", true));
}

TEST_F(KvoAppHandlerTest, UpdatePlgMovesToAnotherApplication) {
  const KvoPlgRecord* before = cache.GetPlg(11, true);
  EXPECT_EQ(before, cache.UpdatePlg(Plg(11, 2, "Stock", "STK"), true));
  // Application 1 goes from three plugins to two, 10 and 12, and the same record turns up under 2
  // beside 20.
  EXPECT_EQ(2u, cache.GetPlgs(1).size());
  EXPECT_EQ(0u, cache.GetPlgs(1).count(11));
  EXPECT_EQ(before, cache.GetPlgs(2).at(11));
  EXPECT_EQ(2, before->APP_ID);

  // Within the same application the plugin stays listed once.
  cache.UpdatePlg(Plg(11, 2, "Stock room", "STK"), true);
  // Still 11 and 20: filing the plugin again under the same application adds a second entry for a
  // moment, and the old one must be taken away.
  EXPECT_EQ(2u, cache.GetPlgs(2).size());
  EXPECT_EQ("Stock room", cache.GetPlg(11, true)->PLG_NAME);
}

TEST_F(KvoAppHandlerTest, RemoveAppTakesItsPlugins) {
  cache.RemoveApp(1, true);
  EXPECT_EQ(nullptr, cache.GetApp(1, false));
  EXPECT_EQ(nullptr, cache.GetAppByShortName("SRV", false));
  EXPECT_TRUE(cache.GetPlgs(1).empty());
  EXPECT_FALSE(cache.HasPlg(10));
  // Of four plugins, 10, 11 and 12 go with application 1, and 20 of application 2 is left.
  EXPECT_EQ(1, cache.GetPlgCount());
  EXPECT_EQ(1, cache.GetAppCount());
}

TEST_F(KvoAppHandlerTest, RemovePlg) {
  // A missing plugin does not raise even with the flag set, unlike a missing application in
  // RemoveApp.
  cache.RemovePlg(99, true);
  EXPECT_EQ(4, cache.GetPlgCount());
  cache.RemovePlg(10, false);
  EXPECT_EQ(3, cache.GetPlgCount());
  EXPECT_EQ((KvoAppHandler::NameMap{{11, "STK"}, {12, "REP"}}),
            cache.GetPlgNames(1, 1));
}

TEST_F(KvoAppHandlerTest, ClearAndClearPlgs) {
  cache.ClearPlgs();
  EXPECT_TRUE(cache.HasNoPlgs(1));
  EXPECT_TRUE(cache.GetPlgs(1).empty());
  EXPECT_EQ(2, cache.GetAppCount());

  cache.Clear();
  EXPECT_TRUE(cache.HasNoApps());
  // A name still indexed here would point at a deleted record.
  EXPECT_EQ(nullptr, cache.GetAppByShortName("SRV", false));
  EXPECT_THROW(cache.GetAppByShortName("SRV", true), KvoExceptMenu);
  // The cache is usable again.
  EXPECT_NE(nullptr, cache.AddApp(App(1, "Service", "SRV"), true));
}

// What each failing call raises, and that it answers null or does nothing
// without the throw flag.
struct FailureCase {
  const char* name;
  int code;
  const char* argument;
  // Returns const void* so that application lookups, plugin lookups and RemoveApp, which returns
  // nothing, fit one table; what counts is null or not null.
  std::function<const void*(KvoAppHandler&, bool)> call;
};

TEST_F(KvoAppHandlerTest, FailuresRaiseTheirCodesOrAnswerNull) {
  const FailureCase cases[] = {
      {"GetApp", 910, "5",
       [](KvoAppHandler& c, bool r) { return static_cast<const void*>(c.GetApp(5, r)); }},
      {"GetAppByShortName", 910, "NONE",
       [](KvoAppHandler& c, bool r) {
         return static_cast<const void*>(c.GetAppByShortName("NONE", r));
       }},
      {"AddApp of a cached id", 911, "OFFERED",
       [](KvoAppHandler& c, bool r) {
         // The argument expected is the short name offered, not the id 1 or the cached "SRV".
         return static_cast<const void*>(c.AddApp(App(1, "Other", "OFFERED"), r));
       }},
      {"UpdateApp of an unknown id", 910, "NEW",
       [](KvoAppHandler& c, bool r) {
         return static_cast<const void*>(c.UpdateApp(App(5, "New", "NEW"), r));
       }},
      {"RemoveApp of an unknown id", 910, "6",
       [](KvoAppHandler& c, bool r) {
         c.RemoveApp(6, r);
         return static_cast<const void*>(nullptr);
       }},
      {"GetPlg", 913, "7",
       [](KvoAppHandler& c, bool r) { return static_cast<const void*>(c.GetPlg(7, r)); }},
      {"GetPlgByShortName", 913, "ORD",
       [](KvoAppHandler& c, bool r) {
         // "ORD" belongs to application 2, so asking application 1 for it fails.
         return static_cast<const void*>(c.GetPlgByShortName(1, "ORD", r));
       }},
      {"AddPlg of a cached id", 914, "DUP",
       [](KvoAppHandler& c, bool r) {
         // Plugin ids are unique over all applications: 10 is cached under application 1 and is
         // refused for 2 as well.
         return static_cast<const void*>(c.AddPlg(Plg(10, 2, "Dup", "DUP"), r));
       }},
      {"UpdatePlg of an unknown id", 913, "NEWP",
       [](KvoAppHandler& c, bool r) {
         return static_cast<const void*>(c.UpdatePlg(Plg(30, 1, "New", "NEWP"), r));
       }},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both calls run on one cache shared by all cases, so a failing call that changed something
    // could upset the cases after it and the counts at the end.
    EXPECT_EQ(nullptr, c.call(cache, false));
    try {
      c.call(cache, true);
      ADD_FAILURE() << "no exception";
    } catch (const KvoExceptMenu& e) {
      EXPECT_EQ(c.code, e.GetCode());
      ASSERT_EQ(1u, e.GetArgs().size());
      // Ids arrive as text: a failed GetApp(5) carries "5".
      EXPECT_EQ(c.argument, e.GetArgs()[0]);
      EXPECT_EQ("GenModules/KvoMenu/KvoAppHandler", e.GetLocation().GetFile());
      EXPECT_EQ("NULL", e.GetLocation().GetFunction());
    }
  }
  // Nothing changed.
  EXPECT_EQ("Service", cache.GetApp(1, true)->APP_NAME);
  EXPECT_EQ("Invoices", cache.GetPlg(10, true)->PLG_NAME);
  EXPECT_EQ(2, cache.GetAppCount());
  EXPECT_EQ(4, cache.GetPlgCount());
}

TEST_F(KvoAppHandlerTest, PluginsOfUncachedApplicationsAreKept) {
  // No application 9 is cached; the plugin is taken and listed under that id all the same.
  EXPECT_NE(nullptr, cache.AddPlg(Plg(40, 9, "Orphan", "ORF"), true));
  EXPECT_EQ(1u, cache.GetPlgs(9).size());
}

}  // namespace
