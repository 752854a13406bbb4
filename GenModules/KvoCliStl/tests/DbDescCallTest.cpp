// What the record operations send to the client library and what they make
// of its answers, against a recording double of the function table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbDesc.h"
#include "DictImage.h"
#include "RdmBookmark.h"
#include "RdmCursor.h"
#include "RecordFixture.h"
#include "RecordingClient.h"
#include "kvoclistl/rdmfld.h"

namespace {

// The log of the double as texts such as "FindRec(7,12,10000,31)". Tests compare it whole, so an
// extra, missing or reordered call fails them.
typedef std::vector<std::string> Calls;

// PART has record id 10000, length 31 and the fields ID 0, NAME 1, QTY 2,
// PRICE 3, BLOB 4; PLAIN has 10001 and CODE 1000, VAL 1001. Handle 7, db 12.
class CallTest : public ::testing::Test {
 protected:
  CallTest() : desc(PartsDesc()) {}
  // A test that removes FreePtr has to set outstanding to 0 itself, or this check fails it.
  ~CallTest() override { EXPECT_EQ(0, client.outstanding) << "blocks not given back"; }

  // Gives the bytes of one PART record. The blob id is 0 unless a test passes another; the tests
  // of deferred blobs use -1 for a record that has no blob yet.
  std::string Part(int id, const std::string& name = "", int blob = 0) {
    return Rec(desc, "PART",
               {{"ID", std::to_string(id)}, {"NAME", name}, {"BLOB", std::to_string(blob)}});
  }
  // Reads the ID from the record buffer, not from the list, so it shows which record was loaded
  // last.
  int BufferId() { return std::stoi(desc.GetFieldStr("PART", "ID")); }
  // Fills the record buffer and leaves the list alone; List does the reverse. Tests that need both
  // a key value and old results use the two together.
  void Load(const std::string& record) { desc.SetRecord(record.data(), "PART"); }
  // Takes records laid end to end; their number follows from the byte length, so 62 bytes are two
  // PART records.
  void List(const std::string& records) {
    desc.SetList("PART", records.data(), static_cast<int>(records.size()));
  }

