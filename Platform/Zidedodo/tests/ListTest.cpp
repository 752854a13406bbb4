/*
 * Checks the calls that return many records in one block. Every test starts from the same four
 * items, and the expected answers are their codes in order. Single-key queries, list queries,
 * ranges and argument checks each compare the code of the call as well as the records it returned.
 */
#include "ShopFixture.h"

using namespace zdtest;

namespace {

using Strings = std::vector<std::string>;

class Lists : public ShopTest {
 protected:
  // The base fixture must be set up before items can be inserted. Insertion order is A, B, C, D,
  // while order by quantity is D (1), B (3), then A and C (both 5), so the two orders cannot be
  // confused.
  void SetUp() override {
    ShopTest::SetUp();
    ASSERT_EQ(0, NewItems({Item("A", 'm', 5), Item("B", 'z', 3), Item("C", 'a', 5), Item("D", 'm', 1)}));
  }
};

TEST_F(Lists, GetAllRecAnswersInInsertionOrder) {
  char* all = nullptr;
  int length = 0;
  ASSERT_EQ(0, api.GetAllRec(s.handle(), kShop, kItem, &length, &all));
  EXPECT_EQ((Strings{"A", "B", "C", "D"}), Codes(TakeBlock(all, length)));
  // No NOTE was inserted, so 10002 is the right answer here; the comparison turns it into the 0
  // that the assertion wants.
  ASSERT_EQ(0, api.GetAllRec(s.handle(), kShop, kNote, &length, &all) == 10002 ? 0 : 1);
  EXPECT_EQ(nullptr, all);
  EXPECT_EQ(0, length);
}

struct ListCase {
  const char* what;
  int kind;  // 0 FindList, 1 FindListOr, 2 FindGreater, 3 FindLess
  std::vector<std::pair<char, int>> keys;  // (kind, qty) of each key record
  int field;
  int expected;
  Strings codes;
};

// Lets a failing case be reported by its description.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }

class ListQueries : public Lists, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListQueries, AnswerTheMatchingRecordsInKeyOrder) {
  const ListCase& c = GetParam();
  std::string keys;
  // Key records are whole item images laid end to end, and the queried field decides which of
  // their values count. The code stays empty.
  for (const auto& k : c.keys) keys += Item("", k.first, k.second);
  // The four functions share one signature, so a single pointer can stand for whichever is chosen.
  auto f = c.kind == 0 ? api.FindList : c.kind == 1 ? api.FindListOr : c.kind == 2 ? api.FindGreater : api.FindLess;
  std::string out;
  ASSERT_EQ(c.expected, List(f, keys, c.field, out));
  EXPECT_EQ(c.codes, Codes(out));
}

// Answers follow the key, and equal keys follow insertion. The keys 5, 1, 5 give D, A, C, with the
// repeated 5 adding nothing. By kind and quantity the items run C (a, 5), D (m, 1), A (m, 5), B
// (z, 3), so greater than (m, 1) leaves A and B.
INSTANTIATE_TEST_SUITE_P(
    Queries, ListQueries,
    ::testing::Values(
        ListCase{"equal keys in insertion order", 0, {{0, 5}}, kQty, 0, {"A", "C"}},
        ListCase{"equal compound keys", 0, {{'m', 5}}, kKindQty, 0, {"A"}},
        ListCase{"no equal key", 0, {{0, 4}}, kQty, 10002, {}},
        ListCase{"several keys, each record once", 1, {{0, 5}, {0, 1}, {0, 5}}, kQty, 0, {"D", "A", "C"}},
        ListCase{"greater", 2, {{0, 3}}, kQty, 0, {"A", "C"}},
        ListCase{"less", 3, {{0, 5}}, kQty, 0, {"D", "B"}},
        ListCase{"greater compound", 2, {{'m', 1}}, kKindQty, 0, {"A", "B"}},
        ListCase{"greater than all", 2, {{0, 5}}, kQty, 10002, {}}));

// Both bounds are inclusive: 3 to 5 takes B, A and C and leaves out D with 1.
TEST_F(Lists, FindBetweenTakesBothBoundsFromTwoRecords) {
  std::string low = Item("", 0, 3), high = Item("", 0, 5), wrong = Item("", 0, 2);
  char* result = nullptr;
  int length = kItemLength;
  ASSERT_EQ(0, api.FindBetween(s.handle(), kShop, kItem, low.data(), high.data(), &result, kQty, &length));
  EXPECT_EQ((Strings{"B", "A", "C"}), Codes(TakeBlock(result, length)));
  // The length goes in as the size of a record and comes back as the size of the result, so it is
  // set again before the next call. That call's bounds run from 5 down to 2 and match nothing.
  length = kItemLength;
  EXPECT_EQ(10002, api.FindBetween(s.handle(), kShop, kItem, high.data(), wrong.data(), &result, kQty, &length));
  EXPECT_EQ(nullptr, result);
}

TEST_F(Lists, ListQueriesLeaveTheCurrentRecordAlone) {
  ASSERT_EQ(0, Key(kCode));
  std::string probe = Item("B");
  ASSERT_EQ(0, Call(api.FindRec, probe));
  std::string out;
  ASSERT_EQ(0, List(api.FindList, Item("", 0, 5), kQty, out));
  std::string current;
  // FindRec made B current, and the list query in between matched A and C; reading B again shows
  // that it did not move the position.
  ASSERT_EQ(0, Move(api.ReadCurrentRec, current));
  EXPECT_EQ("B", CodeOf(current));
}

TEST_F(Lists, ListArgumentsAreChecked) {
  std::string out;
  EXPECT_EQ(10013, List(api.FindList, Item(""), 7, out));       // no such field
  EXPECT_EQ(10013, List(api.FindList, Item(""), 1000, out));    // a field of NOTE
  // One byte too many means the keys are no longer a whole number of records.
  EXPECT_EQ(10036, List(api.FindList, Item("") + "x", kQty, out));
  EXPECT_EQ(10036, List(api.FindListOr, Item("") + "x", kQty, out));
  // An empty current list of key records matches nothing.
  char* none = nullptr;
  char* result = nullptr;
  int length = 0;
  EXPECT_EQ(10002, api.FindListOr(s.handle(), &length, &none, &result, kShop, kItem, kQty));
  EXPECT_EQ(nullptr, result);
  // The field is checked before the empty list, so this answers 10013 and not 10002.
  EXPECT_EQ(10013, api.FindListOr(s.handle(), &length, &none, &result, kShop, kItem, 99));
}

}  // namespace
