/*
 * Tests what this process sees of peers that work on the same store at the same time: their locks,
 * their commits, their counter values and their transactions. The session s and further sessions
 * act here, while PeerProcess objects carry out commands over pipes. Several tests kill a peer in
 * the middle of its work and then check the store from this side.
 */
#include "PeerProcess.h"
#include "ShopFixture.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace zdtest;

namespace {

constexpr int kStock = 6;

class Processes : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    store.AddUser("bob", "pw", 2, true);
  }
  int Count(Session& session, int db = kShop) {
    // Starts at -1 so that a failed call cannot pass for an empty table.
    int n = -1;
    EXPECT_EQ(0, api.GetCount(session.handle(), db, kItem, &n));
    return n;
  }
  int Draw(Session& session, const char* counter) {
    int v = -1;
    EXPECT_EQ(0, api.GetNextId(session.handle(), counter, &v));
    return v;
  }
};

TEST_F(Processes, ALockOfAnotherProcessIsSeenWithItsHoldersName) {
  PeerProcess peer;
  ASSERT_TRUE(peer.Ready());
  ASSERT_EQ("0", peer.Ask("lock"));
  EXPECT_EQ(10005, api.LockRecord(s.handle(), kShop, kItem, 'w'));
  char name[32];
  ASSERT_EQ(0, api.WhoMadeLock(s.handle(), kShop, kItem, 'w', name));
  EXPECT_STREQ("BOB", name);
  // Finish waits for the peer's end, so the lock is released before the next line asks for it.
  peer.Finish();
  EXPECT_EQ(0, api.LockRecord(s.handle(), kShop, kItem, 'w'));
}

TEST_F(Processes, TheLockOfAProcessThatEndedWithoutReleasingItIsDropped) {
  PeerProcess peer;
  ASSERT_TRUE(peer.Ready());
  ASSERT_EQ("0", peer.Ask("lock"));
  peer.Kill();
  EXPECT_EQ(0, api.LockRecord(s.handle(), kShop, kItem, 'w'));
  char name[32];
  ASSERT_EQ(0, api.WhoMadeLock(s.handle(), kShop, kItem, 'w', name));
  EXPECT_STREQ("ALICE", name);
}

// This process keeps reading while the peer writes: each write gets through
// (the reader's lease ends before the writer's time-out) and each read
// afterwards sees it.
TEST_F(Processes, AReadSeesEveryCommitOfAnotherProcessMadeBeforeIt) {
  PeerProcess peer;
  ASSERT_TRUE(peer.Ready());
  for (int i = 1; i <= 5; ++i) {
    // Round i expects i - 1 items before the peer's insert and i after it, so a count kept from
    // the first read would fail the second.
    ASSERT_EQ(i - 1, Count(s));  // a read just before the other process writes
    ASSERT_EQ("0", peer.Ask("new P" + std::to_string(i)));
    EXPECT_EQ(i, Count(s));
  }
  // A connection that opens afterwards has to see all five as well.
  Session other;
  ASSERT_EQ(0, other.Login());
  ASSERT_EQ(0, other.Open(kShop, "SHOP"));
  EXPECT_EQ(5, Count(other));
}

TEST_F(Processes, CounterValuesAreNeverHandedOutTwiceAcrossConnectionsAndProcesses) {
  PeerProcess first, second;
  ASSERT_TRUE(first.Ready());
  ASSERT_TRUE(second.Ready());
  Session other;
  ASSERT_EQ(0, other.Login("BOB", "PW"));
  std::vector<int> values;
  for (int round = 0; round < 30; ++round) {
    // Send does not wait, so both peers draw while this process draws too. A round gives 7 + 5 + 2
    // = 14 values, 420 in all.
    first.Send("draw Vornix 7");
    second.Send("draw Vornix 5");
    values.push_back(Draw(s, "Vornix"));
    values.push_back(Draw(other, "Vornix"));
    // Exactly as many lines are read as were asked for, else the next round would start on old
    // answers. std::stoi throws on an "error" line or an empty one, so a failed draw is not taken
    // for a value.
    for (int i = 0; i < 7; ++i) values.push_back(std::stoi(first.ReadLine()));
    for (int i = 0; i < 5; ++i) values.push_back(std::stoi(second.ReadLine()));
  }
  std::set<int> distinct(values.begin(), values.end());
  EXPECT_EQ(values.size(), distinct.size());
  EXPECT_GE(*distinct.begin(), 1);
}

