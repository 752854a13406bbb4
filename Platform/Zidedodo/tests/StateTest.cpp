/*
 * Checks what the server keeps for its clients, with two sessions open on SHOP: s, which is ALICE,
 * and bob. Locks, counters, blobs and server parameters are made through one session and looked at
 * through the other, which shows that they do not belong to a single handle. Bookmarks, cursors
 * and blob streams are used through s alone. In these tests 10002 answers for something that is
 * not there or not the caller's, and 10005 for something already taken.
 */
#include "ShopFixture.h"

using namespace zdtest;

namespace {

class State : public ShopTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, since it makes the tablespace that bob opens.
    ShopTest::SetUp();
    store.AddUser("bob", "pw", 2, true);
    // The user was added in lower case and logs in in upper case; the lock test later expects the
    // holder's name as BOB.
    ASSERT_EQ(0, bob.Login("BOB", "PW"));
    ASSERT_EQ(0, bob.Open(kShop, "SHOP"));
  }
  Session bob;
};

TEST_F(State, ALockIsSeenByASecondConnectionWithTheHoldersName) {
  ASSERT_EQ(0, api.LockRecord(s.handle(), kShop, kItem, 'w'));
  EXPECT_EQ(10005, api.LockRecord(bob.handle(), kShop, kItem, 'w'));
  char holder[32];
  ASSERT_EQ(0, api.WhoMadeLock(bob.handle(), kShop, kItem, 'w', holder));
  EXPECT_STREQ("ALICE", holder);
  EXPECT_EQ(0, api.LockRecord(bob.handle(), kShop, kNote, 'w'));  // another record type
  EXPECT_EQ(10002, api.UnlockRecord(bob.handle(), kShop, kItem, 'w'));  // not bob's
  ASSERT_EQ(0, api.UnlockRecord(s.handle(), kShop, kItem, 'w'));
  EXPECT_EQ(0, api.LockRecord(bob.handle(), kShop, kItem, 'w'));
  ASSERT_EQ(0, api.WhoMadeLock(s.handle(), kShop, kItem, 'w', holder));
  EXPECT_STREQ("BOB", holder);
}

TEST_F(State, ReadLocksShareAndEndWithTheirHandle) {
  ASSERT_EQ(0, api.LockRecord(s.handle(), kShop, kItem, 'r'));
  ASSERT_EQ(0, api.LockRecord(bob.handle(), kShop, kItem, 'r'));
  EXPECT_EQ(10005, api.LockRecord(bob.handle(), kShop, kItem, 'w'));  // alice reads
  char holder[32];
  EXPECT_EQ(10002, api.WhoMadeLock(s.handle(), kShop, kNote, 'w', holder));
  {
    // Carol never unlocks. Her Session ends with this block, so alice can get the same lock below
    // only if the end of a handle releases what it held.
    Session carol;
    store.AddUser("carol", "c", 3, true);
    ASSERT_EQ(0, carol.Login("CAROL", "C"));
    ASSERT_EQ(0, carol.Open(kShop, "SHOP"));
    ASSERT_EQ(0, api.LockRecord(carol.handle(), kShop, kNote, 'x'));
  }
  EXPECT_EQ(0, api.LockRecord(s.handle(), kShop, kNote, 'x'));  // carol's lock went with her handle
}

TEST_F(State, LockRecordsTakesAllOrNone) {
  ASSERT_EQ(0, api.LockRecord(bob.handle(), kShop, kNote, 'w'));
  // Two entries of 9 bytes: tablespace at 0, record type at 4, one byte of lock mode at 8. The
  // free ITEM stands before the NOTE that bob holds, so taking the entries one by one without
  // undoing would leave ITEM locked and fail the check below.
  std::string entries(18, '\0');
  Put32(entries, 0, kShop);
  Put32(entries, 4, kItem);
  entries[8] = 'w';
  Put32(entries, 9, kShop);
  Put32(entries, 13, kNote);
  entries[17] = 'w';
  EXPECT_EQ(10005, api.LockRecords(s.handle(), 18, entries.data()));
  EXPECT_EQ(0, api.LockRecord(bob.handle(), kShop, kItem, 'w'));  // ITEM stayed free
  // Both of bob's locks must go before alice can take the pair.
  ASSERT_EQ(0, api.UnlockRecord(bob.handle(), kShop, kItem, 'w'));
  ASSERT_EQ(0, api.UnlockRecord(bob.handle(), kShop, kNote, 'w'));
  EXPECT_EQ(0, api.LockRecords(s.handle(), 18, entries.data()));
  // 17 bytes are not a whole number of 9-byte entries.
  EXPECT_EQ(10050, api.LockRecords(s.handle(), 17, entries.data()));

  int bytes = 0;
  char* list = nullptr;
  ASSERT_EQ(0, api.GetRecLocks(bob.handle(), &bytes, &list));
  std::string locks = TakeBlock(list, bytes);
  // Two locks of 28 bytes each: tablespace at 0, record type at 4, mode at 8, process id at 12 and
  // the holder's name from 16. The mode fills four bytes here, not one as in the request, so the
  // second lock starts at 28 and its record type is at 32.
  ASSERT_EQ(56, bytes);
  EXPECT_EQ(kShop, Get32(locks, 0));
  EXPECT_EQ(kItem, Get32(locks, 4));
  EXPECT_EQ('w', Get32(locks, 8));
  EXPECT_EQ(static_cast<int32_t>(GetCurrentProcessId()), Get32(locks, 12));
  EXPECT_STREQ("ALICE", locks.c_str() + 16);
  EXPECT_EQ(kNote, Get32(locks, 28 + 4));
}

