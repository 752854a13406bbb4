// The version check against the stand-in: what Init loads and refuses, and
// the rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DbDescError.h"
#include "KvoAppDbHandler.h"
#include "KvoExceptBaseArg.h"
#include "RegistryStore.h"
#include "VerChk.h"

namespace {

// Open tablespaces: APPRIGHT 3.1.0.7, SHOP 1.0.0.0 and SYSDB, which SYSDB
// does not list, with its parts unset (65535 each). Plugins of SRV: INV
// 1.2.0.0 and STK 2.0.0.0.
const KvoVersion kSysdb(65535, 65535, 65535, 65535);

// Each test gets a store and a check of its own. The check works through the pointer to the
// store's descriptions, so the store is declared first and destroyed last.
class VerChkTest : public ::testing::Test {
 protected:
  VerChkTest() : store(std::string(kRegistrySchema) + kRegistryRows) {
    check.SetDescMap(&store.descs());
  }

  RegistryStore store;
  VerChk check;
};

// Init without a SetDescMap call must throw code -1. The message is compared byte by byte, with
// its accented letters written as hex escapes.
TEST(VerChkInitTest, WithoutTablespaces) {
  VerChk check;
  try {
    check.Init("SRV");
    ADD_FAILURE() << "no exception";
  } catch (const KvoExceptBase& e) {
    EXPECT_EQ(-1, e.GetCode());
    EXPECT_STREQ("Az inicializ\xE1l\xE1s el\xF5tt haszn\xE1ld a SetDescMap f\xFCggv\xE9nyt.",
                 e.what());
  }
}

TEST_F(VerChkTest, UnknownOrRefusedApplication) {
  try {
    check.Init("NONE");
    ADD_FAILURE() << "no exception";
  } catch (const KvoExceptBase& e) {
    EXPECT_EQ(-1, e.GetCode());
    EXPECT_STREQ("A megadott alkalmaz\xE1s nem tal\xE1lhat\xF3!", e.what());
  }
  // PRT is in the registry but not released, so the refusal differs from that of an unknown name:
  // code 21 with the short name as its argument.
  try {
    check.Init("PRT");
    ADD_FAILURE() << "no exception";
  } catch (const KvoExceptBaseArg& e) {
    EXPECT_EQ(21, e.GetCode());
    EXPECT_EQ("PRT", e.GetArgs()[0]);
  }
}

// An empty script gives a store without APPRIGHT, and Init must let the DbDescError with code 2000
// through.
TEST(VerChkInitTest, RegistryMissing) {
  RegistryStore store("");
  VerChk check;
  check.SetDescMap(&store.descs());
  try {
    check.Init("SRV");
    ADD_FAILURE() << "no exception";
  } catch (const DbDescError& e) {
    EXPECT_EQ(2000, e.GetCode());
  }
}

TEST_F(VerChkTest, NoRulesAfterTheSkipsIsCompatible) {
  check.Init("SRV");
  // Right after Init nothing has a rule or an exemption, and that counts as incompatible.
  EXPECT_FALSE(check.IsCompatible());
  check.SkipDbsWithoutRules();
  check.SkipPluginsWithoutRules();
  EXPECT_TRUE(check.IsCompatible());
}

struct RuleCase {
  const char* name;
  std::function<void(VerChk&)> rules;
  bool compatible;
};

// One check serves all the cases, because Init at the top of each round drops the rules of the
// round before.
TEST_F(VerChkTest, Rules) {
  // The cases call this after adding their rules, so that a name with a rule is not skipped.
  auto skipBoth = [](VerChk& c) {
    c.SkipDbsWithoutRules();
    c.SkipPluginsWithoutRules();
  };
  const RuleCase cases[] = {
      {"forbidden plugin under * ignores the not-checked set",
       [&](VerChk& c) {
         c.AddPluginForbidden("*", KvoVersion(2, 0, 0, 0));
         c.AddPluginNotChecked("STK");
         skipBoth(c);
       },
       false},
      {"a forbidden rule keeps its plugin in the allowed test",
       [&](VerChk& c) {
         c.AddPluginForbidden("STK", KvoVersion(2, 0, 0, 1));
         skipBoth(c);
       },
       false},
      {"forbidden plugin of another version",
       [&](VerChk& c) {
         c.AddPluginForbidden("STK", KvoVersion(2, 0, 0, 1));
         // The exemption takes STK out of the allowed test, which is what turns the previous
         // case's answer into true.
         c.AddPluginNotChecked("STK");
         skipBoth(c);
       },
       true},
      {"forbidden database",
       [&](VerChk& c) {
         c.AddDbForbidden("SHOP", KvoVersion(1, 0, 0, 0));
         skipBoth(c);
       },
       false},
      {"forbidden database by a lower-case container entry",
       [&](VerChk& c) {
         c.AddDbForbidden(VerChk::VersionRules{{"shop", KvoVersion(1, 0, 0, 0)}});
         skipBoth(c);
       },
       false},
      {"allowed * covering every tablespace",
       [&](VerChk& c) {
         c.AddDbAllowed("*", KvoVersion(3, 1, 0, 7));
         c.AddDbAllowed("*", KvoVersion(1, 0, 0, 0));
         c.AddDbAllowed("*", kSysdb);
         c.AddPluginNotChecked("*");
       },
       true},
      {"allowed * missing one tablespace's version",
       [&](VerChk& c) {
         c.AddDbAllowed("*", KvoVersion(3, 1, 0, 7));
         c.AddDbAllowed("*", KvoVersion(1, 0, 0, 0));
         c.AddPluginNotChecked("*");
       },
       false},
      {"* exempts every database",
       [&](VerChk& c) {
         c.AddDbNotChecked("*");
         c.AddDbAllowed("SHOP", KvoVersion(9, 0, 0, 0));
         c.AddPluginsNotChecked(VerChk::NameSet{"*"});
       },
       true},
      {"a rule under its own name is checked after the skips",
       [&](VerChk& c) {
         c.AddDbAllowed("SHOP", KvoVersion(1, 0, 0, 1));
         skipBoth(c);
       },
       false},
      {"allowed plugin by its own name and the rest skipped",
       [&](VerChk& c) {
         c.AddPluginAllowed("STK", KvoVersion(2, 0, 0, 0));
         skipBoth(c);
       },
       true},
      {"single-entry adder keeps a lower-case name",
       [&](VerChk& c) {
         // The name stays "stk" and does not match STK, which is left without an allowed version.
         // INV and the databases pass, so STK alone decides.
         c.AddPluginAllowed("stk", KvoVersion(2, 0, 0, 0));
         c.AddPluginAllowed("INV", KvoVersion(1, 2, 0, 0));
         c.AddDbNotChecked("*");
       },
       false},
      {"container adder upper-cases the name",
       [&](VerChk& c) {
         c.AddPluginAllowed(VerChk::VersionRules{{"stk", KvoVersion(2, 0, 0, 0)}});
         c.AddPluginAllowed("INV", KvoVersion(1, 2, 0, 0));
         c.AddDbNotChecked("*");
       },
       true},
      {"not-checked container upper-cases its names",
       [&](VerChk& c) {
         c.AddPluginsNotChecked(VerChk::NameSet{"inv", "stk"});
         c.AddDbsNotChecked(VerChk::NameSet{"appright", "shop", "sysdb"});
       },
       true},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    check.Init("SRV");
    c.rules(check);
    EXPECT_EQ(c.compatible, check.IsCompatible());
  }
}

TEST_F(VerChkTest, EachTestOnItsOwn) {
  check.Init("SRV");
  check.AddDbAllowed("*", KvoVersion(3, 1, 0, 7));
  check.AddDbAllowed("*", KvoVersion(1, 0, 0, 0));
  // With no rule the forbidden tests pass and the allowed plugin test fails. The allowed database
  // test fails because neither version under * fits SYSDB.
  EXPECT_TRUE(check.CheckPluginForbidden());
  EXPECT_TRUE(check.CheckDbForbidden());
  EXPECT_FALSE(check.CheckPluginAllowed());
  EXPECT_FALSE(check.CheckDbAllowed());
  // A rule under the tablespace's own name completes the ones under *.
  check.AddDbAllowed("SYSDB", kSysdb);
  EXPECT_TRUE(check.CheckDbAllowed());
}

TEST_F(VerChkTest, ApplicationWithoutPluginsAndASecondInit) {
  {
    KvoAppDbHandler registry(&store.descs());
    KvoAppRecord app;
    app.APP_NAME = "Empty";
    app.APP_SHORTNAME = "EMPTY";
    // Init refuses an application that is not released, as it does PRT.
    app.SYSOK = true;
    registry.AddApplication(app);
  }
  check.Init("SRV");
  // This hits INV, which is 1.2.0.0.
  check.AddPluginForbidden("*", KvoVersion(1, 2, 0, 0));
  check.AddDbNotChecked("*");
  EXPECT_FALSE(check.IsCompatible());

  // A second Init starts from empty rules and versions.
  check.Init("EMPTY");
  // Without plugins both plugin tests pass with no rule, while the tablespaces still need one.
  EXPECT_TRUE(check.CheckPluginForbidden());
  EXPECT_TRUE(check.CheckPluginAllowed());
  EXPECT_FALSE(check.CheckDbAllowed());
  // The ban that failed SRV finds no plugin to hit here.
  check.AddPluginForbidden("*", KvoVersion(1, 2, 0, 0));
  check.SkipDbsWithoutRules();
  EXPECT_TRUE(check.IsCompatible());
}

}  // namespace