// Peers killed while they draw, at different points of their blocks, and
// this process drawing in between: no value comes twice.
TEST_F(Processes, AKilledProcessLeavesAGapNeverAValueHandedOutTwice) {
  std::vector<int> values;
  for (int kill = 0; kill < 6; ++kill) {
    PeerProcess peer;
    ASSERT_TRUE(peer.Ready());
    peer.Send("draw Vornix 100000");
    // Reads 1, 98, 195 and so on up to 486 values before the kill, far fewer than the 100000 asked
    // for. Values that the peer drew but that were not read here are the gap, and are not
    // compared.
    for (int i = 0; i < 1 + kill * 97; ++i) values.push_back(std::stoi(peer.ReadLine()));
    peer.Kill();
    // Drawn right after the kill, when a value that the dead peer had already handed out could
    // most easily come again.
    values.push_back(Draw(s, "Vornix"));
  }
  std::set<int> distinct(values.begin(), values.end());
  EXPECT_EQ(values.size(), distinct.size());
}

TEST_F(Processes, AfterANormalEndACounterStandsRightBehindTheLastValueHandedOut) {
  int last = 0;
  {
    PeerProcess peer;
    ASSERT_TRUE(peer.Ready());
    Session other;
    ASSERT_EQ(0, other.Login("BOB", "PW"));
    // The peer and both sessions here take turns, and last keeps the highest of the 3 + 8 = 11
    // values, whoever drew it.
    for (int i = 0; i < 3; ++i) last = std::max(last, std::stoi(peer.Ask("draw Vornix 1")));
    for (int i = 0; i < 4; ++i) last = std::max({last, Draw(other, "Vornix"), Draw(s, "Vornix")});
    peer.Finish();
  }
  // s belongs to the fixture and outlives the block, so it is freed by hand before the last draw.
  s.Free();
  Session later;
  ASSERT_EQ(0, later.Login());
  // If the highest value was 11, this one must be 12: a normal end leaves no gap, unlike a kill.
  EXPECT_EQ(last + 1, Draw(later, "Vornix"));
}

// The peer commits transactions over two tablespace files until it is
// killed; wherever that happens, both files hold the same committed rounds.
TEST_F(Processes, AKilledTransactionLeavesEveryTablespaceAsBeforeOrAsAfterIt) {
  // Has to exist before a peer starts. The peer tries to open STOCK once, at its start, and
  // without it answers "unknown" to the transactions command.
  store.AddTablespace("STOCK", kShopScript);
  ASSERT_EQ(0, s.Open(kStock, "STOCK"));
  constexpr int kEach = 7;
  int committed = 0;
  for (int point = 0; point < 40; ++point) {
    {
      PeerProcess peer;
      ASSERT_TRUE(peer.Ready());
      ASSERT_EQ("running", peer.Ask("transactions " + std::to_string(kEach)));
      // Kill points lie 7 ms apart, from 0 to 273 ms after the peer's "running".
      Sleep(static_cast<DWORD>(point) * 7);
      peer.Kill();
    }
    const int shop = Count(s, kShop), stock = Count(s, kStock);
    EXPECT_EQ(shop, stock) << "kill point " << point;
    // A committed round adds 7 items to each file and the rows pile up over all kill points, so 0,
    // 7 or 14 are possible counts and 10 would be part of a round.
    EXPECT_EQ(0, stock % kEach) << "kill point " << point;
    if (stock > committed) committed = stock;
  }
  // Without a single commit both counts would stay 0 and the checks above would pass without
  // showing anything.
  EXPECT_GT(committed, 0) << "no kill point came after a commit";
}

}  // namespace