TEST_F(State, CountersStartAtOneAndPersistPerService) {
  int v = 0;
  ASSERT_EQ(0, api.GetNextId(s.handle(), "Appright_Application", &v));
  EXPECT_EQ(1, v);
  ASSERT_EQ(0, api.GetNextId(bob.handle(), "Appright_Application", &v));
  EXPECT_EQ(2, v);
  store.SetCounter("Vornix", 500);
  ASSERT_EQ(0, api.GetNextId(s.handle(), "Vornix", &v));
  // A stored counter hands out its present value first and then moves on: 500, then 501.
  EXPECT_EQ(500, v);
  ASSERT_EQ(0, api.GetNextId(s.handle(), "Vornix", &v));
  EXPECT_EQ(501, v);
  EXPECT_EQ(10059, api.GetNextId(s.handle(), "", &v));
}

TEST_F(State, BlobsAreKeptById) {
  int id = -1;
  // The zero bytes inside the data show that the given length counts, not the first NUL.
  ASSERT_EQ(0, api.NewBlob(s.handle(), &id, 5, "a\0b\0c"));
  EXPECT_NE(-1, id);
  int length = 0;
  char* data = nullptr;
  ASSERT_EQ(0, api.FindBlob(bob.handle(), id, &length, &data));
  EXPECT_EQ(std::string("a\0b\0c", 5), TakeBlock(data, length));
  ASSERT_EQ(0, api.DelBlob(s.handle(), id));
  EXPECT_EQ(10002, api.FindBlob(s.handle(), id, &length, &data));
  EXPECT_EQ(10002, api.DelBlob(s.handle(), id));
  int empty = -1;
  // A null pointer is accepted for a blob of no bytes, but refused with 10050 when a length of 3
  // comes with it.
  ASSERT_EQ(0, api.NewBlob(s.handle(), &empty, 0, nullptr));
  EXPECT_NE(id, empty);  // ids are not used again
  EXPECT_EQ(10050, api.NewBlob(s.handle(), &empty, 3, nullptr));
}

TEST_F(State, DataFileBlobsAnswerExactlyTheSizeAsked) {
  store.StoreDataBlob(0, 1, 7, "abc");
  // Three bytes are stored. Asking for 5 fills up with two zero bytes, asking for 2 cuts the data
  // short, and asking for 0 still has to answer a pointer that is not null.
  struct { int size; int mode; int result; std::string bytes; } cases[] = {
      {3, 1, 0, "abc"}, {5, 1, 0, std::string("abc\0\0", 5)}, {2, 1, 0, "ab"}, {0, 1, 0, ""}, {3, 0, 10002, ""},
  };
  for (const auto& c : cases) {
    int length = -1;
    char* data = nullptr;
    ASSERT_EQ(c.result, api.FindData(s.handle(), &length, &data, c.size, 7, 0, c.mode)) << c.size;
    if (c.result == 0) {
      ASSERT_NE(nullptr, data);
      EXPECT_EQ(c.bytes, TakeBlock(data, length)) << c.size;
    }
  }
  std::string text = "new text";
  char* p = &text[0];
  int id = 0, id2 = 0;
  ASSERT_EQ(0, api.WriteData(s.handle(), 8, &p, &id, 0, 1));
  EXPECT_EQ(8, id);  // the next id of file 0
  ASSERT_EQ(0, api.WriteData(s.handle(), 8, &p, &id2, 3, 1));
  EXPECT_EQ(1, id2);  // file 3 counts on its own
  int length = 0;
  char* data = nullptr;
  ASSERT_EQ(0, api.FindData(bob.handle(), &length, &data, 8, id, 0, 1));
  EXPECT_EQ(text, TakeBlock(data, length));
}

TEST_F(State, ServerParametersPersistPerService) {
  ASSERT_EQ(0, api.SetServerParam(s.handle(), "LockTimeout", 42));
  char* text = nullptr;
  ASSERT_EQ(0, api.GetServerParam(bob.handle(), "LockTimeout", &text));
  // Set as a number, the value comes back as text in a block that the caller gives back with
  // FreePtr.
  EXPECT_STREQ("42", text);
  EXPECT_EQ(0, api.FreePtr(text));
  EXPECT_EQ(10002, api.GetServerParam(bob.handle(), "Other", &text));
}

