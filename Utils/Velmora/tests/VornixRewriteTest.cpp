// The table passes that write Vornix rows and point the vehicle tables' code
// fields at them, against the stand-in client library.
#include "VornixRewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1250.h"
#include "PassFixture.h"
#include "PassGlobals.h"
#include "StandInStore.h"

namespace {

// Columns read back where a test compares a whole Vornix row. A name added here also needs an
// expected value in the first test, because the rows are compared for full equality.
const std::vector<std::string> kVornixFields = {
    "Vnx_Id",    "Vnx_RefId", "Vnx_DbId",    "Vnx_TabIndex", "Vnx_Modell",   "Vnx_EngCode",
    "Vnx_Output", "Vnx_Type", "Vnx_TypeID", "Vnx_Category", "Vnx_UseMode", "Vnx_Company",
    "Vnx_Company_Id"};

// A fully filled model record, so a round trip can show each column arriving. Only the code and
// the name vary; tabIndex 3 is the kind that models carry in these tests.
VornixRec Model(int code, const std::string& name) {
  VornixRec rec;
  rec.refId = code;
  rec.dbId = 1;
  rec.tabIndex = 3;
  rec.modell = name;
  rec.engCode = "AGR";
  rec.output = "66";
  rec.type = "Golf";
  rec.typeId = 20;
  rec.category = "DIESEL";
  // Written as single code page 1250 bytes, the form the test expects back from the store. A hex
  // escape runs on for as long as hex digits follow, and the l after E9 ends it; a letter from a
  // to f there would be swallowed.
  rec.useMode = "Szem\xE9lyaut\xF3";
  rec.company = "VW";
  rec.companyId = 7;
  return rec;
}

// A record with just the key parts and a name; the other fields keep their defaults. The kind is
// passed in: 1 for a maker, 2 for a type, 3 for a model.
VornixRec Item(int code, int tabIndex, const std::string& name) {
  VornixRec rec;
  rec.refId = code;
  rec.dbId = 1;
  rec.tabIndex = tabIndex;
  rec.modell = name;
  return rec;
}

// Each test fills the global maps by item code, opens the tables and runs RewriteTableFields, then
// reads back both sides: the code fields of the vehicle tables and the Vornix rows they should now
// point at. Open has to run before the pass, since the pass reaches Vornix through the global
// descriptor set there.
class VornixRewriteTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tests expect the first new Vornix id to be 1 and fill the maps from scratch, so state
    // left by an earlier test would shift the ids or match extra codes.
    ResetPassGlobals();
  }
  void TearDown() override { ResetPassGlobals(); }

  // Provisions the store with the given rows and opens the three
  // tablespaces; g_vornixDesc is the Vornix copy.
  void Open(const std::string& vornixRows, const std::string& carRows,
            const std::string& jarmuErtRows = "") {
    store.AddTablespace("VORNIX", vornixSchema + vornixRows);
    store.AddTablespace("CAR", kCarSchema + carRows);
    store.AddTablespace("JARMUERT", kJarmuErtSchema + jarmuErtRows);
    session.reset(new StandInSession());
    g_vornixDesc = session->Open("VORNIX", 2);
    car = session->Open("CAR", 3);
    jarmuErt = session->Open("JARMUERT", 4);
  }

  std::vector<Row> Vehicles() {
    return ReadRows(car, "Gepjarmu", {"GJ_Id", "GJ_Felepit", "GJ_Motor"});
  }

  // A copy per test, so that a test can alter the key definition. The change must come before
  // Open, which hands the text to the store.
  std::string vornixSchema = kVornixSchema;
  // Declared before the session and descriptors, so it is destroyed after them.
  StandInStore store;
  std::unique_ptr<StandInSession> session;
  DbDesc car;
  DbDesc jarmuErt;
};

