/*
 * Checks transactions over two tablespaces and often two connections. The fixture leaves one item
 * in SHOP and none in STOCK, and the expected counts build on that. Several tests write through
 * one connection and count through the other to tell committed rows from pending ones.
 * EndTransaction is given 1 to commit and 0 to roll back.
 */
#include "ShopFixture.h"

using namespace zdtest;

namespace {

constexpr int kStock = 6;

class Transactions : public ShopTest {
 protected:
  // The base SetUp comes first because the lines below already use its store and session. STOCK is
  // built from kShopScript, so the same item records fit it.
  void SetUp() override {
    ShopTest::SetUp();
    store.AddTablespace("STOCK", kShopScript);
    ASSERT_EQ(0, s.Open(kStock, "STOCK"));
    ASSERT_EQ(0, NewItems({Item("A", 'a', 1)}));
  }
  // NewRec receives the address of a pointer into the image, hence the private copy taken by
  // value.
  int NewIn(int db, std::string image) {
    char* p = &image[0];
    return api.NewRec(s.handle(), db, kItem, kItemLength, &p);
  }
  int CountIn(Session& session, int db) {
    // Starts at -1, so a failed call cannot pass for an empty table.
    int n = -1;
    EXPECT_EQ(0, api.GetCount(session.handle(), db, kItem, &n));
    return n;
  }
};

TEST_F(Transactions, ARollbackLeavesBothTablespaceFilesExactlyAsTheyWere) {
  const std::string shop = ReadFileBytes(store.TablespacePath("SHOP"));
  const std::string stock = ReadFileBytes(store.TablespacePath("STOCK"));
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "T1", 0, 0));
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(0, NewIn(kShop, Item("S" + std::to_string(i), 'b', i)));
    ASSERT_EQ(0, NewIn(kStock, Item("K" + std::to_string(i), 'c', i)));
  }
  // Changing the existing A as well makes the rollback restore a record, not just drop the 400 new
  // ones.
  ASSERT_EQ(0, Key(kCode));
  std::string a = Item("A", 'z', 99);
  ASSERT_EQ(0, Call(api.ModRec, a));
  ASSERT_EQ(0, api.EndTransaction(s.handle(), 0));
  // EXPECT_TRUE on the comparison, as EXPECT_EQ would print the file contents on a failure.
  EXPECT_TRUE(shop == ReadFileBytes(store.TablespacePath("SHOP")));
  EXPECT_TRUE(stock == ReadFileBytes(store.TablespacePath("STOCK")));
  EXPECT_EQ(1, CountIn(s, kShop));
  EXPECT_EQ(0, CountIn(s, kStock));
}

TEST_F(Transactions, ACommitMakesTheWritesOfBothFilesVisibleTogether) {
  Session other;
  ASSERT_EQ(0, other.Login());
  ASSERT_EQ(0, other.Open(kShop, "SHOP"));
  ASSERT_EQ(0, other.Open(kStock, "STOCK"));
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "T1", 0, 0));
  ASSERT_EQ(0, NewIn(kShop, Item("B")));
  ASSERT_EQ(0, NewIn(kStock, Item("C")));
  EXPECT_EQ(1, CountIn(other, kShop));  // not yet
  EXPECT_EQ(0, CountIn(other, kStock));
  // One commit covers both files: SHOP goes from 1 to 2 items and STOCK from 0 to 1.
  ASSERT_EQ(0, api.EndTransaction(s.handle(), 1));
  EXPECT_EQ(2, CountIn(other, kShop));
  EXPECT_EQ(1, CountIn(other, kStock));
}

TEST_F(Transactions, OneTransactionPerConnection) {
  EXPECT_EQ(10001, api.EndTransaction(s.handle(), 1));  // none open
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "T1", 0, 0));
  EXPECT_EQ(10023, api.BeginTransaction(s.handle(), "T2", 0, 0));
  // The tablespace is created in the service folder without the connection, so this step works
  // during the transaction and only the open is refused.
  store.AddTablespace("MORE", kShopScript);
  EXPECT_EQ(10023, s.Open(7, "MORE"));  // no open while a transaction runs
  ASSERT_EQ(0, api.EndTransaction(s.handle(), 1));
  EXPECT_EQ(0, s.Open(7, "MORE"));
}