TEST_F(State, BookmarksReturnToTheirRecord) {
  ASSERT_EQ(0, NewItems({Item("A"), Item("B")}));
  std::string image;
  ASSERT_EQ(0, Move(api.FirstRec, image));
  char bookmark[6];
  ASSERT_EQ(0, api.BookmarkCreate(s.handle(), kShop, kItem, bookmark));
  // The first four of the six bytes are the id that the later bookmark calls take.
  int32_t id;
  std::memcpy(&id, bookmark, 4);
  ASSERT_EQ(0, Move(api.LastRec, image));
  // Operation 0 goes back to the bookmarked record and 1 moves the bookmark to the current one. So
  // this returns from B to A, and after the bookmark is moved the same call leads from A to B.
  ASSERT_EQ(0, api.BookmarkOperation(s.handle(), id, 0));
  ASSERT_EQ(0, Move(api.ReadCurrentRec, image));
  EXPECT_EQ("A", CodeOf(image));
  ASSERT_EQ(0, Move(api.NextRec, image));
  ASSERT_EQ(0, api.BookmarkOperation(s.handle(), id, 1));  // now at B
  ASSERT_EQ(0, Move(api.FirstRec, image));
  ASSERT_EQ(0, api.BookmarkOperation(s.handle(), id, 0));
  ASSERT_EQ(0, Move(api.ReadCurrentRec, image));
  EXPECT_EQ("B", CodeOf(image));
  EXPECT_EQ(10029, api.BookmarkOperation(s.handle(), id, 7));
  ASSERT_EQ(0, api.BookmarkDrop(s.handle(), id));
  EXPECT_EQ(10002, api.BookmarkDrop(s.handle(), id));
}

TEST_F(State, CursorsMoveOnTheirOwnKeyAndPosition) {
  // Inserted out of order, so that A, B, C can come only from the cursor's key on CODE. B goes in
  // last and is therefore the current record that the cursor must leave alone.
  ASSERT_EQ(0, NewItems({Item("C", 'a', 1), Item("A", 'a', 3), Item("B", 'a', 2)}));
  int cursor = -1;
  ASSERT_EQ(0, api.CursorCreate(s.handle(), kShop, kItem, kCode, &cursor));
  std::string image(kItemLength, '\0');
  std::vector<std::string> seen;
  // Operation 0 fetches the first record and 2 each following one, until an answer other than 0
  // ends the loop.
  for (int op = 0; api.CursorOperation(s.handle(), cursor, op, kItemLength, &image[0]) == 0; op = 2)
    seen.push_back(CodeOf(image));
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), seen);
  std::string current;
  ASSERT_EQ(0, Move(api.ReadCurrentRec, current));
  EXPECT_EQ("B", CodeOf(current));  // the record type's own current record is untouched
  // PRICE has no index. The refused call must leave the cursor variable as it was, because the
  // drop below still needs the first cursor's id.
  EXPECT_EQ(10013, api.CursorCreate(s.handle(), kShop, kItem, kPrice, &cursor));
  ASSERT_EQ(0, api.CursorDrop(s.handle(), cursor));
  EXPECT_EQ(10002, api.CursorOperation(s.handle(), cursor, 0, kItemLength, &image[0]));
}

TEST_F(State, BlobStreamsReadAndReplaceABlob) {
  int id = -1;
  ASSERT_EQ(0, api.NewBlob(s.handle(), &id, 6, "abcdef"));
  ASSERT_EQ(0, api.CreateBlobStream(s.handle(), 1, id));
  EXPECT_EQ(10005, api.CreateBlobStream(s.handle(), 1, id));
  std::string read;
  for (;;) {
    // Set anew each round, since the call replaces the size asked for with the size read. Six
    // bytes in steps of 4 give abcd, then ef, then 10073 at the end; the bars in the text mark
    // where each piece stopped.
    int length = 4;
    char* data = nullptr;
    int r = api.ReadBlobStream(s.handle(), 1, &length, &data);
    if (r == 10073) break;
    ASSERT_EQ(0, r);
    read += TakeBlock(data, length) + "|";
  }
  EXPECT_EQ("abcd|ef|", read);
  const char* more = "xyz";
  // The function takes the address of the data as an int, which holds a whole pointer only in a
  // 32-bit process.
  ASSERT_EQ(0, api.WriteBlobStream(s.handle(), 1, static_cast<int>(reinterpret_cast<intptr_t>(more)), 3));
  ASSERT_EQ(0, api.CloseBlobStream(s.handle(), 1, 1));
  int length = 0;
  char* data = nullptr;
  ASSERT_EQ(0, api.FindBlob(s.handle(), id, &length, &data));
  // The written bytes replace the whole blob; overwriting just its start would have given xyzdef.
  EXPECT_EQ("xyz", TakeBlock(data, length));
  // Closing does not remove the stream, so it still has to be destroyed, and only the second
  // attempt finds nothing.
  ASSERT_EQ(0, api.DestroyBlobStream(s.handle(), 1));
  EXPECT_EQ(10002, api.DestroyBlobStream(s.handle(), 1));
  EXPECT_EQ(10002, api.CreateBlobStream(s.handle(), 2, id + 100));
}

}  // namespace