TEST_F(VornixRewriteTest, WritesOneVornixRowPerItemAndPointsTheFieldsAtIt) {
  // Codes 501 and 502 are in the map, 999 and 998 are not. Row 1 has two hits, row 2 has one and
  // row 3 has none.
  Open("", "INSERT INTO Gepjarmu VALUES (1, 'AAA-111', 501, 502), (2, 'BBB-222', 501, 999),"
           " (3, 'CCC-333', 999, 998);\n");
  g_modelMap.Add(501, Model(501, "Golf 1.9 TDI"));
  g_modelMap.Add(502, Model(502, "Golf 1.6"));

  StdoutCapture out;
  RewriteTableFields(car, "Gepjarmu", "GJ_Felepit,GJ_Motor", g_modelMap);
  // The second figure counts changed rows, not fields: three fields are rewritten, but in two of
  // the three rows.
  EXPECT_EQ(Cp1250("Gepjarmu tábla átvizsgálása/átírása\n"
                   "Átvizsgálva és kiírva: 100%\n"
                   "Átvizsgálva 3, Rögzítva/Javítva: 2\n"),
            out.Take());

  // Both fields of row 1 in one write; unknown codes stay as they were.
  const std::vector<Row> rows = Vehicles();
  // Stops the test here on a wrong count, because the lines below index into the vector.
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ((Row{{"GJ_Id", "1"}, {"GJ_Felepit", "1"}, {"GJ_Motor", "2"}}), rows[0]);
  EXPECT_EQ((Row{{"GJ_Id", "2"}, {"GJ_Felepit", "1"}, {"GJ_Motor", "999"}}), rows[1]);
  EXPECT_EQ((Row{{"GJ_Id", "3"}, {"GJ_Felepit", "999"}, {"GJ_Motor", "998"}}), rows[2]);

  const std::vector<Row> vornix = ReadRows(g_vornixDesc, "Vornix", kVornixFields);
  // Code 501 occurs in two vehicles yet gives one Vornix row; the second vehicle gets the same id
  // 1.
  ASSERT_EQ(2u, vornix.size());
  EXPECT_EQ((Row{{"Vnx_Id", "1"},
                 {"Vnx_RefId", "501"},
                 {"Vnx_DbId", "1"},
                 {"Vnx_TabIndex", "3"},
                 {"Vnx_Modell", "Golf 1.9 TDI"},
                 {"Vnx_EngCode", "AGR"},
                 {"Vnx_Output", "66"},
                 {"Vnx_Type", "Golf"},
                 {"Vnx_TypeID", "20"},
                 {"Vnx_Category", "DIESEL"},
                 {"Vnx_UseMode", "Szem\xE9lyaut\xF3"},
                 {"Vnx_Company", "VW"},
                 {"Vnx_Company_Id", "7"}}),
            vornix[0]);
  EXPECT_EQ("2", vornix[1].at("Vnx_Id"));
  EXPECT_EQ("502", vornix[1].at("Vnx_RefId"));
  // The map's own record keeps the written mark and the id, which lets later fields with the same
  // code share the row.
  EXPECT_TRUE(g_modelMap.Get(501).written);
  EXPECT_EQ(1, g_modelMap.Get(501).vnxId);
}

