// The open tablespaces of a connection against the stand-in client library:
// opening from SYSDB's list, versions, lookups, qualified names,
// transactions, locks and server parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Cp1250.h"
#include "DbDesc.h"
#include "DbDescMap.h"
#include "FunctionTableOverride.h"
#include "RecordFixture.h"
#include "StandInStore.h"

namespace {

// Exercises DbDescMap, which holds one description per open tablespace of a connection. SYSDB's
// TABLESPACE rows supply the number and version, the client library supplies the dictionary, and
// the map stores the description under its name in upper case. Lookups, qualified names, locks and
// options then work on what is stored. The handle must be set before anything is opened, and SYSDB
// has to be in the map before another description can be stored; OpenTablespace sees to that
// itself. Refusals come back as false or as an exception, depending on the call and its flag.
const char kShop[] =
    "CREATE TABLE part(id INTEGER PRIMARY KEY, name CHAR(11));\n"
    "CREATE TABLE note(text CHAR(21));\n";
// PART exists in both schemas, so the bare name is ambiguous. NOTE and BIN each exist in one of
// them and resolve without a tablespace.
const char kStock[] =
    "CREATE TABLE part(id INTEGER PRIMARY KEY, qty LONG);\n"
    "CREATE TABLE bin(code CHAR(5) UNIQUE);\n";

// SHOP and STOCK are listed with their numbers and versions, GONE is listed
// but has no tablespace.
const char kListed[] =
    "INSERT INTO TABLESPACE VALUES ('SYSDB', 19, 9, 8, 7, 6), ('SHOP', 3, 1, 2, 3, 4),"
    " ('STOCK', 4, 2, 0, 0, 1), ('gone', 5, 1, 0, 0, 0);\n";

// The members depend on each other in their declared order: the store has to exist before the
// session, and the session supplies the map's handle. They are destroyed in reverse, the map
// first.
class DbDescMapTest : public ::testing::Test {
 protected:
  DbDescMapTest() : store_(std::string(kSqlInfoTables) + kListed) {
    store_.AddTablespace("SHOP", kShop);
    store_.AddTablespace("STOCK", kStock);
    map_.SetHandle(session_.handle());
  }

