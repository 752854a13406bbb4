// Table objects and the fields' SQL information against the stand-in client
// library: a SYSDB with either catalog form, and a small shop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbDesc.h"
#include "MoveDir.h"
#include "RdmTable.h"
#include "RecordFixture.h"
#include "StandInStore.h"

namespace {

// Group A holds ids 1 and 3. The index over grp and name gives the table a key with two
// components.
const char kShop[] =
    "CREATE TABLE part(id INTEGER PRIMARY KEY, name CHAR(11), grp CHAR(5), qty LONG);\n"
    "CREATE INDEX part_grp ON part(grp);\n"
    "CREATE INDEX part_grp_name ON part(grp, name);\n"
    "CREATE TABLE note(text CHAR(21));\n"
    "INSERT INTO part VALUES (1, 'alpha', 'A', 10), (2, 'beta', 'B', 20), (3, 'gamma', 'A', 30);\n";

// The rows of the current catalog: the tables of a tablespace by its number, their
// fields by table id. SHOP is opened as number 3; number 4 is another
// tablespace with a table of the same name.
const char kCurrentCatalog[] =
    "INSERT INTO tables VALUES (3, 1, 'part'), (3, 2, 'NOTE'), (4, 3, 'part');\n"
    "INSERT INTO fields VALUES (1, 'id', 260, 4, 10), (1, 'NAME', 1, 10, 0),"
    " (1, 'missing', 5, 1, 1), (2, 'text', 513, 20, 0), (3, 'qty', 4, 4, 10);\n";

// The older catalog: the tablespace's name by its number, its fields by
// that name.
const char kOlderCatalog[] =
    "CREATE TABLE tables(tabname CHAR(33));\n"
    "CREATE TABLE fields(tspname CHAR(33), tabname CHAR(33), fldname CHAR(33), sqltype INTEGER,"
    " length SMALLINT, precision SMALLINT);\n"
    "CREATE INDEX fields_tspname ON fields(tspname);\n"
    "INSERT INTO TABLESPACE VALUES ('SHOP', 3, 1, 0, 0, 0), ('OTHER', 4, 1, 0, 0, 0);\n"
    "INSERT INTO fields VALUES ('SHOP', 'PART', 'QTY', 260, 4, 10),"
    " ('OTHER', 'PART', 'NAME', 1, 10, 0);\n";

struct Info {
  const char* table;
  const char* field;
  int sqlType, length, precision, flag;
};

// Compares each expected entry with what the description holds. EXPECT lets the remaining entries
// run after a mismatch, and the table and field name in the message tell which one failed.
void ExpectInfo(const DbDesc& desc, const std::vector<Info>& expected) {
  for (const Info& e : expected) {
    const SqlInfo info = desc.GetSqlInfo(e.table, e.field);
    const std::string where = std::string(e.table) + "." + e.field;
    EXPECT_EQ(e.sqlType, info.sqlType) << where;
    EXPECT_EQ(e.length, info.length) << where;
    EXPECT_EQ(e.precision, info.precision) << where;
    EXPECT_EQ(e.flag, info.flag) << where;
  }
}

TEST(TableStandInCatalogTest, CurrentCatalog) {
  StandInStore store(std::string(kSqlInfoTables) + kCurrentCatalog);
  store.AddTablespace("SHOP", kShop);
  StandInSession session;
  // SYSDB is opened first, since its description is the catalog from which SHOP takes its SQL
  // information.
  DbDesc sysdb = session.Open("SYSDB", 1);
  DbDesc shop = session.Open("SHOP", 3, &sysdb);
  // The stored type is split: 260 = 256 + 4 comes out as type 4 with flag 1, and 513 = 512 + 1 as
  // type 1 with flag 0. QTY stays zero because its row belongs to table id 3, the "part" of
  // tablespace 4. Names match without regard to case.
  ExpectInfo(shop, {{"PART", "ID", 4, 4, 10, 1},
                    {"PART", "NAME", 1, 10, 0, 0},
                    {"PART", "QTY", 0, 0, 0, 0},
                    {"NOTE", "TEXT", 1, 20, 0, 0}});
  // The field objects of a table carry it: the catalog's length wins.
  RdmTable part(&shop, "part");
  // The column is CHAR(11), but the catalog row gives 10.
  EXPECT_EQ(10, part.GetField("name").GetSize());
}

TEST(TableStandInCatalogTest, OlderCatalog) {
  StandInStore store(kOlderCatalog);
  store.AddTablespace("SHOP", kShop);
  StandInSession session;
  DbDesc sysdb = session.Open("SYSDB", 1);
  DbDesc shop = session.Open("SHOP", 3, &sysdb);
  // Number 3 leads to the name SHOP, and that to the QTY row. The NAME row is filed under OTHER,
  // so it must not show up here.
  ExpectInfo(shop, {{"PART", "QTY", 4, 4, 10, 1}, {"PART", "NAME", 0, 0, 0, 0}});
}

class TableStandInTest : public ::testing::Test {
 protected:
  TableStandInTest() {
    store.AddTablespace("SHOP", kShop);
    session.reset(new StandInSession());
    // Opened without a catalog, so these tests run without SQL information.
    desc = session->Open("SHOP", 3);
  }