TEST_F(VornixRewriteTest, AnExistingVornixRowIsUpdatedInPlaceWithoutDrawingAnId) {
  // Both rows have RefId 501 and DbId 1 and differ only in Vnx_TabIndex. The model has kind 3, so
  // it must take row 40 and leave row 41 alone.
  Open("INSERT INTO Vornix(Vnx_Id, Vnx_RefId, Vnx_DbId, Vnx_TabIndex, Vnx_Modell)"
       " VALUES (40, 501, 1, 3, 'old name'), (41, 501, 1, 2, 'a type of the same code');\n",
       "INSERT INTO Gepjarmu VALUES (1, 'AAA-111', 501, 502);\n");
  g_modelMap.Add(501, Model(501, "Golf 1.9 TDI"));
  g_modelMap.Add(502, Model(502, "Golf 1.6"));

  StdoutCapture out;
  RewriteTableFields(car, "Gepjarmu", "GJ_Felepit,GJ_Motor", g_modelMap);
  out.Take();

  // 501 takes the existing id 40. 502 has no row and gets the first new id, 1; had the update of
  // 501 used up an id, this would be 2.
  EXPECT_EQ((Row{{"GJ_Id", "1"}, {"GJ_Felepit", "40"}, {"GJ_Motor", "1"}}), Vehicles()[0]);
  const std::vector<Row> vornix =
      ReadRows(g_vornixDesc, "Vornix", {"Vnx_Id", "Vnx_TabIndex", "Vnx_Modell"});
  ASSERT_EQ(3u, vornix.size());
  EXPECT_EQ((Row{{"Vnx_Id", "40"}, {"Vnx_TabIndex", "3"}, {"Vnx_Modell", "Golf 1.9 TDI"}}),
            vornix[0]);
  EXPECT_EQ("a type of the same code", vornix[1].at("Vnx_Modell"));
  EXPECT_EQ((Row{{"Vnx_Id", "1"}, {"Vnx_TabIndex", "3"}, {"Vnx_Modell", "Golf 1.6"}}),
            vornix[2]);
}

TEST_F(VornixRewriteTest, AfterAnEarlierRunTheFieldsAreReadAsVornixIds) {
  Open("INSERT INTO Vornix(Vnx_Id, Vnx_RefId, Vnx_DbId, Vnx_TabIndex)"
       " VALUES (40, 501, 1, 3), (41, 777, 1, 3);\n",
       "INSERT INTO Gepjarmu VALUES (1, 'AAA-111', 40, 501), (2, 'BBB-222', 41, 0);\n");
  // With this flag set, a field value is first turned from a Vornix id into an item code through
  // g_refIdById, and that code is looked up in the map: 40 gives 501, which is found.
  g_vornixHasRows = true;
  g_refIdById.Add(40, 501);
  g_refIdById.Add(41, 777);  // an item the scan did not read
  g_modelMap.Add(501, Model(501, "Golf 1.9 TDI"));

  StdoutCapture out;
  RewriteTableFields(car, "Gepjarmu", "GJ_Felepit,GJ_Motor", g_modelMap);
  // The same id written again still counts as a fix.
  EXPECT_NE(std::string::npos, out.Take().find(Cp1250("Átvizsgálva 2, Rögzítva/Javítva: 1\n")));

  const std::vector<Row> rows = Vehicles();
  // GJ_Motor holds 501, which is a code in the map but not a known Vornix id, so it stays. Values
  // are not tried as codes once the flag is set.
  EXPECT_EQ((Row{{"GJ_Id", "1"}, {"GJ_Felepit", "40"}, {"GJ_Motor", "501"}}), rows[0]);
  // 41 leads to 777, which the map lacks, and 0 is no known id; both stay and the row is not
  // counted.
  EXPECT_EQ((Row{{"GJ_Id", "2"}, {"GJ_Felepit", "41"}, {"GJ_Motor", "0"}}), rows[1]);
  EXPECT_EQ(2u, ReadRows(g_vornixDesc, "Vornix", {"Vnx_Id"}).size());
}