  StandInStore store_;
  StandInSession session_;
  DbDescMap map_;
};

// A version that was not read shows as "-1.-1.-1.-1".
std::string Version(const DbDesc& desc) {
  const DbVersion& v = desc.GetVersion();
  return std::to_string(v.vermajor) + "." + std::to_string(v.verminor) + "." +
         std::to_string(v.versub) + "." + std::to_string(v.verbuild);
}

TEST_F(DbDescMapTest, OpenAllOpensWhatSysdbListsInNameOrder) {
  // A map that was given no handle reports 10014 in its place.
  EXPECT_EQ(10014, DbDescMap().GetHandle());
  ASSERT_TRUE(map_.OpenAll(false));
  ASSERT_EQ(3, map_.GetCount());  // GONE is skipped
  const char* names[] = {"SHOP", "STOCK", "SYSDB"};
  const int numbers[] = {3, 4, 19};
  const char* versions[] = {"1.2.3.4", "2.0.0.1", "9.8.7.6"};
  for (int i = 0; i < 3; ++i) {
    DbDesc copy;
    map_.GetDescAt(copy, i);
    EXPECT_STREQ(names[i], copy.GetDbName());
    EXPECT_EQ(numbers[i], copy.GetDbNumber());
    EXPECT_EQ(versions[i], Version(copy));
    EXPECT_EQ(session_.handle(), copy.GetHandle());
    // A copied description shares the dictionary of the map's own description; copying the whole
    // map, by contrast, duplicates the dictionaries.
    EXPECT_EQ(map_.GetDescPtrAt(i)->GetDict(), copy.GetDict());
  }
  EXPECT_TRUE(map_.HasTablespace("stock"));
  EXPECT_FALSE(map_.HasTablespace("GONE"));
  EXPECT_STREQ("SYSDB", map_.GetDesc("sysdb").GetDbName());
  EXPECT_EQ(10001, map_.GetDescCopy("Shop").GetRecordId("NOTE"));
}

TEST_F(DbDescMapTest, LookupsOfWhatIsNotOpenRaise2000) {
  ASSERT_TRUE(map_.OpenAll(false));
  StrVector args;
  EXPECT_EQ(2000, ErrorOf([&] { map_.GetDesc("gone"); }, &args));
  EXPECT_EQ(StrVector() << "gone", args);
  EXPECT_EQ(2000, ErrorOf([&] { map_.GetDescCopy("GONE"); }));
  // The nearest index outside the range at either end. There is no name to report, so the error
  // carries no arguments, whereas a failed lookup by name carries the name as it was given.
  for (int index : {-1, map_.GetCount()}) {
    DbDesc out;
    EXPECT_EQ(2000, ErrorOf([&] { map_.GetDescAt(out, index); }, &args)) << index;
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(2000, ErrorOf([&] { map_.GetDescPtrAt(index); }, &args)) << index;
    EXPECT_TRUE(args.empty());
  }
  EXPECT_TRUE(map_.Remove("shop"));
  // A second removal finds nothing and returns false without raising.
  EXPECT_FALSE(map_.Remove("shop"));
  EXPECT_FALSE(map_.HasTablespace("SHOP"));
  map_.Clear();
  EXPECT_EQ(0, map_.GetCount());
}

// The source file that an error's throw location names ("" without error).
std::string SourceOf(const std::function<void()>& call) {
  // Other exception types are not caught and fail the test that made the call.
  try {
    call();
  } catch (const KvoExceptBase& e) {
    return e.GetLocation().GetFile();
  }
  return "";
}

TEST_F(DbDescMapTest, EveryErrorNamesTheMapAsItsSource) {
  int dbNumber = -1, recordId = -1;
  const std::vector<std::function<void()>> calls = {
      [&] { map_.GetDesc("gone"); },
      [&] { map_.OpenTablespace("GONE", 5, 0, false); },
      [&] { map_.ResolveTable("nowhere", dbNumber, recordId); },
      [&] { map_.LockRecords({{"nowhere", "w"}}); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ("GenModules/KvoCliStl/DbDescMap", SourceOf(calls[i])) << i;
  }
}

TEST_F(DbDescMapTest, SysdbListedAgainIsLoadedAgainAndReplaced) {
  ASSERT_TRUE(map_.OpenTablespace("SYSDB", 19, 0, false));
  // Removing an option marks the stored description. Finding the option again after OpenAll shows
  // that a newly loaded description took its place.
  map_.GetDesc("SYSDB").RemoveOptionAll(RecOptClearOnMiss);
  ASSERT_TRUE(map_.OpenAll(false));
  EXPECT_TRUE(map_.GetDesc("SYSDB").GetOptions("DBUSER").Contains(RecOptClearOnMiss));
  EXPECT_EQ("9.8.7.6", Version(map_.GetDesc("SYSDB")));
}

TEST_F(DbDescMapTest, OpenTablespaceTakesTheNumberFromSysdb) {
  // The 77 passed in gives way to the 3 in SHOP's row. The count is 2 because SYSDB was opened
  // along with it.
  ASSERT_TRUE(map_.OpenTablespace("shop", 77, 0, false));
  EXPECT_EQ(2, map_.GetCount());
  EXPECT_EQ(3, map_.GetDesc("SHOP").GetDbNumber());
  // Opening an open tablespace again is fine.
  EXPECT_TRUE(map_.OpenTablespaceById("SHOP", 3, 0, false));
}

// A number that is open under another name is that tablespace's: opening a
// second name on it is refused with 10017, as the client refuses it, and
// nothing is stored under the second name.
struct TakenNumber {
  const char* name;
  int number;
};

TEST_F(DbDescMapTest, ANumberOpenUnderAnotherNameIsRefused) {
  store_.AddTablespace("FOUR", kStock);  // exists, but SYSDB does not list it
  ASSERT_TRUE(map_.OpenTablespace("SHOP", 3, 0, false));
  // By now 3 belongs to SHOP and 19 to SYSDB. FOUR has no row, so the number passed in counts and
  // collides with one or the other; SYSDB at 3 collides with SHOP.
  const TakenNumber cases[] = {{"FOUR", 3}, {"four", 19}, {"SYSDB", 3}};
  for (const TakenNumber& c : cases) {
    StrVector args;
    EXPECT_EQ(10017, ErrorOf([&] { map_.OpenTablespace(c.name, c.number, 0, false); }, &args))
        << c.name << " " << c.number;
    EXPECT_EQ(StrVector() << c.name, args) << c.name;
    EXPECT_FALSE(map_.OpenTablespace(c.name, c.number, 0, true)) << c.name;
  }
  EXPECT_FALSE(map_.HasTablespace("FOUR"));
  EXPECT_EQ(2, map_.GetCount());
  // Neither holder of a number may have been renumbered or overwritten by the refused opens.
  EXPECT_EQ(19, map_.GetDesc("SYSDB").GetDbNumber());
  EXPECT_TRUE(map_.GetDesc("SYSDB").HasTable("DBUSER"));
  EXPECT_EQ(3, map_.GetDesc("SHOP").GetDbNumber());
  EXPECT_TRUE(map_.GetDesc("SHOP").HasTable("NOTE"));
  // Under a number of its own it opens.
  ASSERT_TRUE(map_.OpenTablespace("FOUR", 8, 0, false));
  EXPECT_TRUE(map_.GetDesc("FOUR").HasTable("BIN"));
}

// The version row is found the way the open matched the name: without
// regard to letter case.
TEST(DbDescMapVersionTest, TheVersionRowIsMatchedWithoutRegardToCase) {
  // The row says 'Mixed' while the tablespace is MIXED, so an exact comparison would find no
  // version for it.
  StandInStore store(std::string(kSqlInfoTables) +
                     "INSERT INTO TABLESPACE VALUES ('Mixed', 5, 3, 1, 0, 7),"
                     " ('ONE', 1, 1, 2, 3, 4);\n");
  store.AddTablespace("MIXED", kShop);
  store.AddTablespace("ONE", kStock);
  StandInSession session;
  DbDescMap map;
  map.SetHandle(session.handle());
  ASSERT_TRUE(map.OpenAll(false));
  EXPECT_EQ(5, map.GetDesc("MIXED").GetDbNumber());
  EXPECT_EQ("3.1.0.7", Version(map.GetDesc("MIXED")));
  EXPECT_EQ("1.2.3.4", Version(map.GetDesc("ONE")));
  for (const char* name : {"one", "One", "ONE"}) {
    ASSERT_TRUE(map.OpenTablespace(name, 1, 0, false)) << name;
    EXPECT_EQ("1.2.3.4", Version(map.GetDesc("ONE"))) << name;
  }
}

// The failure that kept a listed tablespace closed, as GetOpenFailure
// keeps it; 0 when there is none.
int OpenFailureOf(const DbDescMap& map, const std::string& name, StrVector* args = nullptr) {
  const std::exception_ptr failure = map.GetOpenFailure(name);
  // An empty pointer must be handled first, because std::rethrow_exception requires a non-null
  // one.
  if (!failure) return 0;
  // Thrown again, the kept failure can be read by ErrorOf like a fresh one, both code and
  // arguments.
  return ErrorOf([&] { std::rethrow_exception(failure); }, args);
}

TEST_F(DbDescMapTest, OpenAllKeepsWhyAListedTablespaceStaysClosed) {
  ASSERT_TRUE(map_.OpenAll(false));
  StrVector args;
  // The argument is GONE in upper case, although the row and this lookup both spell it in lower
  // case.
  EXPECT_EQ(10003, OpenFailureOf(map_, "gone", &args));
  EXPECT_EQ(StrVector() << "GONE", args);
  // 0 covers two situations: the tablespace is open, or SYSDB never listed it.
  for (const char* name : {"SHOP", "STOCK", "SYSDB", "NOTLISTED"}) {
    EXPECT_EQ(0, OpenFailureOf(map_, name)) << name;
  }
  EXPECT_EQ(10003, OpenFailureOf(DbDescMap(map_), "GONE"));  // copies keep it

  // Opened later, it has no failure any more.
  store_.AddTablespace("GONE", kShop);
  // A successful open also drops the failure that was kept for the name.
  ASSERT_TRUE(map_.OpenTablespace("gone", 0, 0, false));
  EXPECT_EQ(0, OpenFailureOf(map_, "GONE"));
  map_.Clear();
  EXPECT_EQ(0, OpenFailureOf(map_, "GONE"));
}

// A catalog row of SHOP that its field cannot hold: SHOP stays closed with
// the catalog's error, STOCK (listed after it) is opened all the same.
TEST(DbDescMapCatalogTest, ACatalogErrorClosesOnlyItsTablespace) {
  StandInStore store(std::string(kSqlInfoTables) + kListed +
                     "INSERT INTO tables VALUES (3, 1, 'PART');\n"
                     "INSERT INTO fields VALUES (1, 'ID', 4, 100000, 0);\n");
  store.AddTablespace("SHOP", kShop);
  store.AddTablespace("STOCK", kStock);
  StandInSession session;
  DbDescMap map;
  map.SetHandle(session.handle());
  // OpenAll returns true even though SHOP could not be opened, so a caller has to ask
  // GetOpenFailure about each name.
  ASSERT_TRUE(map.OpenAll(false));
  EXPECT_FALSE(map.HasTablespace("SHOP"));
  EXPECT_TRUE(map.HasTablespace("STOCK"));
  StrVector args;
  EXPECT_EQ(10030, OpenFailureOf(map, "SHOP", &args));
  EXPECT_EQ(StrVector() << "FIELDS" << "TABLEID", args);
  EXPECT_EQ(0, OpenFailureOf(map, "STOCK"));
}

TEST_F(DbDescMapTest, ARefusedOpenIsFalseWhenQuietElseRaised) {
  // The last argument is the quiet flag: true turns the refusal into false, and false raises 10003
  // with the name.
  EXPECT_FALSE(map_.OpenTablespace("GONE", 5, 0, true));
  StrVector args;
  EXPECT_EQ(10003, ErrorOf([&] { map_.OpenTablespace("GONE", 5, 0, false); }, &args));
  EXPECT_EQ(StrVector() << "GONE", args);
  EXPECT_FALSE(map_.HasTablespace("GONE"));
}

TEST_F(DbDescMapTest, ADescriptionNeedsSysdbFirst) {
  // The session opens SHOP itself, so the client has a dictionary for 3 while the map is still
  // empty. Number 8 has none and gives false; 3 has one, but storing it without SYSDB raises 2000.
  DbDesc shop = session_.Open("SHOP", 3);
  EXPECT_FALSE(map_.LoadDescription(8, "SHOP"));  // no dictionary for that number
  EXPECT_EQ(2000, ErrorOf([&] { map_.LoadDescription(3, "SHOP"); }));
  EXPECT_EQ(0, map_.GetCount());
}

TEST_F(DbDescMapTest, ADamagedImageStoresNothing) {
  // SYSDB is opened first, so that the error comes from the damaged image and not from a missing
  // SYSDB.
  ASSERT_TRUE(map_.OpenTablespace("SYSDB", 19, 0, false));
  const std::string junk(40, '\x7f');
  EXPECT_EQ(10070, ErrorOf([&] {
              map_.AddDescription(junk.data(), static_cast<int>(junk.size()), "junk", 9);
            }));
  EXPECT_FALSE(map_.HasTablespace("JUNK"));
}

TEST_F(DbDescMapTest, CopiesReadDictionariesOfTheirOwn) {
  ASSERT_TRUE(map_.OpenAll(false));
  DbDescMap copy(map_);
  DbDescMap assigned;
  assigned = map_;
  for (DbDescMap* other : {&copy, &assigned}) {
    ASSERT_EQ(3, other->GetCount());
    EXPECT_EQ(session_.handle(), other->GetHandle());
    for (const char* name : {"SHOP", "STOCK", "SYSDB"}) {
      // The dictionary pointers must differ for every tablespace, for the copy constructor and for
      // assignment alike.
      EXPECT_NE(map_.GetDesc(name).GetDict(), other->GetDesc(name).GetDict()) << name;
      EXPECT_EQ(map_.GetDesc(name).GetRecordId("PART"), other->GetDesc(name).GetRecordId("PART"));
    }
  }
  // The source is emptied and overwritten before the copies are read again, so a copy that leaned
  // on the source's dictionaries would fail here.
  map_.Clear();
  map_ = DbDescMap();
  EXPECT_EQ(4, copy.GetDesc("STOCK").GetDbNumber());
  EXPECT_EQ(10001, copy.GetDesc("STOCK").GetRecordId("BIN"));
}

// Opened again after its schema grew, a tablespace's dictionary is filled
// again: a copy taken before keeps its buffers and is refused, one taken
// after has buffers of the new length.
TEST_F(DbDescMapTest, CopiesTakenBeforeTheDictionaryGrewWriteNothingOutsideTheirBuffers) {
  ASSERT_TRUE(map_.OpenTablespace("SHOP", 3, 0, false));
  DbDesc before = map_.GetDescCopy("SHOP");
  const int length = before.GetRecLen("PART");
  store_.AddTablespace("SHOP", "ALTER TABLE part ADD COLUMN extra CHAR(32000);\n");
  // The map is moved to the handle of a new session, and SHOP is opened again through that one.
  StandInSession again;
  map_.SetHandle(again.handle());
  ASSERT_TRUE(map_.OpenTablespace("SHOP", 3, 0, false));
  // The older copy shares the refilled dictionary, so it reports the new length although its
  // buffers still have the old one. That mismatch is what the 10036 errors below guard.
  ASSERT_EQ(length + 32000, before.GetRecLen("PART"));
  // One character less than CHAR(32000), which leaves room for the terminating zero.
  const std::string text(31999, 'x');
  StrVector args;
  EXPECT_EQ(10036, ErrorOf([&] { before.SetFieldStr(text, "PART", "EXTRA"); }, &args));
  EXPECT_EQ(StrVector() << "PART" << "EXTRA", args);
  // Storing a record is refused as well, since it would read the new length from the shorter
  // buffer. With no field involved, the argument is the table alone.
  EXPECT_EQ(10036, ErrorOf([&] { before.NewRec("PART"); }, &args));
  EXPECT_EQ(StrVector() << "PART", args);
  before.SetFieldStr("x", "NOTE", "TEXT");  // NOTE kept its length

  DbDesc after = map_.GetDescCopy("SHOP");
  after.SetFieldStr("7", "PART", "ID");
  after.SetFieldStr(text, "PART", "EXTRA");
  // The long text goes to the store and is read back by key, which shows that the whole record
  // travels and not just its old part.
  after.NewRec("PART");
  ASSERT_TRUE(after.FindRecByKey("PART", "ID"));
  EXPECT_EQ(text, after.GetFieldStr("PART", "EXTRA"));
}

TEST_F(DbDescMapTest, OptionsReachEveryTablespace) {
  ASSERT_TRUE(map_.OpenAll(false));
  // Traced on PART: the clear option goes, the unique-key and blob options come, then the blob
  // option goes again. That leaves the unique-key option alone.
  map_.RemoveOptionAll(RecOptClearOnMiss);
  map_.AddOptionsAll(KvSet().Add(RecOptUniqueKey).Add(RecOptDeferBlobs));
  map_.RemoveOptionsAll(KvSet().Add(RecOptDeferBlobs));
  for (const char* name : {"SHOP", "STOCK"}) {
    EXPECT_EQ(KvSet().Add(RecOptUniqueKey), map_.GetDesc(name).GetOptions("PART")) << name;
  }
  // Setting replaces the whole set, so the unique-key option is gone afterwards; adding keeps what
  // is there.
  map_.SetOptionsAll(KvSet().Add(RecOptDeferBlobs));
  map_.AddOptionAll(RecOptClearOnMiss);
  EXPECT_EQ(KvSet().Add(RecOptDeferBlobs).Add(RecOptClearOnMiss),
            map_.GetDesc("SYSDB").GetOptions("DBUSER"));
}

TEST_F(DbDescMapTest, NamedTransactions) {
  ASSERT_TRUE(map_.BeginTransaction("VORNIX_W", false));
  // One transaction runs at a time. The second argument decides whether a refused begin returns
  // false or raises 10023.
  EXPECT_FALSE(map_.BeginTransaction("OTHER", false));
  StrVector args;
  EXPECT_EQ(10023, ErrorOf([&] { map_.BeginTransaction("OTHER", true); }, &args));
  EXPECT_TRUE(args.empty());
  EXPECT_EQ(0, map_.EndTransaction(false));
  // The transaction has already ended, so ending it once more raises 10001.
  EXPECT_EQ(10001, ErrorOf([&] { map_.EndTransaction(true); }, &args));
  EXPECT_TRUE(args.empty());
  ASSERT_TRUE(map_.BeginTransaction("AGAIN", true));
  EXPECT_EQ(0, map_.EndTransaction(true));
}

TEST_F(DbDescMapTest, ServerParameters) {
  // The value is set as a number and read back as text.
  EXPECT_EQ(0, map_.SetServerParam("pages", 42));
  std::string value;
  map_.GetServerParam("pages", value);
  EXPECT_EQ("42", value);
  EXPECT_EQ(10002, ErrorOf([&] { map_.GetServerParam("unknown", value); }));
}

TEST_F(DbDescMapTest, LockRecordsResolvesEveryNameIntoOneRequest) {
  ASSERT_TRUE(map_.OpenAll(false));
  // The lock type is taken from the word's first letter: "w" becomes 'w' and "read" becomes 'r'.
  EXPECT_EQ(0, map_.LockRecords({{"shop.note", "w"}, {"BIN", "read"}}));
  std::vector<RecLockEntry> locks;
  // The list reached through SHOP's description also holds the lock on STOCK's BIN.
  map_.GetDesc("SHOP").GetLockList(locks);
  ASSERT_EQ(2u, locks.size());
  std::vector<std::vector<std::int32_t>> seen;
  for (const RecLockEntry& lock : locks) {
    std::int32_t fields[3];
    // An entry is raw bytes that begin with three 32-bit integers: database number, record id and
    // lock type. Copying them out avoids reading the bytes through an integer pointer.
    std::memcpy(fields, lock.bytes, sizeof fields);
    seen.push_back({fields[0], fields[1], fields[2]});
  }
  // Sorted so that the test does not depend on the order in which the locks are listed.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ((std::vector<std::vector<std::int32_t>>{{3, 10001, 'w'}, {4, 10001, 'r'}}), seen);
  // A name that does not resolve stops the request.
  EXPECT_EQ(2042, ErrorOf([&] { map_.LockRecords({{"note", "w"}, {"part", "w"}}); }));
}

// One name and its expected outcome. The ids are compared when the code is 0, and the argument
// when it is not.
struct Resolve {
  const char* name;
  int code;  // 0: resolved
  int dbNumber, recordId;
  const char* argument;
};

TEST_F(DbDescMapTest, ResolveTable) {
  ASSERT_TRUE(map_.OpenAll(false));
  // Empty parts between dots are dropped, so "..stock..bin." has two. No part, or more than two,
  // raises 2019 with the name as given; the other errors carry it in upper case. The codes
  // separate a table found in several tablespaces (2042), a table not found (2002) and a
  // tablespace that is not open (2000).
  const Resolve cases[] = {
      {"note", 0, 3, 10001, ""},
      {"Stock.Part", 0, 4, 10000, ""},
      {"..stock..bin.", 0, 4, 10001, ""},
      {"part", 2042, -1, -1, "PART"},
      {"nowhere", 2002, -1, -1, "NOWHERE"},
      {"shop.bin", 2002, -1, -1, "SHOP.BIN"},
      {"gone.part", 2000, -1, -1, "GONE.PART"},
      {"a.b.c", 2019, -1, -1, "a.b.c"},
      {"", 2019, -1, -1, ""},
  };
  for (const Resolve& c : cases) {
    int dbNumber = -1, recordId = -1;
    StrVector args;
    EXPECT_EQ(c.code, ErrorOf([&] { map_.ResolveTable(c.name, dbNumber, recordId); }, &args))
        << c.name;
    if (c.code == 0) {
      EXPECT_EQ(c.dbNumber, dbNumber) << c.name;
      EXPECT_EQ(c.recordId, recordId) << c.name;
    } else {
      EXPECT_EQ(StrVector() << c.argument, args) << c.name;
    }
  }
}

// One name and what both functions make of it: the ids from FindQualified, the parts from
// SplitQualified. A "-" stands for an output that must stay untouched.
struct Qualified {
  const char* name;
  int dbNumber, recordId, fieldId;
  const char *tablespace, *table, *field;
};

TEST_F(DbDescMapTest, FindAndSplitQualifiedNames) {
  ASSERT_TRUE(map_.OpenAll(false));
  // Two parts are read as tablespace and table when the first names an open tablespace, as in
  // "shop.part", and otherwise as table and field. An unknown field costs just its own id
  // ("bin.nothing"), while an unknown table or tablespace sets all three to -1. A single name is
  // passed on in its own letter case, and longer ones are turned to upper case. The field id of
  // "stock.part.qty" is 0 * 1000 + 1, and that of "note.text" 1 * 1000 + 0.
  const Qualified cases[] = {
      {"note", 3, 10001, -1, "-", "note", "-"},
      {"shop.part", 3, 10000, -1, "SHOP", "PART", "-"},
      {"note.text", 3, 10001, 1000, "-", "NOTE", "TEXT"},
      {"bin.nothing", 4, 10001, -1, "-", "BIN", "NOTHING"},
      {"stock.part.qty", 4, 10000, 1, "STOCK", "PART", "QTY"},
      {"stock.nothing.qty", -1, -1, -1, "STOCK", "NOTHING", "QTY"},
      {"gone.part.qty", -1, -1, -1, "GONE", "PART", "QTY"},
      {"nothing.x", -1, -1, -1, "-", "NOTHING", "X"},
      {"a.b.c.d", -1, -1, -1, "-", "-", "-"},
  };
  for (const Qualified& c : cases) {
    // Starting from 0 shows that FindQualified itself writes the -1 for whatever it does not find.
    int dbNumber = 0, recordId = 0, fieldId = 0;
    map_.FindQualified(c.name, dbNumber, recordId, fieldId);
    EXPECT_EQ(c.dbNumber, dbNumber) << c.name;
    EXPECT_EQ(c.recordId, recordId) << c.name;
    EXPECT_EQ(c.fieldId, fieldId) << c.name;
    std::string tablespace = "-", table = "-", field = "-";
    map_.SplitQualified(c.name, tablespace, table, field);
    EXPECT_EQ(c.tablespace, tablespace) << c.name;
    EXPECT_EQ(c.table, table) << c.name;
    EXPECT_EQ(c.field, field) << c.name;
  }
  StrVector parts;
  // Empty parts vanish and the rest is turned to upper case.
  DbDescMap::SplitName(".a..Bc.", parts);
  EXPECT_EQ(StrVector() << "A" << "BC", parts);
}

TEST_F(DbDescMapTest, AnUnreadableVersionIsReportedAndLeftUnset) {
  store_.AddTablespace("EXTRA", kShop);
  DbDescMap& map = map_;
  ASSERT_TRUE(map.OpenTablespace("SYSDB", 19, 0, false));
  EXPECT_EQ("9.8.7.6", Version(map.GetDesc("SYSDB")));
  // The setting counts from the next handle on: the next keyed find reads
  // SHOP's version.
  FaultSetting faults("FindRec:1:10030");
  { StandInSession reread("BOB"); }
  ::testing::internal::CaptureStdout();
  // An exception is caught and kept as a code, so that the output capture is ended before any
  // assertion can leave the test.
  int code = 0;
  try {
    map.OpenTablespace("SHOP", 3, 0, false);
  } catch (const KvoExceptBase& e) {
    code = e.GetCode();
  }
  const std::string report = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, code);
  ASSERT_TRUE(map.HasTablespace("SHOP"));
  // A failed version read does not undo the open: the tablespace is stored, and its version stays
  // at -1 in all four parts.
  EXPECT_EQ("-1.-1.-1.-1", Version(map.GetDesc("SHOP")));
  const std::string head = std::string("\n") + std::string(49, '-') + "\n\n" +
                           Cp1250("Kiegészítő információk:") + "\n" + Cp1250("Hibakód:") +
                           "\t10030\n";
  const std::string::size_type at = report.find(head);
  ASSERT_NE(std::string::npos, at) << report;
  EXPECT_GT(at, 0u);  // the exception's text comes first
  EXPECT_NE(std::string::npos, report.find("\tNULL\n", at)) << report;
  // EXTRA has no row: no version and no report.
  ::testing::internal::CaptureStdout();
  // The result is kept and asserted later, so that the captured output is collected first even if
  // the open fails.
  const bool opened = map.OpenTablespace("EXTRA", 6, 0, true);
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  ASSERT_TRUE(opened);
  EXPECT_EQ("-1.-1.-1.-1", Version(map.GetDesc("EXTRA")));
}

TEST(DbDescMapClientTest, MissingFunctionsRaise10038BeforeAnyCall) {
  // With the function table emptied, each call must name the function it lacks. Neither the false
  // flag of BeginTransaction nor an empty lock request avoids the error.
  FunctionTableOverride empty;
  DbDescMap map;
  StrVector args;
  EXPECT_EQ(10038, ErrorOf([&] { map.OpenAll(false); }, &args));
  EXPECT_EQ(StrVector() << "pfGetDbDescription", args);
  EXPECT_EQ(10038, ErrorOf([&] { map.BeginTransaction("T", false); }, &args));
  EXPECT_EQ(StrVector() << "pfBeginTransaction", args);
  EXPECT_EQ(10038, ErrorOf([&] { map.LockRecords({}); }, &args));
  EXPECT_EQ(StrVector() << "pfLockRecords", args);
}

}  // namespace