  // Walks from the table's current list position to the end, so the list should have been made
  // with MoveNone.
  std::vector<int> WalkIds(RdmTable& table) {
    std::vector<int> ids;
    while (table.ListNext()) ids.push_back(table.GetField("ID").AsInt());
    return ids;
  }

  StandInStore store;
  std::unique_ptr<StandInSession> session;
  DbDesc desc;
};

TEST_F(TableStandInTest, ListsAndFindsThroughAliases) {
  RdmTable part(&desc, "Part");
  // Pairs run from alias to real field name, and lookups ignore case.
  part.SetAliases({{"Group", "grp"}, {"Title", "name"}});
  part.GetField("group").SetString("A");
  EXPECT_TRUE(part.FindList("group", MoveNone));
  EXPECT_EQ((std::vector<int>{1, 3}), WalkIds(part));

  // Drops the last record of the walk, so that the id alone drives the find.
  part.ClearRec();
  part.GetField("ID").SetInt(2);
  EXPECT_TRUE(part.FindRecByKey("id"));
  EXPECT_EQ("beta", part.GetField("title").AsString());
  EXPECT_EQ("ID", part.GetKeyName());

  // A second table object on the same description sees the same record.
  RdmTable same(&desc, "PART");
  // Both objects work on the record buffer of the one description, so no second read is needed.
  EXPECT_EQ("beta", same.GetField("NAME").AsString());

  StrVector components;
  part.GetKeyFields("part_grp_name", components);
  // Key components come back in index order and under their aliases, in upper case.
  EXPECT_EQ(StrVector() << "GROUP"
                        << "TITLE",
            components);
}

TEST_F(TableStandInTest, NewAndModifiedRecordsWithTheTablesCounter) {
  RdmTable part(&desc, "Part");
  // The counter name joins the tablespace, the table name as given to this object and a suffix;
  // "Part" keeps its case.
  EXPECT_EQ("SHOP_Part_NextID", part.GetNextIdName());
  const int id = part.GetNextId();
  EXPECT_EQ(id + 1, part.GetNextId());

  part.ClearRec();
  // Adding 100 keeps the new id clear of the fixture's 1 to 3.
  part.GetField("ID").SetInt(100 + id);
  part.GetField("NAME").SetString("new");
  part.NewRec();
  // ModRec needs a key to find the row just inserted; the buffer still holds its id.
  part.DefineKey("id");
  part.GetField("QTY").SetInt(7);
  EXPECT_TRUE(part.ModRec(true));

  RdmTable reader(&desc, "PART");
  // The reader shares the buffer with part, so without clearing it the 7 could be a leftover
  // instead of the stored value.
  reader.ClearRec();
  reader.GetField("ID").SetInt(100 + id);
  ASSERT_TRUE(reader.FindRecByKey("ID"));
  EXPECT_EQ(7, reader.GetField("QTY").AsInt());
  EXPECT_EQ(4, reader.GetCount());
}

TEST_F(TableStandInTest, BookmarksAndCursors) {
  RdmTable part(&desc, "PART");
  part.GetField("ID").SetInt(3);
  ASSERT_TRUE(part.FindRecByKey("ID"));
  EXPECT_TRUE(part.CreateBookmark("here"));
  EXPECT_TRUE(part.Move(MoveFirst));
  EXPECT_EQ(1, part.GetField("ID").AsInt());
  EXPECT_TRUE(part.BookmarkOperation0("here"));
  // Returning to the bookmark sets the position; this read then brings record 3 into the buffer in
  // place of record 1.
  EXPECT_TRUE(part.ReadCurrentRec(true));
  EXPECT_EQ(3, part.GetField("ID").AsInt());

  EXPECT_TRUE(part.CreateCursor("by id", "id"));
  EXPECT_TRUE(part.CursorMove("by id", MoveLast));
  EXPECT_EQ(3, part.GetField("ID").AsInt());
  // Through the table object the end shows as false, not as an error code.
  EXPECT_FALSE(part.CursorMove("by id", MoveNext));  // past the last record
}

}  // namespace