TEST_F(VornixRewriteTest, NothingToRewrite) {
  Open("", "INSERT INTO Gepjarmu VALUES (1, 'AAA-111', 5, 6);\n");
  // The map is not empty, but neither 5 nor 6 is in it, so the vehicle is read and the closing
  // line takes its other wording, without a fix count.
  g_modelMap.Add(501, Model(501, "Golf"));
  {
    StdoutCapture out;
    RewriteTableFields(car, "Gepjarmu", "GJ_Felepit,GJ_Motor", g_modelMap);
    EXPECT_EQ(Cp1250("Gepjarmu tábla átvizsgálása/átírása\n"
                     "Átvizsgálva és kiírva: 100%\n"
                     "Átvizsgálva: 1. Javítás nem történt\n"),
              out.Take());
  }
  // An empty table: header and the note on one line, no line end.
  StdoutCapture out;
  RewriteTableFields(jarmuErt, "Tipus", "TCode", g_typeMap);
  EXPECT_EQ(Cp1250("Tipus tábla átvizsgálása/átírásaNincs feldolgozandó adat"), out.Take());
  EXPECT_TRUE(ReadRows(g_vornixDesc, "Vornix", {"Vnx_Id"}).empty());
}

// A key RefId_DbId without Vnx_TabIndex: a maker, a type and a model of one
// code share its value, and each of them finds and keeps a row of its own
// kind, also when the search meets another kind's row first (the second
// run, which reads the fields as ids of the first run's rows).
TEST_F(VornixRewriteTest, AKeyWithoutTheKindFindsTheRowOfTheItemsOwnKind) {
  const std::string fullKey =
      "CREATE UNIQUE INDEX RefId_DbId ON Vornix(Vnx_RefId, Vnx_DbId, Vnx_TabIndex);";
  // If the text were not found, replace would throw on the npos position; this gives a readable
  // failure instead.
  ASSERT_NE(std::string::npos, vornixSchema.find(fullKey));
  vornixSchema.replace(vornixSchema.find(fullKey), fullKey.size(),
                       "CREATE INDEX RefId_DbId ON Vornix(Vnx_RefId, Vnx_DbId);");
  const std::vector<std::string> kKindFields = {"Vnx_Id", "Vnx_RefId", "Vnx_TabIndex",
                                                "Vnx_Modell"};
  auto Kind = [](const char* id, const char* tabIndex, const char* name) {
    return Row{
        {"Vnx_Id", id}, {"Vnx_RefId", "7"}, {"Vnx_TabIndex", tabIndex}, {"Vnx_Modell", name}};
  };
  Open("", "INSERT INTO Gepjarmu VALUES (1, 'AAA-111', 7, 0);\n",
       "INSERT INTO Gyarto VALUES (7, 'maker 7');\nINSERT INTO Tipus VALUES (7, 'type 7');\n");
  g_companyMap.Add(7, Item(7, 1, "maker"));
  g_typeMap.Add(7, Item(7, 2, "type"));
  g_modelMap.Add(7, Item(7, 3, "model"));

  // In run 1 the fields hold code 7 and three rows are inserted, in the order of the calls: model
  // 1, maker 2, type 3. In run 2 the fields hold those ids, and the expected result is the same.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    StdoutCapture out;
    RewriteTableFields(car, "Gepjarmu", "GJ_Felepit,GJ_Motor", g_modelMap);
    RewriteTableFields(jarmuErt, "Gyarto", "CCODE", g_companyMap);
    RewriteTableFields(jarmuErt, "Tipus", "TCode", g_typeMap);
    out.Take();
    // Taking the first row with RefId 7 would let the maker overwrite the model's row 1. The names
    // and kinds show that each row kept its own item, and the count that run 2 added none.
    EXPECT_EQ((std::vector<Row>{Kind("1", "3", "model"), Kind("2", "1", "maker"),
                                Kind("3", "2", "type")}),
              ReadRows(g_vornixDesc, "Vornix", kKindFields));
    EXPECT_EQ("1", Vehicles()[0].at("GJ_Felepit"));
    EXPECT_EQ((std::vector<Row>{{{"CCODE", "2"}}}), ReadRows(jarmuErt, "Gyarto", {"CCODE"}));
    EXPECT_EQ((std::vector<Row>{{{"TCode", "3"}}}), ReadRows(jarmuErt, "Tipus", {"TCode"}));

    // Puts the records back to unwritten and without an id, so run 2 has to search Vornix again
    // instead of reusing what run 1 left in memory.
    for (VornixRecMap* map : {&g_companyMap, &g_typeMap, &g_modelMap}) {
      map->Get(7).written = false;
      map->Get(7).vnxId = -1;
    }
    g_vornixHasRows = true;
    // All three ids lead back to code 7, so only the map passed to the call and the record's
    // tabIndex tell the kinds apart.
    for (int id = 1; id <= 3; ++id) g_refIdById.Add(id, 7);
  }
}