TEST_F(Transactions, WritesOutsideATransactionAreCommittedAtOnce) {
  Session other;
  ASSERT_EQ(0, other.Login());
  ASSERT_EQ(0, other.Open(kShop, "SHOP"));
  ASSERT_EQ(0, NewIn(kShop, Item("B")));
  EXPECT_EQ(2, CountIn(other, kShop));
}

// The first connection begins and reads before the second writes, so a read that kept a lock would
// make the second one's write or commit fail. SHOP counts 1, then 2, then 3.
TEST_F(Transactions, ATransactionThatHasNotWrittenHoldsNobodyBack) {
  Session other;
  ASSERT_EQ(0, other.Login());
  ASSERT_EQ(0, other.Open(kShop, "SHOP"));
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "READS", 0, 0));
  EXPECT_EQ(1, CountIn(s, kShop));
  ASSERT_EQ(0, api.BeginTransaction(other.handle(), "WRITES", 0, 0));
  std::string image = Item("B");
  char* p = &image[0];
  ASSERT_EQ(0, api.NewRec(other.handle(), kShop, kItem, kItemLength, &p));
  ASSERT_EQ(0, api.EndTransaction(other.handle(), 1));
  EXPECT_EQ(2, CountIn(s, kShop));  // the commit is seen inside the transaction that has not written
  ASSERT_EQ(0, NewIn(kShop, Item("C")));
  ASSERT_EQ(0, api.EndTransaction(s.handle(), 1));
  EXPECT_EQ(3, CountIn(other, kShop));
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "NOTHING", 0, 0));
  EXPECT_EQ(0, api.EndTransaction(s.handle(), 0));  // nothing written, nothing to roll back
}

// A write that meets another connection's written transaction waits for it
// and then answers the time-out; its own transaction stays open and unharmed.
TEST_F(Transactions, AWriteConflictWaitsAndAnswersTheTimeOut) {
  Session other;
  ASSERT_EQ(0, other.Login());
  ASSERT_EQ(0, other.Open(kShop, "SHOP"));
  ASSERT_EQ(0, api.BeginTransaction(s.handle(), "FIRST", 0, 0));
  ASSERT_EQ(0, NewIn(kShop, Item("B")));
  ASSERT_EQ(0, api.BeginTransaction(other.handle(), "SECOND", 0, 0));
  std::string image = Item("C");
  char* p = &image[0];
  EXPECT_EQ(10054, api.NewRec(other.handle(), kShop, kItem, kItemLength, &p));
  EXPECT_EQ(1, CountIn(other, kShop));
  ASSERT_EQ(0, api.EndTransaction(s.handle(), 1));
  // The retry sends the same image within SECOND, now that FIRST has committed: A, B and C make 3.
  ASSERT_EQ(0, api.NewRec(other.handle(), kShop, kItem, kItemLength, &p));
  ASSERT_EQ(0, api.EndTransaction(other.handle(), 1));
  EXPECT_EQ(3, CountIn(s, kShop));
}

// The inner block ends without EndTransaction; the Session destructor frees the handle, and only
// then is the count taken.
TEST_F(Transactions, AFreedHandleRollsItsTransactionBack) {
  {
    Session doomed;
    ASSERT_EQ(0, doomed.Login());
    ASSERT_EQ(0, doomed.Open(kShop, "SHOP"));
    ASSERT_EQ(0, api.BeginTransaction(doomed.handle(), "T", 0, 0));
    std::string image = Item("Q");
    char* p = &image[0];
    ASSERT_EQ(0, api.NewRec(doomed.handle(), kShop, kItem, kItemLength, &p));
  }
  EXPECT_EQ(1, CountIn(s, kShop));
}

}  // namespace
