// A description filled from the dictionary that the stand-in client library
// derives from an SQL schema, fetched through the global function table.
#include <gtest/gtest.h>

#include <string>

#include "ClientCall.h"
#include "DbDesc.h"
#include "StandInStore.h"

namespace {

// Checks the path from an SQL schema to a usable description. The schema text goes into a store, a
// session opens it as database 3, and the client library hands back a dictionary image.
// InitFromImage loads that image into a DbDesc, which then has to answer by name for tables,
// fields, lengths and keys and convert field texts both ways. The store must be filled before the
// session starts, and the database opened before its image is fetched.
const char kShop[] =
    "CREATE TABLE Maker(id INTEGER PRIMARY KEY, name CHAR(21) NOT NULL, country CHAR(3));\n"
    "CREATE TABLE Model(id LONG UNIQUE, maker LONG, name CHAR(31), flag UNSIGNED CHAR(1),"
    " year SMALLINT, capacity DOUBLE);\n"
    "CREATE INDEX ModelByMaker ON Model(maker, name);\n"
    "CREATE TABLE Part(code CHAR(9) UNIQUE, model LONG, price REAL);\n";

KvoExceptLocation Here(int line) { return KvoExceptLocation("DbDescFromSqlTest", "NULL", line); }

// SHOP in a store of its own, opened as database 3 by a logged-in ALICE.
TEST(SqlStore, DescriptionOfADictionaryDerivedFromSql) {
  StandInStore store;
  ASSERT_NO_FATAL_FAILURE(store.AddTablespace("SHOP", kShop));
  StandInSession session;
  ASSERT_FALSE(HasFailure());
  const int handle = session.handle();
  ASSERT_EQ(0, KvoClient::Call<KvoClient::Fn::OpenDbExA>(Here(__LINE__), handle, 3, "shop", 0));
  char* image = nullptr;
  int length = 0;
  ASSERT_EQ(0, KvoClient::Call<KvoClient::Fn::GetDbDescription>(Here(__LINE__), handle, 3,
                                                                 &image, &length));
  DbDesc desc;
  const int loaded = desc.InitFromImage(image, length, "shop", 3, nullptr);
  // Freed before the load result is asserted, because a failing ASSERT leaves the test and would
  // skip the release.
  EXPECT_EQ(0, KvoClient::Call<KvoClient::Fn::FreePtr>(Here(__LINE__), image));
  ASSERT_EQ(0, loaded);

  EXPECT_STREQ("SHOP", desc.GetDbName());
  EXPECT_EQ(3, desc.GetDbNumber());
  EXPECT_EQ(StrVector() << "MAKER" << "MODEL" << "PART", desc.GetRecordNames());
  EXPECT_EQ(10002, desc.GetRecordId("part"));
  // 1004 is 1 * 1000 + 4: MODEL is the second table and year its fifth column, both counted from
  // 0.
  EXPECT_EQ(1004, desc.GetFieldId("model", "year"));
  EXPECT_EQ(21 + 3 + 4, desc.GetRecLen("maker"));
  EXPECT_EQ(20, desc.GetFieldLen("maker", "name", true));
  EXPECT_EQ(0, desc.GetUniqueKeyId("maker"));
  EXPECT_TRUE(desc.IsUniqueKey("part", "code"));
  EXPECT_FALSE(desc.IsUniqueKey("model", "name"));
  // The fields are given in the reverse of the index's order and still find it.
  EXPECT_EQ("MODELBYMAKER", desc.FindCompoundKey("model", StrVector() << "name" << "maker"));

  const struct {
    const char* field;
    const char* text;
    const char* readBack;
  } values[] = {
      {"id", "-7", "-7"},       {"name", "Astra", "Astra"}, {"flag", "0x41", "A"},
      {"year", "1999", "1999"}, {"capacity", "1.6", "1.6"},
  };
  for (const auto& v : values) {
    EXPECT_TRUE(desc.SetFieldStr(v.text, "model", v.field)) << v.field;
    EXPECT_EQ(v.readBack, desc.GetFieldStr("model", v.field)) << v.field;
  }
}

}  // namespace