// Code fields that are the table's unique key, alone or in a compound key,
// and one that is no key; shared records are written once.
TEST_F(VornixRewriteTest, KeyFieldsAreRewrittenThroughASecondTableObject) {
  // Code 20 stands in two Jarmu_Konfig rows that differ in the second column, and code 21 is used
  // by two tables.
  Open("", "",
       "INSERT INTO Gyarto VALUES (7, 'VW'), (8, 'Opel'), (9, 'unknown');\n"
       "INSERT INTO Jarmu_Konfig VALUES (20, 1, 'a'), (20, 2, 'b'), (21, 1, 'c'), (99, 1, 'd');\n"
       "INSERT INTO Jarmu_Tartozek VALUES (1, 21, 'x'), (2, 99, 'y');\n");
  g_companyMap.Add(7, Item(7, 1, "VW"));
  g_companyMap.Add(8, Item(8, 1, "Opel"));
  g_typeMap.Add(20, Item(20, 2, "Golf"));
  g_typeMap.Add(21, Item(21, 2, "Astra"));

  StdoutCapture out;
  RewriteTableFields(jarmuErt, "Gyarto", "CCODE", g_companyMap);
  RewriteTableFields(jarmuErt, "Jarmu_Konfig", "TCode", g_typeMap);
  RewriteTableFields(jarmuErt, "Jarmu_Tartozek", "TCode", g_typeMap);
  const std::string text = out.Take();
  // One row per table has a code that no map knows (9, 99 and 99), so each fix count is one below
  // the rows read.
  EXPECT_NE(std::string::npos, text.find(Cp1250("Átvizsgálva 3, Rögzítva/Javítva: 2\n")));
  EXPECT_NE(std::string::npos, text.find(Cp1250("Átvizsgálva 4, Rögzítva/Javítva: 3\n")));
  EXPECT_NE(std::string::npos, text.find(Cp1250("Átvizsgálva 2, Rögzítva/Javítva: 1\n")));

  EXPECT_EQ((std::vector<Row>{{{"CCODE", "1"}, {"Nev", "VW"}},
                              {{"CCODE", "2"}, {"Nev", "Opel"}},
                              {{"CCODE", "9"}, {"Nev", "unknown"}}}),
            ReadRows(jarmuErt, "Gyarto", {"CCODE", "Nev"}));
  // New ids run on across the tables: the makers took 1 and 2, so type 20 becomes 3 in both of its
  // rows and type 21 becomes 4.
  EXPECT_EQ((std::vector<Row>{{{"TCode", "3"}, {"Nev", "a"}},
                              {{"TCode", "3"}, {"Nev", "b"}},
                              {{"TCode", "4"}, {"Nev", "c"}},
                              {{"TCode", "99"}, {"Nev", "d"}}}),
            ReadRows(jarmuErt, "Jarmu_Konfig", {"TCode", "Nev"}));
  // 21 was already written during the Jarmu_Konfig pass, so this table gets the same id 4.
  EXPECT_EQ((std::vector<Row>{{{"TCode", "4"}, {"Nev", "x"}}, {{"TCode", "99"}, {"Nev", "y"}}}),
            ReadRows(jarmuErt, "Jarmu_Tartozek", {"TCode", "Nev"}));
  // Four items, four rows: repeated codes and the later table added none.
  EXPECT_EQ(4u, ReadRows(g_vornixDesc, "Vornix", {"Vnx_Id"}).size());
}

}  // namespace
