// The Autodata scan: lookup maps, the records of makers, types and models
// with their technical texts, and the console lines of a scan, against the
// stand-in client library.
#include "AutodataScan.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Cp1250.h"
#include "DbDescMap.h"
#include "KvoExceptBaseArg.h"
#include "PassFixture.h"
#include "PassGlobals.h"
#include "StandInStore.h"

namespace {

// SYSDB's list of tablespaces and its (empty) SQL catalog.
const char kTablespaces[] =
    "CREATE TABLE tables(id INTEGER, tableid INTEGER, tabname CHAR(33));\n"
    "CREATE TABLE fields(tableid INTEGER, fldname CHAR(33), sqltype INTEGER,"
    " length SMALLINT, precision SMALLINT);\n"
    "INSERT INTO TABLESPACE VALUES ('AUTODATA', 3, 1, 0, 0, 0), ('VORNIX', 4, 1, 0, 0, 0);\n";

// Makers 10 (diesel), 11 (petrol, a model type MODELTYPE lacks) and 12
// (category 3, which the translation table lacks); 10 again in S_Company.
const char kAutodataRows[] =
    "INSERT INTO CATEGORY VALUES (1, 'Benzin'), (2, 'D\xC3\xADzel');\n"
    "INSERT INTO MODELTYPE VALUES (1, 'Szem\xC3\xA9lyaut\xC3\xB3');\n"
    "INSERT INTO Company VALUES (10, 'Volkswagen', 2, 1), (11, 'Opel', 1, 5);\n"
    "INSERT INTO S_Company VALUES (10, 'VW again', 1, 1), (12, 'Tatra', 3, 1);\n"
    "INSERT INTO Type VALUES (100, 10, 'Golf'), (101, 11, 'Astra'), (102, 12, 'T815');\n"
    "INSERT INTO S_Type VALUES (103, 99, 'Orphan');\n"
    "INSERT INTO Model VALUES (1000, 100, 'Golf TDI', '1Z', '', '1997-2003', ''),"
    " (1001, 101, 'Astra 1.6', 'X16XEL', '75', '1998', 'AD1'),"
    " (1003, 103, 'Orphan model', 'E', 'O', 'Y', '');\n"
    // Golf, diesel without AUDATACODE: capacity 8, engine code 10, output 9;
    // the DTYPE 1 row before the DTYPE 0 row is passed over.
    "INSERT INTO S_Datas VALUES (1000, 8, 1, 99, 5), (1000, 8, 0, 1, 9), (1000, 10, 0, 2, 4),"
    " (1000, 9, 0, 3, 6);\n"
    // Astra, petrol with AUDATACODE: capacity 2009, engine 2008, output 2011.
    "INSERT INTO Datas VALUES (1001, 2009, 0, 1, 9), (1001, 2008, 0, 2, 6),"
    " (1001, 2011, 0, 3, 6);\n";

class AutodataScanTest : public testing::Test {
 protected:
  AutodataScanTest() : store(kTablespaces) {}
  void SetUp() override { ResetPassGlobals(); }
  void TearDown() override { ResetPassGlobals(); }

  void Open(const std::string& autodataRows, const std::string& vornixRows = "") {
    store.AddTablespace("AUTODATA", kAutodataSchema + autodataRows);
    store.AddTablespace("VORNIX", kVornixSchema + vornixRows);
    session.reset(new StandInSession());
    tablespaces.SetHandle(session->handle());
    ASSERT_TRUE(tablespaces.OpenAll(false));
    g_autodataDesc = tablespaces.GetDescCopy("AUTODATA");
  }

  void AddTexts() {
    store.AddDataBlob(0, 0, 99, std::string("wrong", 5));
    store.AddDataBlob(0, 0, 1, std::string("1896 cm3", 9));
    store.AddDataBlob(0, 0, 2, std::string("AGR", 4));
    store.AddDataBlob(0, 0, 3, std::string("66 kW", 6));
    store.AddDataBlob(0, 1, 1, std::string("1598 cm3", 9));
    store.AddDataBlob(0, 1, 2, std::string("Z16XE", 6));
    store.AddDataBlob(0, 1, 3, std::string("74 kW", 6));
  }

  void ScanAll() {
    ScanAutodataTable("Company", g_companyMap);
    ScanAutodataTable("S_Company", g_companyMap);
    ScanAutodataTable("Type", g_typeMap);
    ScanAutodataTable("S_Type", g_typeMap);
  }

