// The list operations that need no server: moves and positions, removing,
// searching, sorting, aggregating and building lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DbDesc.h"
#include "RecordFixture.h"

namespace {

// Drives the record lists of one DbDesc without a server. Fill replaces the PART list with known
// rows, a test then moves, searches, sorts or edits it, and Ids and BufferId read back the
// outcome. Three pieces of state are watched together: the order of the records, the current
// position (-1 is before the first record) and the record buffer, which the moves load or zero.
// The local list is a second list for the same record, and the description switches between the
// two.
class ListTest : public ::testing::Test {
 protected:
  ListTest() : desc(PartsDesc()) {}

  // PART records with these ids and names, quantities id * 10.
  void Fill(const std::vector<std::pair<int, std::string>>& rows) {
    // The list is handed over as one block of joined records with its length in bytes, not in
    // records.
    std::vector<std::string> records;
    for (const auto& row : rows) records.push_back(Part(row.first, row.second));
    const std::string all = Recs(records);
    desc.SetList("PART", all.data(), static_cast<int>(all.size()));
  }
  // QTY rises with the id, so after Fill an order by QTY is also an order by ID.
  std::string Part(int id, const std::string& name = "") {
    return Rec(desc, "PART",
               {{"ID", std::to_string(id)}, {"NAME", name}, {"QTY", std::to_string(id * 10)}});
  }
  // The ids of the list's records in order (the record buffer is kept).
  std::vector<int> Ids() {
    // Walking the list loads every record into the buffer, so the buffer and the position are both
    // saved first. The buffer is put back last because SetListPos overwrites it.
    const std::string saved = Buffer(desc, "PART");
    const int pos = desc.GetListPos("PART");
    std::vector<int> ids;
    for (int i = 0; i < desc.GetListCount("PART"); ++i) {
      desc.SetListPos("PART", i);
      ids.push_back(std::stoi(desc.GetFieldStr("PART", "ID")));
    }
    // The position can lie past the end: removing the last of three records while it is current
    // leaves 2 in a list of two. SetListPos refuses such a position, so it is not restored then
    // and the walk's last position stays.
    if (pos >= -1 && pos < desc.GetListCount("PART")) desc.SetListPos("PART", pos);
    desc.SetRecord(saved.data(), "PART");
    return ids;
  }
  // The id in the record buffer, 0 when it is zero.
  int BufferId() { return std::stoi(desc.GetFieldStr("PART", "ID")); }

