// Walks, bookmarks and cursors keep their place while another connection
// deletes or moves the rows around them, their own row included.
#include "TestStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zdtest;

namespace {

// CAR: ID i (unique), PRICE i (indexed), NAME c8 (indexed); rows ID 1..6 with
// PRICE 100 × ID and NAME "n" ID.
constexpr int kCars = 5, kCar = 10000, kCarLength = 16;
constexpr int kId = 0, kPriceKey = 1, kNameKey = 2;
using Ids = std::vector<int>;

std::string Car(int id, int price) {
  std::string image(kCarLength, '\0');
  Put32(image, 0, id);
  Put32(image, 4, price);
  const std::string name = "n" + std::to_string(id);
  std::memcpy(&image[8], name.data(), name.size());
  return image;
}

class Places : public ::testing::Test {
 protected:
  void SetUp() override {
    store.AddTablespace("CARS",
                        "CREATE TABLE CAR(ID INTEGER UNIQUE, PRICE INTEGER, NAME CHAR(8));"
                        "CREATE INDEX CarPrice ON CAR(PRICE); CREATE INDEX CarName ON CAR(NAME);");
    for (Session* c : {&a, &b}) {
      ASSERT_EQ(0, c->Login());
      ASSERT_EQ(0, c->Open(kCars, "CARS"));
    }
    ASSERT_EQ(0, api.DefineKey(b.handle(), kCars, kCar, kId));
    for (int id = 1; id <= 6; ++id) ASSERT_EQ(0, Write(api.NewRec, id, 100 * id));
  }

  // A write of the other connection B on the row of that ID.
  int Write(int (__stdcall* f)(int, int, int, int, char**), int id, int price = 0) {
    std::string image = Car(id, price);
    char* p = &image[0];
    return f(b.handle(), kCars, kCar, kCarLength, &p);
  }

  // A move of connection A: the ID of the record it reaches, 0 when it answers 10002.
  int Move(int (__stdcall* f)(int, int, int, int, char**)) {
    char* p = nullptr;
    int r = f(a.handle(), kCars, kCar, kCarLength, &p);
    if (r != 0) {
      EXPECT_EQ(10002, r);
      return 0;
    }
    return Get32(TakeBlock(p, kCarLength), 0);
  }

  // The IDs that A's moves in one direction reach until they answer 10002.
  Ids Rest(int (__stdcall* f)(int, int, int, int, char**)) {
    Ids seen;
    for (int id = Move(f); id != 0 && seen.size() < 10; id = Move(f)) seen.push_back(id);
    return seen;
  }

