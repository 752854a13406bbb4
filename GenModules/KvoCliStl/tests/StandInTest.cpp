// Record access against the stand-in client library on small SQL fixtures:
// what a real server shows of lists, finds, moves, writes, locks,
// transactions, counters and blobs.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbDesc.h"
#include "RdmCursor.h"
#include "RecordFixture.h"
#include "StandInStore.h"
#include "kvoclistl/rdmfld.h"

namespace {

// Group A holds ids 1, 3 and 4, group B only id 2, so the expected lists below differ by query.
// "empty" has a unique key but no rows, and "plain" has no key.
const char kShopScript[] =
    "CREATE TABLE part(id INTEGER PRIMARY KEY, name CHAR(11), grp CHAR(5), qty LONG, blob LONG);\n"
    "CREATE INDEX part_grp ON part(grp);\n"
    "CREATE TABLE empty(code CHAR(5) UNIQUE, val INTEGER);\n"
    "CREATE TABLE plain(code CHAR(5), val INTEGER);\n"
    "INSERT INTO part VALUES (1, 'alpha', 'A', 10, -1), (2, 'beta', 'B', 20, -1),"
    " (3, 'gamma', 'A', 30, -1), (4, 'delta', 'A', 40, -1);\n";

class StandInTest : public ::testing::Test {
 protected:
  StandInTest() {
    store.AddTablespace("SHOP", kShopScript);
    session.reset(new StandInSession());
    desc = session->Open("SHOP", 3);
  }

  // Reads the id from the record buffer, so it tells which record was loaded last.
  int Id() { return std::stoi(desc.GetFieldStr("PART", "ID")); }
  // Loads the record with this id into the record buffer by the unique key.
  bool FindId(int id) {
    // Clearing first keeps values of the previous record out of the search.
    desc.ClearRec("PART");
    desc.SetFieldStr(std::to_string(id), "PART", "ID");
    return desc.FindRecByKey("PART", "ID");
  }
  // Expects a list positioned before its first entry, as MoveNone leaves it. ListNext loads the
  // next record into the buffer, where Id picks it up.
  std::vector<int> WalkList() {
    std::vector<int> ids;
    while (desc.ListNext("PART")) ids.push_back(Id());
    return ids;
  }

