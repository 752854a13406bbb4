// The SQL information of a dictionary's fields, read from the catalog of
// SYSDB: both catalog forms, through a small server double that answers
// keyed finds and lists from rows held per table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DbDesc.h"
#include "DictImage.h"
#include "FunctionTableOverride.h"
#include "RecordFixture.h"

namespace {

// Holds the rows of the catalog description's tables and answers the calls
// with which table objects find and list them: a key matches a row when the
// key field's bytes in the row equal those of the record image sent.
class CatalogServer {
 public:
  // Keeps a reference to the catalog for offsets, names and row images, so the catalog must
  // outlive the server; the tests declare it first.
  explicit CatalogServer(DbDesc& catalog) : catalog_(catalog) {
    using KvoClient::Fn;
    table_.Set<Fn::FreePtr>(&FreePtr)
        .Set<Fn::DefineKey>(&DefineKey)
        .Set<Fn::FindRec>(&FindRec)
        .Set<Fn::FindList>(&FindList)
        .Set<Fn::GetAllRec>(&GetAllRec);
    // The table entries are static and carry no context, so they reach the rows through this
    // pointer. Only one server can be live at a time.
    current = this;
  }
  ~CatalogServer() { current = nullptr; }

  void Add(const std::string& table,
           const std::vector<std::pair<std::string, std::string>>& values) {
    // Rows are held under the record id because the calls carry ids, not names. Rec zeroes the
    // fields not given and restores the catalog's buffer, so adding rows does not disturb its
    // current record.
    rows_[catalog_.GetRecordId(table)].push_back(Rec(catalog_, table, values));
  }
  // The record types that list queries were asked about, in order.
  std::vector<std::string> listed;

 private:
  // Collects the rows whose key field equals that of the image, joined end to end in the order
  // they were added. In the first test below, three of the four TABLES rows carry ID 12, so a
  // search for 12 returns those three as one string.
  std::string Matches(int recordId, int keyField, const char* image) const {
    const auto found = rows_.find(recordId);
    // A record type without rows gives an empty result, which the callers turn into 10002, the
    // same as when no row matches.
    if (found == rows_.end()) return std::string();
    const int offset = catalog_.GetFieldOffset(recordId, keyField);
    // The full width of the field is compared byte by byte, so upper and lower case differ and the
    // bytes after a text count as well.
    const int length = catalog_.GetFieldEntry(keyField).length;
    std::string hits;
    for (const std::string& row : found->second)
      if (std::memcmp(row.data() + offset, image + offset, length) == 0) hits += row;
    return hits;
  }
  static char* Block(const std::string& bytes) {
    char* block = new char[bytes.size() + 1];
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
  }

  static int __stdcall FreePtr(void* block) {
    // Pairs with the new char[] in Block.
    delete[] static_cast<char*>(block);
    return 0;
  }
  static int __stdcall DefineKey(int, int, int rec, int key) {
    // FindRec gets no key number, so the last key defined for a record type is remembered here for
    // it. Without a DefineKey first, the map would supply key 0.
    current->keys_[rec] = key;
    return 0;
  }
  static int __stdcall FindRec(int, int, int rec, int len, char** image) {
    const std::string hits = current->Matches(rec, current->keys_[rec], *image);
    if (hits.empty()) return 10002;
    // Copies the first match only, in the order of adding. The caller's image held the search key
    // until now and becomes the found row, so len may not exceed the length of a row.
    std::memcpy(*image, hits.data(), len);
    return 0;
  }
  static int __stdcall FindList(int, int* length, char** image, char** result, int, int rec,
                                int key) {
    // Noted before the search, so queries that find nothing are listed as well; an empty list
    // therefore proves that no list query was made.
    current->listed.push_back(current->catalog_.GetRecordName(rec));
    const std::string hits = current->Matches(rec, key, *image);
    if (hits.empty()) return 10002;
    *result = Block(hits);
    *length = static_cast<int>(hits.size());
    return 0;
  }
  // Reading a whole table finds nothing and is not noted in listed, so the expected values below
  // can only come from keyed access.
  static int __stdcall GetAllRec(int, int, int, int*, char**) { return 10002; }

  static CatalogServer* current;
  DbDesc& catalog_;
  FunctionTableOverride table_;
  std::map<int, std::vector<std::string>> rows_;
  // The key last defined for each record id.
  std::map<int, int> keys_;
};

CatalogServer* CatalogServer::current = nullptr;

// Loads without a catalog, which suits the catalogs themselves and descriptions whose SQL
// information does not matter.
DbDesc Described(const std::string& image, const char* name, int dbNumber) {
  DbDesc desc;
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), name, dbNumber, nullptr);
  return desc;
}