  TestStore store;
  Session a, b;
  const ClientApi& api = ClientApi::Get();
};

// One write of connection B: 'd' deletes the row of the ID, 'm' gives it the
// price, 'n' inserts a new row.
struct Change {
  char what;
  int id, price;
};

struct WalkCase {
  const char* what;
  int key;                  // A's current key, -1 none
  bool forward;             // first and next moves, else last and previous
  int moves;                // A's moves before B's changes
  std::vector<Change> changes;
  bool currentGone;         // A's current row is deleted: reading it again answers 10002
  Ids rest;                 // the IDs that A's walk reaches afterwards
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.what; }

class Walks : public Places, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walks, GoOnFromTheirPlaceWhateverAnotherConnectionDidToTheirRow) {
  const WalkCase& c = GetParam();
  ASSERT_EQ(0, api.DefineKey(a.handle(), kCars, kCar, c.key));
  auto first = c.forward ? api.FirstRec : api.LastRec;
  auto next = c.forward ? api.NextRec : api.PrevRec;
  for (int i = 0; i < c.moves; ++i) ASSERT_NE(0, Move(i == 0 ? first : next));
  for (const Change& w : c.changes) {
    auto f = w.what == 'd' ? api.DelRec : w.what == 'm' ? api.ModRec : api.NewRec;
    ASSERT_EQ(0, Write(f, w.id, w.price)) << w.what << " " << w.id;
  }
  if (c.currentGone) {
    EXPECT_EQ(0, Move(api.ReadCurrentRec));
  }
  EXPECT_EQ(c.rest, Rest(next));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Walks,
    ::testing::Values(
        WalkCase{"number key: the rows ahead and the current one deleted", kPriceKey, true, 2,
                 {{'d', 3, 0}, {'d', 4, 0}, {'d', 2, 0}}, true, {5, 6}},
        WalkCase{"number key, backwards", kPriceKey, false, 2, {{'d', 4, 0}, {'d', 3, 0}, {'d', 5, 0}}, true, {2, 1}},
        WalkCase{"character key", kNameKey, true, 2, {{'d', 3, 0}, {'d', 4, 0}, {'d', 2, 0}}, true, {5, 6}},
        WalkCase{"insertion order", -1, true, 2, {{'d', 3, 0}, {'d', 4, 0}, {'d', 2, 0}}, true, {5, 6}},
        WalkCase{"the current row moved ahead", kPriceKey, true, 2, {{'m', 2, 650}}, false, {3, 4, 5, 6, 2}},
        WalkCase{"the current row moved behind", kPriceKey, true, 3, {{'m', 3, 50}}, false, {4, 5, 6}},
        WalkCase{"the current row deleted and its rowid given to a new row", kPriceKey, false, 1,
                 {{'d', 6, 0}, {'n', 7, 50}}, false, {5, 4, 3, 2, 1, 7}}));

TEST_F(Places, ABookmarkOfADeletedRowGoesOnFromItsPlace) {
  ASSERT_EQ(0, api.DefineKey(a.handle(), kCars, kCar, kPriceKey));
  // Deleted by the other connection, then by this one (on its current key, PRICE).
  for (int id : {5, 3}) {
    SCOPED_TRACE(id);
    std::string probe = Car(0, 100 * id);
    char* p = &probe[0];
    ASSERT_EQ(0, api.FindRec(a.handle(), kCars, kCar, kCarLength, &p));
    ASSERT_EQ(id, Get32(probe, 0));
    char bookmark[6];
    ASSERT_EQ(0, api.BookmarkCreate(a.handle(), kCars, kCar, bookmark));
    int32_t mark;
    std::memcpy(&mark, bookmark, 4);
    if (id == 5) {
      ASSERT_EQ(0, Write(api.DelRec, id));
    } else {
      ASSERT_EQ(0, api.DelRec(a.handle(), kCars, kCar, kCarLength, &p));
    }
    ASSERT_EQ(1, Move(api.FirstRec));
    ASSERT_EQ(0, api.BookmarkOperation(a.handle(), mark, 0));
    EXPECT_EQ(0, Move(api.ReadCurrentRec));
    EXPECT_EQ(id + 1, Move(api.NextRec));
    ASSERT_EQ(0, api.BookmarkOperation(a.handle(), mark, 0));
    EXPECT_EQ(id - 1, Move(api.PrevRec));
  }
}

TEST_F(Places, ACursorWhoseRowWasDeletedElsewhereGoesOnFromItsPlace) {
  int cursor = -1;
  ASSERT_EQ(0, api.CursorCreate(a.handle(), kCars, kCar, kPriceKey, &cursor));
  std::string image(kCarLength, '\0');
  auto move = [&](int op) {
    int r = api.CursorOperation(a.handle(), cursor, op, kCarLength, &image[0]);
    return r == 0 ? Get32(image, 0) : -r;
  };
  ASSERT_EQ(1, move(0));
  ASSERT_EQ(2, move(2));
  ASSERT_EQ(0, Write(api.NewRec, 7, 250));
  ASSERT_EQ(7, move(2));
  ASSERT_EQ(0, Write(api.DelRec, 7));
  EXPECT_EQ(-10002, move(4));
  EXPECT_EQ(3, move(2));
  ASSERT_EQ(0, Write(api.DelRec, 3));
  EXPECT_EQ(2, move(1));
}

}  // namespace