  // Members are destroyed in reverse order, so the session ends before the store removes its
  // files.
  StandInStore store;
  std::unique_ptr<StandInSession> session;
  DbDesc desc;
};

TEST_F(StandInTest, FindListWithMoveNoneAndListNext) {
  desc.SetFieldStr("A", "PART", "GRP");
  EXPECT_TRUE(desc.FindList("PART", "GRP", MoveNone));
  // The list is filled but has no current entry, and the search value "A" is gone from the buffer.
  EXPECT_EQ(-1, desc.GetListPos("PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
  EXPECT_EQ((std::vector<int>{1, 3, 4}), WalkList());
  EXPECT_FALSE(desc.ListNext("PART"));

  // An empty key name selects the whole table.
  EXPECT_TRUE(desc.FindList("PART", "", MoveNone));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), WalkList());
}

TEST_F(StandInTest, QueriesThatFindNothing) {
  desc.FindList("PART", "", MoveFirst);
  desc.SetFieldStr("Z", "PART", "GRP");
  // A miss in the appending find leaves the four entries and the search value alone, whereas the
  // plain FindList below empties the list and zeroes the buffer.
  EXPECT_FALSE(desc.FindListAppend("PART", "GRP"));
  EXPECT_EQ(4, desc.GetListCount("PART"));
  EXPECT_EQ("Z", desc.GetFieldStr("PART", "GRP"));

  EXPECT_FALSE(desc.FindList("PART", "GRP", MoveFirst));
  EXPECT_TRUE(desc.IsListEmpty("PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
}

TEST_F(StandInTest, BetweenGreaterAndLess) {
  desc.ClearList("PART");
  desc.ListAppendCurrent("PART");
  StrVector args;
  // The bounds come from the local list, and one appended record isn't enough for a range.
  EXPECT_EQ(2039, ErrorOf([&] { desc.FindBetween("PART", "ID", MoveFirst); }, &args));
  EXPECT_EQ(StrVector() << "PART"
                        << "ID",
            args);

  desc.BeginLocalList("PART");
  desc.ListAddValues("PART", "ID",
                     StrVector() << "2"
                                 << "3");
  EXPECT_TRUE(desc.FindBetween("PART", "ID", MoveNone));
  // Checks that what comes back lies within the bounds, not which ids come.
  for (int id : WalkList()) {
    EXPECT_TRUE(id >= 2 && id <= 3) << id;
  }

  desc.ClearRec("PART");
  desc.SetFieldStr("2", "PART", "ID");
  EXPECT_TRUE(desc.FindGreater("PART", "ID", MoveNone));
  EXPECT_EQ((std::vector<int>{3, 4}), WalkList());
  // The walk has loaded other records into the buffer, so the bound is set again. Only id 1 is
  // below 2; had the two earlier entries stayed, the count would be 3.
  desc.SetFieldStr("2", "PART", "ID");
  EXPECT_TRUE(desc.FindLessAppend("PART", "ID"));
  EXPECT_EQ(1, desc.GetListCount("PART"));  // emptied before the answer came
}

TEST_F(StandInTest, FindListOrAfterALocalList) {
  desc.BeginLocalList("PART");
  desc.ListAddValues("PART", "GRP",
                     StrVector() << "B"
                                 << "Q");
  // "B" matches id 2 and "Q" matches nothing, so one record is found. The find leaves local mode,
  // yet the two search values are still there when the local list is switched back on.
  EXPECT_TRUE(desc.FindListOr("PART", "GRP", MoveFirst));
  EXPECT_FALSE(desc.IsLocalMode(0));
  EXPECT_EQ(1, desc.GetListCount("PART"));
  EXPECT_EQ(2, Id());
  desc.SetLocalList("PART", true);
  EXPECT_EQ(2, desc.GetListCount("PART"));
}

TEST_F(StandInTest, FindListExceptFiltersOnTheClient) {
  desc.SetFieldStr("a", "PART", "GRP");  // compared without case
  // "a" excludes ids 1, 3 and 4 of group "A"; a comparison by case would have kept all four.
  EXPECT_TRUE(desc.FindListExcept("PART", "GRP", MoveNone));
  EXPECT_EQ((std::vector<int>{2}), WalkList());
}

TEST_F(StandInTest, MovesPastTheEndAndOnAnEmptyType) {
  desc.DefineKey("PART", "ID");
  EXPECT_TRUE(desc.Move(MoveLast, "PART"));
  EXPECT_EQ(4, Id());
  // Running off the end changes neither the buffer nor the position: the following MovePrev goes
  // from 4 to 3.
  EXPECT_FALSE(desc.Move(MoveNext, "PART"));
  EXPECT_EQ(4, Id());
  EXPECT_EQ(1, desc.GetListCount("PART"));
  EXPECT_TRUE(desc.Move(MovePrev, "PART"));
  EXPECT_EQ(3, Id());

  // A nonzero value is put in so that the zeroed buffer afterwards proves that the failed move
  // cleared it.
  desc.SetFieldStr("X", "EMPTY", "CODE");
  EXPECT_FALSE(desc.Move(MoveFirst, "EMPTY"));
  EXPECT_TRUE(BufferIsZero(desc, "EMPTY"));
  EXPECT_TRUE(desc.IsListEmpty("EMPTY"));
  EXPECT_EQ(0, desc.GetCount("EMPTY"));
  EXPECT_EQ(4, desc.GetCount("PART"));
}

TEST_F(StandInTest, FailedFindWithAndWithoutClearOnMiss) {
  EXPECT_FALSE(FindId(99));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
  // Without the option a miss keeps the key value 99 in the buffer; the list is emptied all the
  // same.
  desc.RemoveOption("PART", RecOptClearOnMiss);
  EXPECT_FALSE(FindId(99));
  EXPECT_EQ(99, Id());
  EXPECT_TRUE(desc.IsListEmpty("PART"));

  EXPECT_TRUE(FindId(3));
  EXPECT_EQ("gamma", desc.GetFieldStr("PART", "NAME"));
  EXPECT_TRUE(desc.ReadCurrentRec("PART", true));
  EXPECT_EQ(3, Id());
}

TEST_F(StandInTest, ModRecOfAVanishedRecord) {
  ASSERT_TRUE(FindId(2));
  const std::string beta = Buffer(desc, "PART");
  EXPECT_TRUE(desc.DelRec("PART", true));
  // Puts the bytes of record 2 back, so that ModRec looks for a record that was just deleted. The
  // second argument of ModRec chooses between returning false and raising 10002.
  desc.SetRecord(beta.data(), "PART");
  EXPECT_FALSE(desc.ModRec("PART", false));
  StrVector args;
  EXPECT_EQ(10002, ErrorOf([&] { desc.ModRec("PART", true); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
  EXPECT_EQ(3, desc.GetCount("PART"));
}

TEST_F(StandInTest, UniqueKeyForTheWriteAndTheKeyBefore) {
  desc.AddOption("PART", RecOptUniqueKey);
  ASSERT_TRUE(FindId(3));
  // Defined after FindId, which searches by ID. GRP "A" is shared by three records, so the write
  // must go by the unique key and then put GRP back.
  desc.DefineKey("PART", "GRP");
  desc.SetFieldStr("renamed", "PART", "NAME");
  EXPECT_TRUE(desc.ModRec("PART", true));
  EXPECT_EQ("GRP", desc.GetKeyName("PART"));
  ASSERT_TRUE(FindId(3));
  EXPECT_EQ("renamed", desc.GetFieldStr("PART", "NAME"));

  // A failed write restores the key too: the server finds by GRP again.
  desc.DefineKey("PART", "GRP");
  // No record has id 77, so the write misses.
  desc.SetFieldStr("77", "PART", "ID");
  EXPECT_FALSE(desc.ModRec("PART", false));
  EXPECT_EQ("GRP", desc.GetKeyName("PART"));
  desc.ClearRec("PART");
  desc.SetFieldStr("B", "PART", "GRP");
  EXPECT_TRUE(desc.FindRec("PART"));
  EXPECT_EQ(2, Id());

  desc.AddOption("PLAIN", RecOptUniqueKey);
  // PLAIN has no unique key to write by, and that raises an error even with false as the second
  // argument.
  EXPECT_EQ(10028, ErrorOf([&] { desc.ModRec("PLAIN", false); }));
}

TEST_F(StandInTest, OneTransactionPerConnection) {
  EXPECT_TRUE(desc.BeginTransaction("VORNIX_W", false));
  EXPECT_FALSE(desc.BeginTransaction("VORNIX_W", false));
  StrVector args;
  // With true the refusal is raised, carrying the name passed in; with false it is just the return
  // value.
  EXPECT_EQ(10023, ErrorOf([&] { desc.BeginTransaction("VORNIX_W", true); }, &args));
  EXPECT_EQ(StrVector("VORNIX_W"), args);
  desc.EndTransaction(true);
}

TEST_F(StandInTest, RolledBackTransactionLeavesTheDataAsItWas) {
  ASSERT_TRUE(desc.BeginTransaction("VORNIX_W", true));
  desc.ClearRec("PART");
  desc.SetFieldStr("20", "PART", "ID");
  desc.SetFieldStr("new", "PART", "NAME");
  desc.NewRec("PART");
  ASSERT_TRUE(FindId(1));
  desc.SetFieldStr("changed", "PART", "NAME");
  EXPECT_TRUE(desc.ModRec("PART", true));
  ASSERT_TRUE(FindId(2));
  EXPECT_TRUE(desc.DelRec("PART", true));
  desc.TruncateFile("PLAIN");
  // One insert and one delete cancel out, 4 + 1 - 1 = 4, so the count can't show the rollback. The
  // checks on ids 20, 1 and 2 below do that.
  EXPECT_EQ(4, desc.GetCount("PART"));
  desc.EndTransaction(false);

  EXPECT_EQ(4, desc.GetCount("PART"));
  EXPECT_FALSE(FindId(20));
  ASSERT_TRUE(FindId(1));
  EXPECT_EQ("alpha", desc.GetFieldStr("PART", "NAME"));
  EXPECT_TRUE(FindId(2));
}

TEST_F(StandInTest, LockHeldByAnotherConnection) {
  StandInSession other("BOB", "SECRET");
  DbDesc theirs = other.Open("SHOP", 3);
  std::string holder;
  EXPECT_TRUE(theirs.LockRecord("PART", 'w', holder));
  // The refused request fills in the holder's name.
  EXPECT_FALSE(desc.LockRecord("PART", 'w', holder));
  EXPECT_EQ("BOB", holder);
  EXPECT_TRUE(desc.WhoMadeLock("PART", 'w', holder));
  EXPECT_EQ("BOB", holder);
  // Only the connection that holds the lock can release it here.
  EXPECT_FALSE(desc.UnlockRecord("PART", 'w'));
  EXPECT_TRUE(theirs.UnlockRecord("PART", 'w'));
  EXPECT_TRUE(desc.LockRecord("PART", 'w', holder));
  std::vector<RecLockEntry> locks;
  desc.GetLockList(locks);
  // BOB's lock was released, so ALICE's is the one left.
  EXPECT_EQ(1u, locks.size());
  EXPECT_FALSE(desc.WhoMadeLock("EMPTY", 'w', holder));
}

TEST_F(StandInTest, DeferredBlobIsStoredBeforeTheRecord) {
  desc.AddOption("PART", RecOptDeferBlobs);
  desc.ClearRec("PART");
  desc.SetFieldStr("10", "PART", "ID");
  desc.SetFieldStr("-1", "PART", "BLOB");
  EXPECT_TRUE(desc.NewBlob("PART", "BLOB", "0123456789", 10, false));
  // The blob is merely queued, so the field keeps -1 until NewRec stores the blob and writes its
  // new id into the record.
  EXPECT_EQ("-1", desc.GetFieldStr("PART", "BLOB"));
  desc.NewRec("PART");
  const std::string blobId = desc.GetFieldStr("PART", "BLOB");
  EXPECT_NE("-1", blobId);

  // Reads the record again from the server, to show that the id was stored and not just left in
  // the buffer.
  ASSERT_TRUE(FindId(10));
  EXPECT_EQ(blobId, desc.GetFieldStr("PART", "BLOB"));
  char* data = nullptr;
  int length = 0;
  ASSERT_TRUE(desc.FindBlob("PART", "BLOB", &data, &length));
  // The data is taken by length, and the caller frees it with delete[].
  EXPECT_EQ("0123456789", std::string(data, length));
  delete[] data;

  // A queued delete with the next write: the field holds -1 and the blob is gone.
  desc.DelBlob("PART", "BLOB");
  EXPECT_TRUE(desc.ModRec("PART", true));
  EXPECT_EQ("-1", desc.GetFieldStr("PART", "BLOB"));
  EXPECT_FALSE(desc.FindBlob(std::stoi(blobId), &data, &length));
}

TEST_F(StandInTest, CountersParametersAndDataFileBlobs) {
  // A counter name not used before starts at 1.
  EXPECT_EQ(1, desc.GetNextId("Shop_Part"));
  EXPECT_EQ(2, desc.GetNextId("Shop_Part"));
  desc.SetServerParam("PAGES", 12);
  std::string value;
  desc.GetServerParam("PAGES", value);
  // The parameter is set as a number but read back as text.
  EXPECT_EQ("12", value);
  EXPECT_EQ(10002, ErrorOf([&] { desc.GetServerParam("NOPE", value); }));

  int id = -1;
  // WriteData replaces the -1 in id with the id that FindData needs; the next id was never written
  // and raises 10002.
  desc.WriteData("file blob", 9, &id, 255, -1);
  char back[9] = {};
  desc.FindData(id, 9, back, 255, -1);
  EXPECT_EQ("file blob", std::string(back, 9));
  EXPECT_EQ(10002, ErrorOf([&] { desc.FindData(id + 1, 9, back, 255, -1); }));
}

TEST_F(StandInTest, CursorMoveKeepsTheTablesKey) {
  desc.DefineKey("PART", "GRP");
  RdmCursor cursor(&desc, "PART", "ID");
  EXPECT_EQ(0, cursor.Move(MoveLast));
  EXPECT_EQ(4, Id());
  // The cursor reports the end as a return code instead of raising it, and its own key ID leaves
  // the table's key GRP untouched.
  EXPECT_EQ(10002, cursor.Move(MoveNext));
  EXPECT_EQ("GRP", desc.GetKeyName("PART"));
}

TEST_F(StandInTest, FieldObjectsOverServerRecords) {
  ASSERT_TRUE(FindId(4));
  RdmFld name(&desc, "PART", "NAME", false);
  RdmFld qty(&desc, "PART", "QTY", false);
  EXPECT_EQ("delta", name.AsString());
  EXPECT_EQ(40, qty.AsLong());
  qty.SetLong(41);
  EXPECT_TRUE(qty.Update());
  // Reloads the record, so the 41 comes from the server; the field object follows the buffer and
  // needn't be rebuilt.
  ASSERT_TRUE(FindId(4));
  EXPECT_EQ(41, qty.AsInt());
  EXPECT_FALSE(qty.HasNoCurrentRecord());
  // MoveNone leaves the list without a current entry, which is what the field then reports.
  desc.ListMove(MoveNone, "PART");
  EXPECT_TRUE(qty.HasNoCurrentRecord());
}

}  // namespace