// The catalog of the current form: tables by tablespace number, fields by
// table id.
DbDesc CurrentCatalog() {
  return Described(DictImage()
                       .Record("TABLES")
                       .Field("ID", 'l', 4, 'd')
                       .Field("TABLEID", 'l', 4, 'd')
                       .Field("TABNAME", 'c', 33)
                       .Record("FIELDS")
                       .Field("TABLEID", 'l', 4, 'd')
                       .Field("FLDNAME", 'c', 33)
                       .Field("SQLTYPE", 'l', 4)
                       .Field("LENGTH", 's', 2)
                       .Field("PRECISION", 's', 2)
                       .Build(),
                   "sysdb", 1);
}

// The older catalog: the tablespace's name by its number, fields by that
// name; its tables have no field ID.
DbDesc OlderCatalog() {
  return Described(DictImage()
                       .Record("TABLESPACE")
                       .Field("DBID", 'l', 4, 'd')
                       .Field("NAME", 'c', 33)
                       .Record("TABLES")
                       .Field("TABNAME", 'c', 33)
                       .Record("FIELDS")
                       .Field("TSPNAME", 'c', 33, 'd')
                       .Field("TABNAME", 'c', 33)
                       .Field("FLDNAME", 'c', 33)
                       .Field("SQLTYPE", 'l', 4)
                       .Field("LENGTH", 's', 2)
                       .Field("PRECISION", 's', 2)
                       .Build(),
                   "sysdb", 1);
}

// The tablespace whose fields the catalog describes.
std::string CarsImage() {
  // Both tables have a field NAME, so information assigned by field name alone would end up in the
  // wrong table.
  return DictImage()
      .Record("CAR")
      .Field("ID", 'l', 4, 'u')
      .Field("NAME", 'c', 21)
      .Field("PRICE", 'F', 8)
      .Record("OWNER")
      .Field("NAME", 'c', 31)
      .Build();
}

struct Expected {
  const char* table;
  const char* field;
  int sqlType, length, precision, flag;
};

// Fields for which the catalog has no usable row are expected with four zeros, so a case can also
// show that nothing was filled in.
void ExpectInfo(const DbDesc& desc, const std::vector<Expected>& expected) {
  for (const Expected& e : expected) {
    const SqlInfo info = desc.GetSqlInfo(e.table, e.field);
    EXPECT_EQ(e.sqlType, info.sqlType) << e.table << "." << e.field;
    EXPECT_EQ(e.length, info.length) << e.table << "." << e.field;
    EXPECT_EQ(e.precision, info.precision) << e.table << "." << e.field;
    EXPECT_EQ(e.flag, info.flag) << e.table << "." << e.field;
  }
}

// The name is always passed in lower case, which lets the tests tell it from the stored upper-case
// name and from the spelling in a catalog row.
void Init(DbDesc& desc, const std::string& image, int dbNumber, DbDesc* catalog) {
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "cars", dbNumber, catalog);
}

TEST(SqlInfoTest, CurrentCatalogByTableIds) {
  DbDesc sysdb = CurrentCatalog();
  CatalogServer server(sysdb);
  server.Add("TABLES", {{"ID", "12"}, {"TABLEID", "1"}, {"TABNAME", "CAR"}});
  // Lower case on purpose: the row has to be matched to the table OWNER regardless of case.
  server.Add("TABLES", {{"ID", "12"}, {"TABLEID", "2"}, {"TABNAME", "owner"}});
  // The cars image has no such table. Its fields are still queried, but they must be passed over
  // without an error.
  server.Add("TABLES", {{"ID", "12"}, {"TABLEID", "3"}, {"TABNAME", "GHOST"}});
  server.Add("TABLES", {{"ID", "13"}, {"TABLEID", "4"}, {"TABNAME", "CAR"}});
  // sqltype: the low 8 bits are the type, bit 0x100 the flag.
  server.Add("FIELDS", {{"TABLEID", "1"},
                        {"FLDNAME", "ID"},
                        {"SQLTYPE", "260"},
                        {"LENGTH", "4"},
                        {"PRECISION", "10"}});
  // The field name is in lower case too, and the precision of -1 shows that the two-byte number
  // keeps its sign.
  server.Add("FIELDS", {{"TABLEID", "1"},
                        {"FLDNAME", "name"},
                        {"SQLTYPE", "1"},
                        {"LENGTH", "20"},
                        {"PRECISION", "-1"}});
  // A field that CAR does not have, to be skipped like an unknown table.
  server.Add("FIELDS", {{"TABLEID", "1"}, {"FLDNAME", "NOPE"}, {"SQLTYPE", "7"}});
  // No PRECISION is given, so Rec leaves it zero, and zero is expected for OWNER.NAME.
  server.Add("FIELDS",
             {{"TABLEID", "2"}, {"FLDNAME", "NAME"}, {"SQLTYPE", "511"}, {"LENGTH", "30"}});
  server.Add("FIELDS", {{"TABLEID", "3"}, {"FLDNAME", "ID"}, {"SQLTYPE", "9"}});
  // Another tablespace's table of the same name.
  server.Add("FIELDS", {{"TABLEID", "4"}, {"FLDNAME", "PRICE"}, {"SQLTYPE", "8"}});

  DbDesc cars;
  Init(cars, CarsImage(), 12, &sysdb);
  // 260 is 0x104, giving type 4 and flag 1; 511 is 0x1FF, giving type 0xFF and flag 1. PRICE stays
  // zero because its only row belongs to table id 4, which is in tablespace 13.
  ExpectInfo(cars, {{"CAR", "ID", 4, 4, 10, 1},
                    {"CAR", "NAME", 1, 20, -1, 0},
                    {"CAR", "PRICE", 0, 0, 0, 0},
                    {"OWNER", "NAME", 0xFF, 30, 0, 1}});
  // One list of the tables under number 12, then one list of fields for each of the three found. A
  // fourth FIELDS query would mean that tablespace 13 was read as well.
  EXPECT_EQ((std::vector<std::string>{"TABLES", "FIELDS", "FIELDS", "FIELDS"}), server.listed);
  EXPECT_STREQ("CARS", cars.GetDbName());
  EXPECT_EQ(12, cars.GetDbNumber());
}