  RecordingClient client;
  DbDesc desc;
};

// ---- keys ---------------------------------------------------------------

TEST_F(CallTest, DefineKeySendsTheFieldIdOrMinusOne) {
  // Names are found whatever their case and kept in the dictionary's spelling. NAME is sent as
  // field id 1, and an empty field name takes the key away, sent as -1.
  desc.DefineKey("part", "name");
  EXPECT_EQ("NAME", desc.GetKeyName("PART"));
  desc.DefineKey("PART", "");
  EXPECT_EQ("", desc.GetKeyName("PART"));
  EXPECT_EQ((Calls{"DefineKey(7,12,10000,1)", "DefineKey(7,12,10000,-1)"}), client.Calls());
}

TEST_F(CallTest, DefineKeyRefusalsSendNothing) {
  StrVector args;
  // Three refusals with codes of their own: 2009 for a field that exists but cannot be a key, 2003
  // for an unknown field, 2002 for an unknown table. A type without a unique key answers false
  // instead of raising.
  EXPECT_EQ(2009, ErrorOf([&] { desc.DefineKey("PART", "QTY"); }, &args));
  EXPECT_EQ(StrVector() << "PART"
                        << "QTY",
            args);
  EXPECT_EQ(2003, ErrorOf([&] { desc.DefineKey("PART", "NOPE"); }));
  EXPECT_EQ(2002, ErrorOf([&] { desc.DefineKey("NOPE", "ID"); }));
  EXPECT_FALSE(desc.DefineUniqueKey("PLAIN"));
  EXPECT_TRUE(client.Calls().empty());

  desc.DefineKey("PART", "NAME");
  // Answer queues result codes for one function, used up in order by its next calls; once the
  // queue is empty the double answers success again.
  client.Answer("DefineKey", {10057});
  EXPECT_EQ(10057, ErrorOf([&] { desc.DefineKey("PART", "ID"); }, &args));
  EXPECT_TRUE(args.empty());
  EXPECT_EQ("NAME", desc.GetKeyName("PART"));  // unchanged by the refused call
}

TEST_F(CallTest, UniqueKeyQuestions) {
  EXPECT_TRUE(desc.IsUniqueKeyField("PART", "ID"));
  EXPECT_FALSE(desc.IsUniqueKeyField("PART", "NAME"));
  // A type without a unique key is no error in these questions: the answers are false and an empty
  // name.
  EXPECT_FALSE(desc.IsUniqueKeyField("PLAIN", "CODE"));
  EXPECT_EQ("ID", desc.GetUniqueKeyName("PART"));
  EXPECT_EQ("", desc.GetUniqueKeyName("PLAIN"));
  EXPECT_TRUE(desc.DefineUniqueKey("PART"));
  EXPECT_EQ((Calls{"DefineKey(7,12,10000,0)"}), client.Calls());
  EXPECT_FALSE(desc.IsCompoundKey("PART", "NAME"));
  EXPECT_EQ(2003, ErrorOf([&] { desc.IsCompoundKey("PART", "NOPE"); }));
}

// ---- server moves -------------------------------------------------------

TEST_F(CallTest, MoveLoadsTheRecordAsAListOfOne) {
  // The reply is the data the double hands out with a successful call. The last argument in the
  // log, 31, is the length of a PART record.
  client.reply = Part(3, "c");
  EXPECT_TRUE(desc.Move(MoveFirst, "PART"));
  EXPECT_EQ(3, BufferId());
  EXPECT_EQ(1, desc.GetListCount("PART"));
  EXPECT_EQ(0, desc.GetListPos("PART"));
  EXPECT_EQ((Calls{"FirstRec(7,12,10000,31)"}), client.Calls());

  const struct {
    int dir;
    const char* call;
  } calls[] = {{MovePrev, "PrevRec"},
               {MoveNext, "NextRec"},
               {MoveLast, "LastRec"},
               {MoveCurrent, "ReadCurrentRec"}};
  for (const auto& c : calls) {
    // Empties the log but keeps the reply, so each pass sees just its own call and still receives
    // a record.
    client.Forget();
    desc.Move(c.dir, "PART");
    EXPECT_EQ((std::vector<std::string>{c.call}), client.Functions());
  }
  StrVector args;
  // 6 is not one of the directions, and the refusal names the table.
  EXPECT_EQ(2005, ErrorOf([&] { desc.Move(6, "PART"); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
}

TEST_F(CallTest, MovePastTheEndAndOnAnEmptyType) {
  client.reply = Part(3, "c");
  desc.Move(MoveFirst, "PART");
  // A miss of a relative move keeps the record and the list, so the caller stays where it was. A
  // miss of MoveFirst below means the type is empty, and clears both.
  client.Answer("NextRec", {10002});
  EXPECT_FALSE(desc.Move(MoveNext, "PART"));
  EXPECT_EQ(3, BufferId());
  EXPECT_EQ(1, desc.GetListCount("PART"));

  client.Answer("FirstRec", {10002});
  EXPECT_FALSE(desc.Move(MoveFirst, "PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
  EXPECT_TRUE(desc.IsListEmpty("PART"));

  client.Answer("LastRec", {10057});
  StrVector args;
  // Codes other than 10002 raise. The error of a failed move has no arguments, while a failed find
  // names its table.
  EXPECT_EQ(10057, ErrorOf([&] { desc.Move(MoveLast, "PART"); }, &args));
  EXPECT_TRUE(args.empty());
}

TEST_F(CallTest, MissingFreePtrIsRaisedAfterTheRecordArrived) {
  client.reply = Part(3, "c");
  client.Remove<KvoClient::Fn::FreePtr>();
  StrVector args;
  // The record is taken into the list before its block is given back, so the missing entry is
  // noticed too late to undo the move, and the list keeps its one record.
  EXPECT_EQ(10038, ErrorOf([&] { desc.Move(MoveFirst, "PART"); }, &args));
  EXPECT_EQ(StrVector("pfFreePtr"), args);
  EXPECT_EQ(1, desc.GetListCount("PART"));
  client.outstanding = 0;  // the library keeps what it could not get back
}

TEST_F(CallTest, ReadCurrentRec) {
  client.reply = Part(4);
  EXPECT_TRUE(desc.ReadCurrentRec("PART", false));
  EXPECT_EQ(4, BufferId());
  // Two codes for two calls. The second argument decides what 10002 means: false makes it a plain
  // answer, true an error that names the table.
  client.Answer("ReadCurrentRec", {10002, 10002});
  EXPECT_FALSE(desc.ReadCurrentRec("PART", false));
  StrVector args;
  EXPECT_EQ(10002, ErrorOf([&] { desc.ReadCurrentRec("PART", true); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
}

// ---- keyed finds --------------------------------------------------------

TEST_F(CallTest, FailedFindClearsTheBufferOnlyWithTheOption) {
  // The default comes first, because the pass for false takes the option off and nothing puts it
  // back.
  for (bool clearOnMiss : {true, false}) {
    if (!clearOnMiss) desc.RemoveOption("PART", RecOptClearOnMiss);
    List(Part(1));
    Load(Part(5, "key"));
    // The list is emptied by a miss in both passes; the option decides only about the buffer.
    // Without it the key value "key" survives, so the caller can search again with it.
    client.Answer("FindRec", {10002});
    EXPECT_FALSE(desc.FindRec("PART"));
    EXPECT_EQ(clearOnMiss, BufferIsZero(desc, "PART"));
    if (!clearOnMiss) {
      EXPECT_EQ("key", desc.GetFieldStr("PART", "NAME"));
    }
    EXPECT_TRUE(desc.IsListEmpty("PART"));
  }
}

TEST_F(CallTest, FindIntoTheBufferAndAppending) {
  client.reply = Part(8, "found");
  Load(Part(0, "found"));
  EXPECT_TRUE(desc.FindRecByKey("PART", "NAME"));
  EXPECT_EQ(8, BufferId());
  // The key is defined first, as FindRec searches by whichever key is in force.
  EXPECT_EQ((Calls{"DefineKey(7,12,10000,1)", "FindRec(7,12,10000,31)"}), client.Calls());

  desc.ClearList("PART");
  Load(Part(0, "mine"));
  // The append forms add what they find to the list and leave the buffer alone, so the values
  // searched for are still there for the next call.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(desc.FindRecNextAppend("PART"));
  EXPECT_EQ(3, desc.GetListCount("PART"));
  EXPECT_EQ("mine", desc.GetFieldStr("PART", "NAME"));

  // A miss of an append form empties the list of three but spares the buffer, even though the
  // option to clear on a miss is set.
  client.Answer("FindRecPrev", {10002});
  EXPECT_FALSE(desc.FindRecPrevAppend("PART"));
  EXPECT_TRUE(desc.IsListEmpty("PART"));
  EXPECT_EQ("mine", desc.GetFieldStr("PART", "NAME"));

  client.Answer("FindRec", {10057});
  StrVector args;
  EXPECT_EQ(10057, ErrorOf([&] { desc.FindRec("PART"); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
}

// ---- list queries -------------------------------------------------------

TEST_F(CallTest, FindListWithMoveNoneThenListNext) {
  client.reply = Recs({Part(1), Part(2), Part(3)});
  Load(Part(0, "k"));
  EXPECT_TRUE(desc.FindList("PART", "NAME", MoveNone));
  // MoveNone leaves the position before the first record and the buffer zeroed, so a loop that
  // starts with ListNext sees record 1 and skips none.
  EXPECT_EQ(-1, desc.GetListPos("PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
  std::vector<int> seen;
  while (desc.ListNext("PART")) seen.push_back(BufferId());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), seen);
  // The second argument is the number of key bytes sent, here one record of 31, and the last is
  // the key's field id.
  EXPECT_EQ((Calls{"FindList(7,31,12,10000,1)"}), client.Calls());

  client.Forget();
  // Without a key name there is nothing to search by, so the query becomes GetAllRec with key -1.
  EXPECT_TRUE(desc.FindList("PART", "", MoveFirst));
  EXPECT_EQ((Calls{"GetAllRec(7,31,12,10000,-1)"}), client.Calls());
  EXPECT_EQ(1, BufferId());
}

TEST_F(CallTest, QueriesThatFindNothingOrFail) {
  List(Recs({Part(1), Part(2)}));
  Load(Part(9));
  client.Answer("FindList", {10002});
  // An append that finds nothing changes neither list nor buffer. The same miss in FindList clears
  // both, as the new result replaces the old one.
  EXPECT_FALSE(desc.FindListAppend("PART", "NAME"));
  EXPECT_EQ(2, desc.GetListCount("PART"));
  EXPECT_EQ(9, BufferId());

  client.Answer("FindList", {10002});
  EXPECT_FALSE(desc.FindList("PART", "NAME", MoveFirst));
  EXPECT_TRUE(desc.IsListEmpty("PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));

  List(Recs({Part(1), Part(2)}));
  Load(Part(9));
  client.Answer("FindList", {10057});
  StrVector args;
  // A real failure is not treated like a miss: even the append form loses its two old records and
  // the buffer, so stale results cannot pass for an answer.
  EXPECT_EQ(10057, ErrorOf([&] { desc.FindListAppend("PART", "NAME"); }, &args));
  EXPECT_EQ(StrVector() << "PART"
                        << "NAME",
            args);
  EXPECT_TRUE(desc.IsListEmpty("PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
}

TEST_F(CallTest, FunctionsAreTestedBeforeAnythingIsSent) {
  // With a key the query would send FindList, yet the lack of GetAllRec stops it, because both
  // entries are tested up front.
  client.Remove<KvoClient::Fn::GetAllRec>();
  StrVector args;
  EXPECT_EQ(10038, ErrorOf([&] { desc.FindList("PART", "NAME", MoveFirst); }, &args));
  EXPECT_EQ(StrVector("pfGetAllRec"), args);
  EXPECT_TRUE(client.Calls().empty());
}

TEST_F(CallTest, GreaterAndLessStartFromAnEmptyList) {
  List(Recs({Part(1), Part(2)}));
  client.reply = Part(5);
  // Despite its name this form drops the two old records, so the count is 1 and not 3.
  EXPECT_TRUE(desc.FindGreaterAppend("PART", "ID"));
  EXPECT_EQ(1, desc.GetListCount("PART"));
  EXPECT_EQ((Calls{"FindGreater(7,31,12,10000,0)"}), client.Calls());
  // A comparison needs a field, so an empty key name is refused here, where FindList would fetch
  // the whole table.
  EXPECT_EQ(2003, ErrorOf([&] { desc.FindLess("PART", "", MoveFirst); }));

  // A missing _FreePtr@4 shows only after the answer is in the list.
  client.Remove<KvoClient::Fn::FreePtr>();
  StrVector args;
  EXPECT_EQ(10038, ErrorOf([&] { desc.FindLess("PART", "ID", MoveFirst); }, &args));
  EXPECT_EQ(StrVector("pfFreePtr"), args);
  EXPECT_EQ(1, desc.GetListCount("PART"));
  EXPECT_EQ(5, BufferId());
  client.outstanding = 0;
}

TEST_F(CallTest, BetweenNeedsTwoBounds) {
  List(Part(1));
  StrVector args;
  // The bounds are the records of the list. One record is not enough, and 2039 is raised before
  // anything is sent.
  EXPECT_EQ(2039, ErrorOf([&] { desc.FindBetween("PART", "ID", MoveFirst); }, &args));
  EXPECT_EQ(StrVector() << "PART"
                        << "ID",
            args);
  EXPECT_TRUE(client.Calls().empty());

  List(Recs({Part(1), Part(5)}));
  client.reply = Recs({Part(2), Part(3)});
  EXPECT_TRUE(desc.FindBetween("PART", "ID", MoveLast));
  EXPECT_EQ(3, BufferId());
  // The length sent is that of one record, 31, although two bounds are used; FindListOr sends the
  // length of its whole list.
  EXPECT_EQ((Calls{"FindBetween(7,31,12,10000,0)"}), client.Calls());
}

TEST_F(CallTest, FindListOrAskesByEveryRecordOfTheLocalList) {
  desc.BeginLocalList("PART");
  // Makes two records in the local list that differ in NAME. These are the questions, kept apart
  // from the list that takes the answers.
  desc.ListAddValues("PART", "NAME",
                     StrVector() << "a"
                                 << "b");
  client.reply = Recs({Part(1, "a"), Part(2, "b"), Part(3, "a")});
  EXPECT_TRUE(desc.FindListOr("PART", "NAME", MoveFirst));
  // 62 is two records of 31 bytes: both questions go out in one call.
  EXPECT_EQ((Calls{"FindListOr(7,62,12,10000,1)"}), client.Calls());
  // The query leaves local mode, so count and position now speak of the answers. Switching back
  // below shows that the two questions are still there.
  EXPECT_FALSE(desc.IsLocalMode(0));
  EXPECT_EQ(3, desc.GetListCount("PART"));
  EXPECT_EQ(1, BufferId());
  desc.SetLocalList("PART", true);
  EXPECT_EQ(2, desc.GetListCount("PART"));
}

TEST_F(CallTest, FindListExceptKeepsTheRecordsThatDiffer) {
  client.reply = Recs({Part(1, "a"), Part(2, "b"), Part(3, "A"), Part(4, "c")});
  // The NAME in the buffer is the value to leave out. The comparison ignores case, so records 1
  // ("a") and 3 ("A") go and 2 and 4 stay.
  Load(Part(0, "a"));
  EXPECT_TRUE(desc.FindListExcept("PART", "NAME", MoveNone));
  EXPECT_EQ(2, desc.GetListCount("PART"));
  EXPECT_TRUE(desc.ListNext("PART"));
  EXPECT_EQ(2, BufferId());
  EXPECT_TRUE(desc.ListNext("PART"));
  EXPECT_EQ(4, BufferId());
  EXPECT_EQ(2003, ErrorOf([&] { desc.FindListExcept("PART", "NOPE", MoveFirst); }));
}

// ---- writes -------------------------------------------------------------

TEST_F(CallTest, TruncateFileOfNoTableSendsMinusOne) {
  // An empty table name is sent as -1 and is no error, whereas a name the dictionary lacks raises
  // 2002.
  desc.TruncateFile("");
  desc.TruncateFile("plain");
  EXPECT_EQ((Calls{"TruncateFile(7,12,-1)", "TruncateFile(7,12,10001)"}), client.Calls());
  EXPECT_EQ(2002, ErrorOf([&] { desc.TruncateFile("NOPE"); }));
}

TEST_F(CallTest, NewRecTakesWhatTheServerStored) {
  Load(Part(0, "new"));
  // The stored record replaces the buffer, which is how the caller learns the ID given by the
  // server: 0 before the call, 41 after it.
  client.reply = Part(41, "new");
  desc.NewRec("PART");
  EXPECT_EQ(41, BufferId());
  client.Answer("NewRec", {10005});
  Load(Part(1));
  StrVector args;
  EXPECT_EQ(10005, ErrorOf([&] { desc.NewRec("PART"); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
  // A refused insert leaves the buffer as the caller filled it.
  EXPECT_EQ(1, BufferId());
}

TEST_F(CallTest, ModRecOfAVanishedRecord) {
  // As with ReadCurrentRec, the flag decides whether a record that is gone answers false or raises
  // 10002 with the table's name.
  client.Answer("ModRec", {10002, 10002});
  EXPECT_FALSE(desc.ModRec("PART", false));
  StrVector args;
  EXPECT_EQ(10002, ErrorOf([&] { desc.ModRec("PART", true); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
  client.Answer("DelRec", {10002});
  EXPECT_FALSE(desc.DelRec("PART", false));
}

TEST_F(CallTest, UniqueKeyForTheCallIsRestoredAfterwards) {
  // With this option a write finds its record by the unique key. PLAIN has none, so both writes
  // are refused with 10028 before a call goes out.
  desc.AddOption("PLAIN", RecOptUniqueKey);
  StrVector args;
  EXPECT_EQ(10028, ErrorOf([&] { desc.ModRec("PLAIN", false); }, &args));
  EXPECT_EQ(StrVector("PLAIN"), args);
  EXPECT_EQ(10028, ErrorOf([&] { desc.DelRec("PLAIN", false); }));
  EXPECT_TRUE(client.Calls().empty());

  desc.AddOption("PART", RecOptUniqueKey);
  desc.DefineKey("PART", "NAME");
  // Drops the DefineKey that set NAME, so the log below holds just what the two writes send.
  client.Forget();
  EXPECT_TRUE(desc.ModRec("PART", false));
  client.Answer("DelRec", {10057});
  // DelRec fails after the unique key was put in force. The key NAME, id 1, must come back all the
  // same, or later finds would search by ID.
  EXPECT_EQ(10057, ErrorOf([&] { desc.DelRec("PART", false); }));
  EXPECT_EQ((Calls{"DefineKey(7,12,10000,0)", "ModRec(7,12,10000,31)", "DefineKey(7,12,10000,1)",
                   "DefineKey(7,12,10000,0)", "DelRec(7,12,10000,31)", "DefineKey(7,12,10000,1)"}),
            client.Calls());
  EXPECT_EQ("NAME", desc.GetKeyName("PART"));
}

TEST_F(CallTest, TransactionsLocksCountersAndParameters) {
  EXPECT_TRUE(desc.BeginTransaction("VORNIX_W", false));
  // Two codes for two calls: the second argument turns 10023 from an answer of false into an error
  // that names the transaction.
  client.Answer("BeginTransaction", {10023, 10023});
  EXPECT_FALSE(desc.BeginTransaction("VORNIX_W", false));
  StrVector args;
  EXPECT_EQ(10023, ErrorOf([&] { desc.BeginTransaction("VORNIX_W", true); }, &args));
  EXPECT_EQ(StrVector("VORNIX_W"), args);
  desc.EndTransaction(false);
  EXPECT_EQ("EndTransaction(7,0)", client.Calls().back());

  client.reply = "OTHER";
  client.Answer("LockRecord", {10005});
  std::string holder;
  // 10005 is an answer, not an error: the lock was refused, and holder receives the name that came
  // with the refusal.
  EXPECT_FALSE(desc.LockRecord("PART", 1, holder));
  EXPECT_EQ("OTHER", holder);
  client.Answer("UnlockRecord", {10002});
  EXPECT_FALSE(desc.UnlockRecord("PART", 1));

  client.Answer("GetCount", {10002});
  // 10002 from the count means no records and reads as 0.
  EXPECT_EQ(0, desc.GetCount("PART"));
  // 500 is the id the double hands out when a test sets no nextId.
  EXPECT_EQ(500, desc.GetNextId("Counter"));
  client.Answer("GetNextId", {10061});
  EXPECT_EQ(10061, ErrorOf([&] { desc.GetNextId("Counter"); }, &args));
  EXPECT_EQ(StrVector("Counter"), args);

  client.reply = "value";
  std::string value;
  desc.GetServerParam("param", value);
  EXPECT_EQ("value", value);
  client.Answer("SetServerParam", {10069});
  EXPECT_EQ(10069, ErrorOf([&] { desc.SetServerParam("param", 3); }, &args));
  EXPECT_EQ(StrVector("param"), args);

  // 56 bytes are two lock entries of 28. They are added to the one already in the vector, which
  // makes three.
  client.reply = std::string(56, 'x');
  std::vector<RecLockEntry> locks(1);
  desc.GetLockList(locks);
  EXPECT_EQ(3u, locks.size());
}

// ---- blobs --------------------------------------------------------------

TEST_F(CallTest, DeferredBlobIsStoredBeforeTheRecord) {
  desc.AddOption("PART", RecOptDeferBlobs);
  Load(Part(1, "", -1));
  EXPECT_TRUE(desc.NewBlob("PART", "BLOB", "0123456789", 10, false));
  // So far the blob is just queued; NewRec sends it ahead of the record, because the record has to
  // carry the blob's id, 66, when it is stored.
  EXPECT_TRUE(client.Calls().empty());
  client.nextId = 66;
  desc.NewRec("PART");
  EXPECT_EQ((Calls{"NewBlob(7,-1,10,\"0123456789\")", "NewRec(7,12,10000,31)"}), client.Calls());
  EXPECT_EQ("66", desc.GetFieldStr("PART", "BLOB"));
  EXPECT_EQ(desc.GetOptions("PART"), KvSet().Add(RecOptClearOnMiss).Add(RecOptDeferBlobs));
}

TEST_F(CallTest, QueuedDeleteThenNewBlobIsOneReplacingWrite) {
  desc.AddOption("PART", RecOptDeferBlobs);
  Load(Part(1, "", 30));
  // The field holds blob 30. The delete is queued and joined by the NewBlob for the same field, so
  // ModRec sends DelBlob and NewBlob as a pair, ahead of the entry for QTY and of the record.
  desc.DelBlob("PART", "BLOB");
  desc.NewBlob("PART", "BLOB", "new", 3, false);
  desc.NewBlob("PART", "QTY", "other", 5, false);  // another field: its own entry
  desc.ModRec("PART", false);
  EXPECT_EQ((Calls{"DelBlob(7,30)", "NewBlob(7,-1,3,\"new\")", "NewBlob(7,0,5,\"other\")",
                   "ModRec(7,12,10000,31)"}),
            client.Calls());
}

TEST_F(CallTest, QueuedBlobsStayWithTheirDescription) {
  desc.AddOption("PART", RecOptDeferBlobs);
  Load(Part(1, "", -1));
  desc.NewBlob("PART", "BLOB", "queued", 6, false);
  DbDesc copy(desc);  // a copy starts without the queue
  // With a copied queue, the copy and its source would each store the blob, and the server would
  // hold it twice.
  copy.NewRec("PART");
  EXPECT_EQ((Calls{"NewRec(7,12,10000,31)"}), client.Calls());
  client.Forget();
  desc = PartsDesc();  // an assigned description keeps its own
  Load(Part(2, "", -1));
  desc.NewRec("PART");
  EXPECT_EQ((Calls{"NewBlob(7,-1,6,\"queued\")", "NewRec(7,12,10000,31)"}), client.Calls());
}

TEST_F(CallTest, BlobsById) {
  int id = -1;
  // An id of -1 stands for no blob: deleting it succeeds and finding it fails, both without a
  // call.
  EXPECT_TRUE(desc.DelBlob(id));
  char* data = nullptr;
  int length = 0;
  EXPECT_FALSE(desc.FindBlob(-1, &data, &length));
  EXPECT_TRUE(client.Calls().empty());

  client.Answer("FindBlob", {10002});
  EXPECT_FALSE(desc.FindBlob(12, &data, &length));
  client.reply = "bytes";
  // Must stop the test on failure, since the string below is built from data.
  ASSERT_TRUE(desc.FindBlob(12, &data, &length));
  EXPECT_EQ("bytes", std::string(data, length));
  // The block comes from new[] and belongs to the caller.
  delete[] data;

  id = 12;
  EXPECT_TRUE(desc.DelBlob(id));
  // A successful delete resets the caller's id, so it cannot be used again by mistake; when the
  // server answers 10002 the id stays 12.
  EXPECT_EQ(-1, id);
  id = 12;
  client.Answer("DelBlob", {10002});
  EXPECT_FALSE(desc.DelBlob(id));
  EXPECT_EQ(12, id);
}

TEST_F(CallTest, ReplacingBlobKeepsTheOldOneWhenItCannotStore) {
  client.Remove<KvoClient::Fn::NewBlob>();
  int id = 12;
  // The replacing form deletes the old blob as well. It tests for NewBlob before that, or blob 12
  // would be gone with nothing in its place.
  EXPECT_EQ(10038, ErrorOf([&] { desc.NewBlob(id, "x", 1, true); }));
  EXPECT_TRUE(client.Calls().empty());
  EXPECT_EQ(12, id);
}

TEST_F(CallTest, DataFileBlobsNeedAFileForMode2) {
  StrVector args;
  char destination[4] = {};
  // Mode 2 needs the number of a file, so -1 is refused and named in the error. Mode 255 accepts
  // -1 and sends the description's own db, 12.
  EXPECT_EQ(2003, ErrorOf([&] { desc.FindData(5, 4, destination, 2, -1); }, &args));
  EXPECT_EQ(StrVector("-1"), args);
  int id = 0;
  EXPECT_EQ(2003, ErrorOf([&] { desc.WriteData("abcd", 4, &id, 2, -1); }));
  EXPECT_TRUE(client.Calls().empty());

  client.reply = "wxyz-and-more";
  desc.FindData(5, 4, destination, 255, -1);
  // The reply is longer than the destination; four bytes are asked for and four are copied.
  EXPECT_EQ("wxyz", std::string(destination, 4));
  desc.WriteData("abcd", 4, &id, 2, 20);
  EXPECT_EQ((Calls{"FindData(7,4,5,12,255)", "WriteData(7,4,\"abcd\",20,2)"}), client.Calls());
}

// ---- server objects -----------------------------------------------------

TEST_F(CallTest, BookmarkCopiesDropTheBookmarkOnce) {
  client.nextId = 90;
  {
    RdmBookmark first(&desc, "PART");
    EXPECT_EQ(90, first.GetHandle());
    {
      // Both objects share handle 90. Neither the assignment of first to itself nor the end of
      // second may drop it, as first still uses it.
      RdmBookmark second(first);
      RdmBookmark& same = first;
      first = same;
      EXPECT_EQ(0, second.Operation1());
    }
    EXPECT_EQ((Calls{"BookmarkCreate(7,12,10000)", "BookmarkOperation(7,90,1)"}), client.Calls());
  }
  EXPECT_EQ("BookmarkDrop(7,90)", client.Calls().back());
  // Create, operation and a single drop, sent when the last holder goes.
  EXPECT_EQ(3u, client.Calls().size());
}

TEST_F(CallTest, ReattachedBookmarkIsDroppedOnItsOwnConnection) {
  // Declared outside the block, so it outlives the bookmark, whose destructor drops handle 91
  // through it.
  DbDesc other = PartsDesc();
  other.SetHandle(8);
  client.nextId = 90;
  {
    RdmBookmark bookmark(&desc, "PART");
    client.nextId = 91;
    EXPECT_EQ(0, bookmark.Attach(&other, "PART"));
    EXPECT_EQ(91, bookmark.GetHandle());
  }
  // The old handle is dropped before the new one is made, and on connection 7, where it was
  // created; dropping it on 8 would miss it.
  EXPECT_EQ((Calls{"BookmarkCreate(7,12,10000)", "BookmarkDrop(7,90)", "BookmarkCreate(8,12,10000)",
                   "BookmarkDrop(8,91)"}),
            client.Calls());
}

TEST_F(CallTest, BookmarkThatTheServerRefused) {
  client.Answer("BookmarkCreate", {10057});
  {
    // A failed Attach returns the code instead of raising it and leaves the object without a
    // handle. Operations then answer 2034 without a call, and neither the object nor its copy has
    // anything to drop.
    RdmBookmark refused;
    EXPECT_EQ(10057, refused.Attach(&desc, "PART"));
    EXPECT_EQ(-1, refused.GetHandle());
    EXPECT_EQ(2034, refused.Operation0());
    RdmBookmark copy(refused);
    EXPECT_EQ(-1, copy.GetHandle());
  }
  EXPECT_EQ((Calls{"BookmarkCreate(7,12,10000)"}), client.Calls());
}

TEST_F(CallTest, UnboundBookmarkAndCursor) {
  {
    RdmBookmark none;
    EXPECT_EQ(2034, none.Operation0());
    EXPECT_EQ(2034, none.Operation1());
    // Operations of an unbound bookmark return their code, but GetDesc, and Move of an unbound
    // cursor, raise 2011 because they have no description to work on.
    EXPECT_EQ(2011, ErrorOf([&] { none.GetDesc(); }));
    RdmCursor cursor;
    EXPECT_EQ(2011, ErrorOf([&] { cursor.Move(MoveNext); }));
  }
  EXPECT_TRUE(client.Calls().empty());
}

TEST_F(CallTest, CursorMoveRestoresTheKey) {
  desc.DefineKey("PART", "ID");
  RdmCursor cursor(&desc, "PART", "NAME");
  client.Forget();
  client.Answer("NextRec", {10002});
  // The cursor puts its own key, NAME, in force for the move and then brings back ID, also when
  // the move finds nothing. Without that, a cursor would change the key of later finds on the same
  // description.
  EXPECT_EQ(10002, cursor.Move(MoveNext));
  EXPECT_EQ("ID", desc.GetKeyName("PART"));
  EXPECT_EQ((Calls{"DefineKey(7,12,10000,1)", "NextRec(7,12,10000,31)", "DefineKey(7,12,10000,0)"}),
            client.Calls());
}

TEST_F(CallTest, ServerCursors) {
  int id = 0;
  // An empty key name is sent as -1, as in DefineKey. The new cursor's id comes back through the
  // first argument.
  EXPECT_EQ(0, desc.CursorCreate(id, "PART", ""));
  EXPECT_EQ(500, id);
  EXPECT_EQ(2003, ErrorOf([&] { desc.CursorCreate(id, "PART", "NOPE"); }));
  // The refused call overwrites the 500 from before, so the caller is not left with an id that
  // looks valid.
  EXPECT_EQ(-1, id);
  client.reply = Part(6);
  EXPECT_TRUE(desc.CursorMove(500, "PART", 2));
  EXPECT_EQ(1, desc.GetListCount("PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));  // the record buffer is not loaded
  client.Answer("CursorOperation", {10002});
  // A miss empties the list, so the record of the move before does not remain as if it were the
  // answer.
  EXPECT_FALSE(desc.CursorMove(500, "PART", 0));
  EXPECT_TRUE(desc.IsListEmpty("PART"));
  EXPECT_EQ(0, desc.CursorDrop(500));
  EXPECT_EQ((Calls{"CursorCreate(7,12,10000,-1)", "CursorOperation(7,500,2,31)",
                   "CursorOperation(7,500,0,31)", "CursorDrop(7,500)"}),
            client.Calls());
}

// ---- a dictionary filled again ---------------------------------------------

// CAR is 14 bytes long until a copy fills the shared dictionary again with a
// field of 32000 bytes more; OTHER stays as it was.
std::string CarImage(bool extra) {
  DictImage image;
  image.Record("CAR").Field("ID", 'l', 4, 'u').Field("NAME", 'c', 10, 'd');
  if (extra) image.Field("EXTRA", 'c', 32000);
  image.Record("OTHER").Field("X", 'l', 4, 'u');
  return image.Build();
}

class RefilledTest : public ::testing::Test {
 protected:
  // The order matters. The copies are taken while CAR has 14 bytes, and stale gets its field and
  // list then, as it would be refused afterwards. Only then does refiller fill the dictionary they
  // share, which leaves stale with buffers that are too short.
  RefilledTest() {
    const std::string image = CarImage(false);
    original.InitFromImage(image.data(), static_cast<int>(image.size()), "one", 1, nullptr);
    original.SetHandle(7);
    stale = original;
    refiller = original;
    stale.SetFieldStr("5", "CAR", "ID");
    const std::string records(28, '\x01');  // two records of 14 bytes
    stale.SetList("CAR", records.data(), static_cast<int>(records.size()));
    const std::string bigger = CarImage(true);
    refiller.InitFromImage(bigger.data(), static_cast<int>(bigger.size()), "one", 1, nullptr);
  }

  RecordingClient client;
  DbDesc original, stale, refiller;
};

// One operation to try on the outdated copy; what labels it in the failure message.
struct StaleCall {
  const char* what;
  std::function<void(DbDesc&)> call;
  const char* field;  // named by the refusal besides the table, or ""
};

// A copy whose buffers were made before writes nothing outside them: every
// operation on the grown type is refused before it touches a buffer or
// calls the library.
TEST_F(RefilledTest, CopiesMadeBeforeRefuseTheGrownType) {
  // The premise of the test: stale already sees the new length, while its buffer still has 14
  // bytes.
  ASSERT_EQ(32014, stale.GetRecLen("CAR"));  // the dictionary is shared
  // One character less than the 32000 of EXTRA, which leaves room for a closing NUL.
  const std::string longText(31999, 'x');
  const StaleCall calls[] = {
      {"SetFieldStr of the new field", [&](DbDesc& d) { d.SetFieldStr(longText, "CAR", "EXTRA"); },
       "EXTRA"},
      {"SetFieldStr of an old field", [](DbDesc& d) { d.SetFieldStr("6", "CAR", "ID"); }, "ID"},
      {"GetFieldStr", [](DbDesc& d) { d.GetFieldStr("CAR", "EXTRA"); }, "EXTRA"},
      {"field object", [](DbDesc& d) { RdmFld(&d, "CAR", "EXTRA", false).SetString("x"); },
       "EXTRA"},
      {"NewRec", [](DbDesc& d) { d.NewRec("CAR"); }, ""},
      {"ModRec", [](DbDesc& d) { d.ModRec("CAR", false); }, ""},
      {"keyed find", [](DbDesc& d) { d.FindRecByKey("CAR", "ID"); }, ""},
      {"move", [](DbDesc& d) { d.Move(MoveFirst, "car"); }, ""},
      {"list query", [](DbDesc& d) { d.FindList("CAR", "", MoveFirst); }, ""},
      {"list move", [](DbDesc& d) { d.ListMove(MoveFirst, "CAR"); }, ""},
      {"list values", [](DbDesc& d) { d.ListAddValues("CAR", "ID", StrVector() << "1"); }, ""},
      {"list of the buffer", [](DbDesc& d) { d.ListAppendCurrent("CAR"); }, ""},
  };
  for (const StaleCall& c : calls) {
    StrVector args;
    EXPECT_EQ(10036, ErrorOf([&] { c.call(stale); }, &args)) << c.what;
    // The table is named in the dictionary's spelling, also for the move that asked for "car".
    StrVector expected = StrVector() << "CAR";
    if (*c.field != '\0') expected << c.field;
    EXPECT_EQ(expected, args) << c.what;
  }
  EXPECT_TRUE(client.Calls().empty());
  char* copy = nullptr;
  // These calls report the outdated buffer by answering false, where the operations above raise
  // 10036.
  EXPECT_FALSE(stale.CopyRecord(&copy, "CAR"));
  EXPECT_FALSE(stale.SetRecord(std::string(32014, 'y').data(), "CAR"));
  EXPECT_FALSE(stale.ClearRec("CAR"));
  EXPECT_FALSE(stale.ClearList("CAR"));
  // The type whose length stayed works as before, and so does the copy that
  // filled the dictionary.
  stale.SetFieldStr("3", "OTHER", "X");
  EXPECT_EQ("3", stale.GetFieldStr("OTHER", "X"));
  refiller.SetFieldStr(longText, "CAR", "EXTRA");
  EXPECT_EQ(longText, refiller.GetFieldStr("CAR", "EXTRA"));
}

// A field bound before the dictionary lost its type writes nowhere.
TEST_F(RefilledTest, AFieldOfATypeTheDictionaryNoLongerHasIsRefused) {
  // Bound while OTHER still exists; the dictionary filled below has CAR alone. The bound field
  // must notice this by itself, since it no longer looks its type up by name.
  RdmFld x(&stale, "OTHER", "X", false);
  const std::string fewer = DictImage().Record("CAR").Field("ID", 'l', 4, 'u').Build();
  refiller.InitFromImage(fewer.data(), static_cast<int>(fewer.size()), "one", 1, nullptr);
  EXPECT_EQ(10036, ErrorOf([&] { x.SetInt(3); })) << "written";
  EXPECT_EQ(10036, ErrorOf([&] { x.AsInt(); })) << "read";
  EXPECT_EQ(2003, ErrorOf([&] { stale.SetFieldStr("3", "OTHER", "X"); }));  // by name: unknown
}

TEST_F(RefilledTest, ACopyOfAStaleCopyHasBuffersOfTheNewLength) {
  // A new copy takes its buffer length from the dictionary as it is now, 32014, and not from its
  // source. The ID lies within the first 14 bytes and so comes along.
  DbDesc fresh(stale);
  EXPECT_EQ("5", fresh.GetFieldStr("CAR", "ID"));  // what fits is copied
  EXPECT_TRUE(fresh.IsListEmpty("CAR"));           // lists of 14 bytes are not
  const std::string longText(31999, 'x');
  fresh.SetFieldStr(longText, "CAR", "EXTRA");
  EXPECT_EQ(longText, fresh.GetFieldStr("CAR", "EXTRA"));
  // Assignment from the current copy cures an outdated one in the same way: it gets buffers of the
  // new length and can write EXTRA.
  stale = refiller;
  stale.SetFieldStr(longText, "CAR", "EXTRA");
  EXPECT_EQ(longText, stale.GetFieldStr("CAR", "EXTRA"));
}

}  // namespace