  StandInStore store;
  std::unique_ptr<StandInSession> session;
  DbDescMap tablespaces;
};

TEST_F(AutodataScanTest, RecordsOfMakersTypesAndModels) {
  AddTexts();
  Open(kAutodataRows);
  LoadLookupMaps(tablespaces);
  EXPECT_FALSE(g_vornixHasRows);
  EXPECT_EQ(Cp1250("Dízel"), g_categoryNames.Get(2));

  StdoutCapture out;
  ScanAll();
  ScanAutodataTable("Model", g_modelMap);
  out.Take();

  // The maker of Company wins over the one of the same code in S_Company.
  const VornixRec& vw = g_companyMap.Get(10);
  EXPECT_EQ("Volkswagen", vw.modell);
  EXPECT_EQ(2, vw.catCode);
  EXPECT_EQ(1, vw.mtCode);
  EXPECT_EQ(1, vw.tabIndex);
  EXPECT_EQ(1, vw.dbId);
  EXPECT_EQ("", vw.category);  // nothing else is filled for a maker

  const VornixRec& golfType = g_typeMap.Get(100);
  EXPECT_EQ("Golf", golfType.type);
  EXPECT_EQ("DIESEL", golfType.category);
  EXPECT_EQ(Cp1250("Személyautó"), golfType.useMode);
  EXPECT_EQ("Volkswagen", golfType.company);
  EXPECT_EQ(10, golfType.companyId);
  EXPECT_EQ(2, golfType.tabIndex);

  // A maker's model type that MODELTYPE lacks gives an empty use mode.
  EXPECT_EQ("PETROL", g_typeMap.Get(101).category);
  EXPECT_EQ("", g_typeMap.Get(101).useMode);

  // A type without a maker: its name and code only.
  const VornixRec& orphan = g_typeMap.Get(103);
  EXPECT_EQ("Orphan", orphan.type);
  EXPECT_EQ(103, orphan.refId);
  EXPECT_EQ("", orphan.category);
  EXPECT_EQ("", orphan.company);
  EXPECT_EQ(-1, orphan.companyId);

  const VornixRec& golf = g_modelMap.Get(1000);
  EXPECT_EQ(3, golf.tabIndex);
  EXPECT_EQ("Golf TDI", golf.modell);
  EXPECT_EQ("1896 cm3", golf.capacity);
  EXPECT_EQ("AGR", golf.engCode);     // the data item replaces ENGINECODE
  EXPECT_EQ("66 kW", golf.output);    // OUTPUT was empty
  EXPECT_EQ("1997-2003", golf.years);
  EXPECT_EQ("Golf", golf.type);
  EXPECT_EQ(100, golf.typeId);
  EXPECT_EQ("DIESEL", golf.category);
  EXPECT_EQ("Volkswagen", golf.company);

  const VornixRec& astra = g_modelMap.Get(1001);
  EXPECT_EQ("1598 cm3", astra.capacity);
  EXPECT_EQ("Z16XE", astra.engCode);
  EXPECT_EQ("75", astra.output);  // a filled OUTPUT stays

  // A model whose type has no maker reads no data items.
  const VornixRec& orphanModel = g_modelMap.Get(1003);
  EXPECT_EQ("E", orphanModel.engCode);
  EXPECT_EQ("O", orphanModel.output);
  EXPECT_EQ("", orphanModel.capacity);
  EXPECT_EQ("Orphan", orphanModel.type);
  EXPECT_EQ("", orphanModel.company);
}

// A type whose maker is in no maker table has no maker, which is not the
// maker whose code is -1: its models stay without maker, category, use mode
// and data items, while a type of maker -1 hands that maker on.
TEST_F(AutodataScanTest, NoMakerIsNotTheMakerWithCodeMinusOne) {
  store.AddDataBlob(0, 0, 1, std::string("1896 cm3", 9));
  store.AddDataBlob(0, 0, 2, std::string("1398 cm3", 9));
  Open("INSERT INTO MODELTYPE VALUES (1, 'Szem\xC3\xA9lyg\xC3\xA9pkocsi');\n"
       "INSERT INTO Company VALUES (-1, 'M\xC3\xADnusz egy', 1, 1);\n"
       "INSERT INTO Type VALUES (20, 99, 'orphan type'), (21, -1, 'type of -1');\n"
       "INSERT INTO Model VALUES (901, 20, 'orphan model', 'E1', '', '2001', ''),"
       " (902, 21, 'model of -1', 'E2', '', '2002', '');\n"
       // Capacity of a petrol model without AUDATACODE: name code 8.
       "INSERT INTO S_Datas VALUES (901, 8, 0, 1, 9), (902, 8, 0, 2, 9);\n");
  LoadLookupMaps(tablespaces);
  StdoutCapture out;
  ScanAll();
  ScanAutodataTable("Model", g_modelMap);
  out.Take();

  // type, typeId, company, companyId, category, use mode, capacity
  auto values = [](const VornixRec& rec) {
    return rec.type + "|" + std::to_string(rec.typeId) + "|" + rec.company + "|" +
           std::to_string(rec.companyId) + "|" + rec.category + "|" + rec.useMode + "|" +
           rec.capacity;
  };
  const struct {
    const VornixRecMap* map;
    int code;
    std::string values;
  } cases[] = {
      {&g_typeMap, 20, "orphan type|-1||-1|||"},
      {&g_typeMap, 21, Cp1250("type of -1|-1|Mínusz egy|-1|PETROL|Személygépkocsi|")},
      {&g_modelMap, 901, "orphan type|20||-1|||"},
      {&g_modelMap, 902, Cp1250("type of -1|21|Mínusz egy|-1|PETROL|Személygépkocsi|1398 cm3")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.values, values(c.map->Get(c.code))) << c.code;
  }
}

TEST_F(AutodataScanTest, ConsoleLinesOfTheScans) {
  Open("INSERT INTO Company VALUES (10, 'VW', 2, 1), (11, 'Opel', 1, 1), (12, 'Seat', 2, 1);\n"
       "INSERT INTO Type VALUES (100, 10, 'Golf');\n");
  StdoutCapture out;
  ScanAll();
  EXPECT_EQ(Cp1250("Company tábla átvizsgálása/átírása\n"
                   "Átvizsgálva és kiírva: 100%\n"
                   "\n"
                   "Átvizsgálva: 3. Javítás nem történt\n"
                   "S_Company tábla átvizsgálása/átírásaNincs feldolgozandó adat"
                   "Type tábla átvizsgálása/átírása\n"
                   "Átvizsgálva és kiírva: 100%\n"
                   "\n"
                   "Átvizsgálva: 1. Javítás nem történt\n"
                   "S_Type tábla átvizsgálása/átírásaNincs feldolgozandó adat"),
            out.Take());
}

TEST_F(AutodataScanTest, AMakerCategoryWithoutDataItemsEndsTheScan) {
  Open("INSERT INTO Company VALUES (12, 'Tatra', 3, 1);\n"
       "INSERT INTO Type VALUES (102, 12, 'T815');\n"
       "INSERT INTO Model VALUES (1099, 102, 'T815 6x6', 'T3', '', '1990', '');\n");
  StdoutCapture out;
  ScanAll();
  try {
    ScanAutodataTable("Model", g_modelMap);
    ADD_FAILURE() << "no exception";
  } catch (const KvoExceptBaseArg& e) {
    EXPECT_EQ(17, e.GetCode());
    EXPECT_EQ(Cp1250("Az adat nem található!\r\n (VirtualCode: 1, CatId: 3)"), e.what());
  }
  out.Take();
  EXPECT_TRUE(g_modelMap.empty());
}

// A data item is taken from S_Datas when it has a DTYPE 0 row there, else
// from Datas; the text ends at its first NUL.
TEST_F(AutodataScanTest, DataItemTextsComeFromSDatasFirst) {
  store.AddDataBlob(0, 0, 1, std::string("short\0", 6));
  store.AddDataBlob(0, 1, 2, std::string("long\0", 5));
  store.AddDataBlob(0, 0, 3, std::string("skipped\0", 8));
  store.AddDataBlob(0, 1, 4, std::string("from Datas\0", 11));
  store.AddDataBlob(0, 1, 5, std::string("not data\0", 9));
  store.AddDataBlob(0, 0, 6, std::string("ab\0cd\0", 6));
  // NameCode 8: capacity of a diesel model without AUDATACODE.
  Open("INSERT INTO S_Datas VALUES (2000, 8, 0, 1, 6), (2001, 8, 1, 3, 8), (2004, 8, 0, 6, 6);\n"
       "INSERT INTO Datas VALUES (2000, 8, 0, 2, 5), (2001, 8, 0, 4, 11), (2003, 8, 1, 5, 9);\n");
  struct Case {
    int model;
    std::string text;
  };
  const Case cases[] = {
      {2000, "short"},       // in both tables: S_Datas wins
      {2001, "from Datas"},  // S_Datas has no DTYPE 0 row
      {2002, ""},            // in neither table
      {2003, ""},            // Datas has no DTYPE 0 row either
      {2004, "ab"},          // cut at the first NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, GetDatasText(c.model, 2, 1, 0)) << c.model;
  }
}

TEST_F(AutodataScanTest, VornixRowsOfAnEarlierRun) {
  Open("", "INSERT INTO Vornix(Vnx_Id, Vnx_RefId, Vnx_DbId, Vnx_TabIndex) VALUES"
           " (5, 1000, 1, 3), (6, 10, 1, 1), (7, 555, 2, 3);\n");
  LoadLookupMaps(tablespaces);
  EXPECT_TRUE(g_vornixHasRows);
  typedef std::map<int, int> IdMap;
  const IdMap expected = {{5, 1000}, {6, 10}};
  EXPECT_EQ(expected, IdMap(g_refIdById.begin(), g_refIdById.end()));
}

}  // namespace