TEST(SqlInfoTest, OlderCatalogByTablespaceName) {
  DbDesc sysdb = OlderCatalog();
  CatalogServer server(sysdb);
  // The mixed case matters: FIELDS rows are matched byte by byte, so the search must use the name
  // as this row spells it, not the one passed to Init.
  server.Add("TABLESPACE", {{"DBID", "12"}, {"NAME", "Cars"}});
  server.Add("TABLESPACE", {{"DBID", "13"}, {"NAME", "Other"}});
  server.Add("FIELDS", {{"TSPNAME", "Cars"},
                        {"TABNAME", "car"},
                        {"FLDNAME", "PRICE"},
                        {"SQLTYPE", "264"},
                        {"LENGTH", "8"},
                        {"PRECISION", "2"}});
  server.Add("FIELDS",
             {{"TSPNAME", "Cars"}, {"TABNAME", "GHOST"}, {"FLDNAME", "ID"}, {"SQLTYPE", "4"}});
  // Same table and field names under another tablespace; CAR.ID must stay zero despite this row.
  server.Add("FIELDS",
             {{"TSPNAME", "Other"}, {"TABNAME", "CAR"}, {"FLDNAME", "ID"}, {"SQLTYPE", "4"}});

  DbDesc cars;
  Init(cars, CarsImage(), 12, &sysdb);
  // 264 is 0x108, which gives type 8 and flag 1.
  ExpectInfo(cars, {{"CAR", "PRICE", 8, 8, 2, 1}, {"CAR", "ID", 0, 0, 0, 0}});
  // A single query brings the fields of all tables. The TABLESPACE row is fetched by a keyed find,
  // which listed does not record.
  EXPECT_EQ((std::vector<std::string>{"FIELDS"}), server.listed);
}

TEST(SqlInfoTest, OlderCatalogWithoutTheTablespaceRowFillsNothing) {
  DbDesc sysdb = OlderCatalog();
  CatalogServer server(sysdb);
  // No row carries number 12, so the name cannot be found. The reader has to stop there, and the
  // empty list below shows that FIELDS was not queried.
  server.Add("TABLESPACE", {{"DBID", "13"}, {"NAME", ""}});
  server.Add("FIELDS", {{"TSPNAME", ""}, {"TABNAME", "CAR"}, {"FLDNAME", "ID"}, {"SQLTYPE", "4"}});

  DbDesc cars;
  Init(cars, CarsImage(), 12, &sysdb);
  ExpectInfo(cars, {{"CAR", "ID", 0, 0, 0, 0}});
  EXPECT_TRUE(server.listed.empty());
}

// A catalog that cannot be read fails the load and leaves the description
// as it was.
TEST(SqlInfoTest, UnreadableCatalogLeavesTheDescriptionUnchanged) {
  // Has TABLES but no FIELDS, the table that the error's arguments name.
  DbDesc broken =
      Described(DictImage().Record("TABLES").Field("ID", 'l', 4, 'd').Build(), "sysdb", 1);
  // Starts with a name, a number and a field value of its own, so that each can be checked after
  // the failed load.
  DbDesc desc = Described(DictImage().Record("OLD").Field("X", 'l', 4).Build(), "old", 3);
  desc.SetFieldStr("5", "OLD", "X");

  StrVector args;
  EXPECT_EQ(2002, ErrorOf([&] { Init(desc, CarsImage(), 12, &broken); }, &args));
  EXPECT_EQ(StrVector() << "SYSDB"
                        << "fields",
            args);
  // The old name, number and record contents must all survive, and no table of the new image may
  // appear: a load may take effect only once the catalog has been read.
  EXPECT_STREQ("OLD", desc.GetDbName());
  EXPECT_EQ(3, desc.GetDbNumber());
  EXPECT_EQ("5", desc.GetFieldStr("OLD", "X"));
  EXPECT_FALSE(desc.HasTable("CAR"));
}

}  // namespace