  DbDesc desc;
};

// A refused move keeps the position but zeroes the buffer: MoveNext from 2 in a list of three
// gives false, position 2 and id 0. MoveNone succeeds and also leaves a zeroed buffer, so the
// return value is what tells the two apart.
TEST_F(ListTest, MovesFromEachPosition) {
  const struct {
    int from;
    int dir;
    bool moved;
    int cur;
    int loaded;  // id in the record buffer, 0 for a zeroed buffer
  } cases[] = {
      {-1, MoveNext, true, 0, 1}, {0, MovePrev, false, 0, 0},   {1, MovePrev, true, 0, 1},
      {2, MoveNext, false, 2, 0}, {1, MoveFirst, true, 0, 1},   {0, MoveLast, true, 2, 3},
      {1, MoveNone, true, -1, 0}, {-1, MovePrev, false, -1, 0},
  };
  for (const auto& c : cases) {
    Fill({{1, "a"}, {2, "b"}, {3, "c"}});
    ASSERT_TRUE(desc.SetListPos("PART", c.from));
    EXPECT_EQ(c.moved, desc.ListMove(c.dir, "PART")) << c.from << " dir " << c.dir;
    EXPECT_EQ(c.cur, desc.GetListPos("PART")) << c.from << " dir " << c.dir;
    EXPECT_EQ(c.loaded, BufferId()) << c.from << " dir " << c.dir;
  }
}

TEST_F(ListTest, RefusedMovesAndEmptyLists) {
  Fill({{1, "a"}});
  StrVector args;
  // MoveCurrent is not accepted as a direction and raises 2005 with the record's name; an unknown
  // record raises 2002.
  EXPECT_EQ(2005, ErrorOf([&] { desc.ListMove(MoveCurrent, "PART"); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
  EXPECT_EQ(2002, ErrorOf([&] { desc.ListMove(MoveFirst, "NOPE"); }));

  desc.ClearList("PART");
  // The buffer gets a real record first, so that finding it zeroed shows that the failed move on
  // the empty list did it.
  desc.SetRecord(Part(9).data(), "PART");
  EXPECT_FALSE(desc.ListMove(MoveFirst, "PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
  EXPECT_TRUE(desc.IsListEmpty("PART"));
}

TEST_F(ListTest, ListNextWalksEveryRecordFromBeforeTheFirst) {
  Fill({{1, "a"}, {2, "b"}, {3, "c"}});
  // From position -1 the first ListNext loads record 0, so the loop misses nothing. The call that
  // runs past the end returns false and zeroes the buffer.
  ASSERT_TRUE(desc.ListMove(MoveNone, "PART"));
  std::vector<int> seen;
  while (desc.ListNext("PART")) seen.push_back(BufferId());
  EXPECT_EQ((std::vector<int>{1, 2, 3}), seen);
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
  EXPECT_FALSE(desc.ListNext("PART"));
}

// Valid positions run from -1 to count - 1, here -1, 0 and 1. Setting -1 succeeds and zeroes the
// buffer.
TEST_F(ListTest, SetListPosBounds) {
  Fill({{1, "a"}, {2, "b"}});
  EXPECT_FALSE(desc.SetListPos("PART", -2));
  EXPECT_FALSE(desc.SetListPos("PART", 2));
  // This overload takes the position first and the record name second.
  EXPECT_TRUE(desc.SetListPos(1, "PART"));
  EXPECT_EQ(2, BufferId());
  EXPECT_TRUE(desc.SetListPos("PART", -1));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
}

TEST_F(ListTest, RemoveAtKeepsPositionOnTheSameRecord) {
  const struct {
    int cur;
    int pos;
    std::vector<int> left;
    int cur_after;
    int loaded;
  } cases[] = {
      // The last of three removed while current: the new last is loaded, cur stays 2.
      {2, 2, {1, 2}, 2, 2},
      // A record before the current one removed: cur follows its record.
      {1, 0, {2, 3}, 0, 2},
      // The current record removed: the one that followed it is loaded.
      {1, 1, {1, 3}, 1, 3},
      // A record after the current one removed: nothing else changes.
      {0, 2, {1, 2}, 0, 1},
  };
  for (const auto& c : cases) {
    Fill({{1, "a"}, {2, "b"}, {3, "c"}});
    ASSERT_TRUE(desc.SetListPos("PART", c.cur));
    EXPECT_TRUE(desc.ListRemoveAt("PART", c.pos));
    // The buffer and position are checked before Ids is called, since Ids cannot restore position
    // 2 once two records are left.
    EXPECT_EQ(c.loaded, BufferId()) << c.cur << "/" << c.pos;
    EXPECT_EQ(c.cur_after, desc.GetListPos("PART")) << c.cur << "/" << c.pos;
    EXPECT_EQ(c.left, Ids()) << c.cur << "/" << c.pos;
  }
}

TEST_F(ListTest, RemoveAtRefusals) {
  Fill({{1, "a"}});
  EXPECT_FALSE(desc.ListRemoveAt("PART", -1));
  EXPECT_FALSE(desc.ListRemoveAt("PART", 1));
  ASSERT_TRUE(desc.SetListPos("PART", 0));
  // RemoveListItem takes out the current record. With nothing left to load in its place, the
  // buffer is zeroed.
  EXPECT_TRUE(desc.RemoveListItem("PART"));
  EXPECT_TRUE(desc.IsListEmpty("PART"));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));
  EXPECT_FALSE(desc.ListRemoveAt("PART", 0));
}

TEST_F(ListTest, FindAndRemoveByFieldValue) {
  Fill({{1, "b"}, {2, "a"}, {3, "B"}, {4, "c"}});
  ASSERT_TRUE(desc.SetListPos("PART", 3));
  // The search begins at the start index itself: from 0 it finds record 0, and from 1 it passes
  // over "a" and finds "B" at 2.
  EXPECT_EQ(0, desc.ListFind("PART", "NAME", "b", 0));
  EXPECT_EQ(2, desc.ListFind("PART", "NAME", "b", 1));  // texts compare without case
  EXPECT_EQ(-1, desc.ListFind("PART", "NAME", "x", 0));
  EXPECT_EQ(4, BufferId());  // the current record is loaded again after a search
  EXPECT_EQ(-1, desc.ListFind("PART", "NAME", "b", 4));
  EXPECT_TRUE(BufferIsZero(desc, "PART"));  // zeroed before the start was judged
  EXPECT_EQ(-1, desc.ListFind("PART", "NAME", "b", -1));

  // Every condition must hold: record 0 also matches the name, but its QTY is 10, so the result is
  // 2.
  EXPECT_EQ(2, desc.ListFindMulti("PART", {{"NAME", "b"}, {"QTY", "30"}}, 0));
  // Without conditions the record at the start index matches.
  EXPECT_EQ(1, desc.ListFindMulti("PART", {}, 1));
  // Unlike ListFind, which returns to the current record, ListLocate makes the found record
  // current and leaves it in the buffer.
  EXPECT_TRUE(desc.ListLocate("PART", "NAME", "a", 0));
  EXPECT_EQ(1, desc.GetListPos("PART"));
  EXPECT_EQ(2, BufferId());

  EXPECT_EQ(1, desc.ListFindRemove("PART", "NAME", "a", 0));
  // Records 1 ("b") and 3 ("B") both go, because removal ignores letter case as the search does.
  desc.ListRemoveAll("PART", "NAME", "b", 0);
  EXPECT_EQ((std::vector<int>{4}), Ids());
}

TEST_F(ListTest, UpdateListItemNeedsACurrentRecord) {
  Fill({{1, "a"}, {2, "b"}});
  desc.ListMove(MoveNone, "PART");
  // With no current record the flag picks the kind of refusal: false returns false, true raises
  // 10002.
  EXPECT_FALSE(desc.UpdateListItem("PART", false));
  StrVector args;
  EXPECT_EQ(10002, ErrorOf([&] { desc.UpdateListItem("PART", true); }, &args));
  EXPECT_EQ(StrVector("PART"), args);

  desc.SetListPos("PART", 1);
  // SetFieldStr changes the record buffer; UpdateListItem then writes the buffer back over the
  // current list record.
  desc.SetFieldStr("20", "PART", "ID");
  EXPECT_TRUE(desc.UpdateListItem("PART", false));
  EXPECT_EQ((std::vector<int>{1, 20}), Ids());
}

TEST_F(ListTest, SortIsStableAscendingAndReversedDescending) {
  Fill({{1, "b"}, {2, "a"}, {3, "b"}});
  desc.SetListPos("PART", 0);
  desc.SortList("PART", "name", true);
  // Stable ascending order is 2, 1, 3, as the two "b" records keep their order. Descending is that
  // order reversed, so equal records swap: 3, 1, 2.
  EXPECT_EQ((std::vector<int>{3, 1, 2}), Ids());
  EXPECT_EQ(3, BufferId());  // cur keeps its number and the record there is loaded
  EXPECT_EQ("NAME", desc.GetSortField("PART"));

  desc.SortList("PART", "", false);  // by the last sort field again
  // The sort starts from 3, 1, 2, so the equal names of 3 and 1 stay in that order behind 2.
  EXPECT_EQ((std::vector<int>{2, 3, 1}), Ids());

  // With no current record, sorting loads nothing and the buffer stays zeroed.
  desc.ListMove(MoveNone, "PART");
  desc.SortList("PART", "QTY", true);
  EXPECT_EQ((std::vector<int>{3, 2, 1}), Ids());
  EXPECT_TRUE(BufferIsZero(desc, "PART"));

  EXPECT_EQ(2003, ErrorOf([&] { desc.SortList("PART", "NOPE", false); }));
  desc.ClearList("PART");
  EXPECT_EQ("", desc.GetSortField("PART"));
}

TEST_F(ListTest, Aggregates) {
  const std::string a = Rec(desc, "PART", {{"ID", "1"}, {"NAME", "b"}, {"QTY", "1"}});
  const std::string b = Rec(desc, "PART", {{"ID", "2"}, {"NAME", "C"}, {"QTY", "2"}});
  const std::string c = Rec(desc, "PART", {{"ID", "3"}, {"NAME", "a"}, {"QTY", "4"}});
  const std::string all = Recs({a, b, c});
  desc.SetList("PART", all.data(), static_cast<int>(all.size()));
  // An id found in none of the listed records, so that a record loaded by the aggregation would
  // show up as a changed buffer.
  desc.SetRecord(Part(77).data(), "PART");

  // The average is 7 / 3 written with six significant digits. Among "b", "C" and "a" the maximum
  // is "C": texts compare without letter case, whereas by byte value "C" would be the minimum.
  const struct {
    const char* field;
    int op;
    const char* result;
  } cases[] = {
      {"*", AggregateCount, "3"},  {"QTY", AggregateCount, "3"},
      {"QTY", AggregateSum, "7"},  {"QTY", AggregateAverage, "2.33333"},
      {"QTY", AggregateMax, "4"},  {"QTY", AggregateMin, "1"},
      {"NAME", AggregateMax, "C"}, {"NAME", AggregateMin, "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, desc.ListAggregate("PART", c.field, c.op)) << c.field << " " << c.op;
  }
  EXPECT_EQ(77, BufferId());  // the records are read without the record buffer

  StrVector args;
  EXPECT_EQ(2007, ErrorOf([&] { desc.ListAggregate("PART", "QTY", 7); }, &args));
  EXPECT_EQ(StrVector("PART"), args);
  // "*" is accepted for counting, but a sum needs a real field and raises 2003.
  EXPECT_EQ(2003, ErrorOf([&] { desc.ListAggregate("PART", "*", AggregateSum); }));

  desc.ClearList("PART");
  EXPECT_EQ("0", desc.ListAggregate("PART", "*", AggregateCount));
  EXPECT_EQ("0", desc.ListAggregate("PART", "QTY", AggregateSum));
  EXPECT_EQ("0", desc.ListAggregate("PART", "QTY", AggregateAverage));
  // An empty list gives "0" for a maximum too, so the result alone does not tell it from a list
  // whose largest value is 0.
  EXPECT_EQ("0", desc.ListAggregate("PART", "QTY", AggregateMax));
}

TEST_F(ListTest, AddColumnsBuildsOneRecordPerRow) {
  Fill({{1, "a"}});
  // Refused with false are no columns, columns of unequal length (two against three values) and a
  // column without values. An unknown field raises 2003 instead. None of them may append a record.
  EXPECT_FALSE(desc.ListAddColumns("PART", {}));
  EXPECT_FALSE(desc.ListAddColumns("PART", {{"ID", StrVector() << "5"
                                                               << "6"},
                                            {"NAME", StrVector() << "x"
                                                                 << "y"
                                                                 << "z"}}));
  EXPECT_FALSE(desc.ListAddColumns("PART", {{"ID", StrVector()}}));
  EXPECT_EQ(2003, ErrorOf([&] {
              desc.ListAddColumns("PART", {{"ID", StrVector("5")}, {"NOPE", StrVector("x")}});
            }));
  EXPECT_EQ((std::vector<int>{1}), Ids());

  EXPECT_TRUE(desc.ListAddColumns("PART", {{"ID", StrVector() << "5"
                                                              << "6"},
                                           {"NAME", StrVector() << "x"
                                                                << "y"}}));
  EXPECT_EQ((std::vector<int>{1, 5, 6}), Ids());
  desc.SetListPos("PART", 2);
  EXPECT_EQ("y", desc.GetFieldStr("PART", "NAME"));
  // A field that no column supplies is zero in the new records.
  EXPECT_EQ("0", desc.GetFieldStr("PART", "QTY"));
}

TEST_F(ListTest, AddValuesAndTheCurrentRecord) {
  desc.BeginLocalList("PART");
  // An empty set of values is refused with false and adds no record.
  EXPECT_FALSE(desc.ListAddValues("PART", "NAME", StrVector()));
  EXPECT_TRUE(desc.ListAddValues("PART", "NAME",
                                 StrVector() << "k1"
                                             << "k2"));
  // ListAppendCurrent adds a copy of what the record buffer holds, so the buffer is filled first.
  desc.SetRecord(Part(9, "k9").data(), "PART");
  desc.ListAppendCurrent("PART");
  ASSERT_EQ(3, desc.GetListCount("PART"));
  desc.SetListPos("PART", 1);
  EXPECT_EQ("k2", desc.GetFieldStr("PART", "NAME"));
  EXPECT_EQ("0", desc.GetFieldStr("PART", "ID"));
  EXPECT_EQ((std::vector<int>{0, 0, 9}), Ids());
  // A text too long for NAME raises 2040, and the list keeps its three records.
  EXPECT_EQ(2040,
            ErrorOf([&] { desc.ListAddValues("PART", "NAME", StrVector("a text far too long")); }));
  EXPECT_EQ(3, desc.GetListCount("PART"));
}

TEST_F(ListTest, LocalListIsCurrentOnlyInLocalMode) {
  Fill({{1, "a"}, {2, "b"}});
  // The local list starts empty and becomes the current one. The two records of the other list are
  // kept and show again when local mode is switched off.
  desc.BeginLocalList("PART");
  EXPECT_TRUE(desc.IsLocalMode(0));
  EXPECT_TRUE(desc.IsListEmpty("PART"));
  desc.ListAddValues("PART", "ID", StrVector("5"));
  EXPECT_EQ(1, desc.GetListCount("PART"));
  desc.SetLocalList("PART", false);
  EXPECT_EQ(2, desc.GetListCount("PART"));
  desc.SetLocalList("PART", true);
  EXPECT_EQ(1, desc.GetListCount("PART"));
  // An unsuitable number gives false here, while an unknown name raises 2002 in BeginLocalList.
  EXPECT_FALSE(desc.SetLocalMode(10002, true));
  EXPECT_EQ(2002, ErrorOf([&] { desc.BeginLocalList("NOPE"); }));
}

TEST_F(ListTest, CopiesCarryBothListsWithTheirPositions) {
  Fill({{1, "a"}, {2, "b"}});
  desc.SetListPos("PART", 1);
  DbDesc copy(desc);
  EXPECT_EQ(1, copy.GetListPos("PART"));
  // Removing from the copy must leave the original's two records alone, so the lists cannot be
  // shared.
  copy.ListRemoveAt("PART", 0);
  EXPECT_EQ(2, desc.GetListCount("PART"));
  EXPECT_EQ(1, copy.GetListCount("PART"));
}

}  // namespace
