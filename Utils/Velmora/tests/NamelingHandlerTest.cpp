// The built-in translation table between the tool's data-item numbers and
// Autodata's NAMECODEs.
#include "NamelingHandler.h"

#include <gtest/gtest.h>

#include <string>

#include "KvoExceptBaseArg.h"

namespace {

using kvoAdat::NamelingHandler;
using kvoAdat::NamelingKey;

// One expected lookup, used in both directions: forward rows hold a data-item number in code and a
// NAMECODE in expected, reverse rows the other way round. An expected -1 means that the table has
// no such entry.
struct Row {
  int code, catId, flag, expected;
};

// The false passed as last argument makes a missing entry come back as -1 instead of an exception,
// so hits and misses fit in one list. Category and flag are part of the key: 1/1/0 gives 8, while
// 1/2/1 gives 3009.
TEST(NamelingHandlerTest, ForwardLookups) {
  const NamelingHandler handler;
  EXPECT_TRUE(handler.IsInitialized());
  const Row rows[] = {
      {1, 1, 0, 8},      {1, 2, 1, 3009},   {8, 2, 0, 10},     {2, 1, 1, 2011},
      {7, 2, 1, 3533},   {121, 1, 1, 2042}, {120, 1, 1, 2042}, {210, 2, 1, 3536},
      {122, 1, 0, 59},   {150, 1, 1, 2027},
      // Rows that do not exist.
      {1, 3, 0, -1},     {122, 1, 1, -1},   {125, 1, 1, -1},   {150, 1, 0, -1},
      {152, 1, 0, -1},   {201, 1, 0, -1},   {101, 2, 0, -1},   {1, 1, 2, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.expected, handler.GetNameCode(r.code, r.catId, r.flag, false))
        << r.code << "/" << r.catId << "/" << r.flag;
  }
}

// The reverse key also takes category and flag, so one NAMECODE can lead to different items: 501
// gives 204 in category 2 but 6 in category 1.
TEST(NamelingHandlerTest, ReverseLookups) {
  const NamelingHandler handler;
  const Row rows[] = {
      // Written by 120 and then by 121: the later row wins.
      {2042, 1, 1, 121},
      {501, 2, 0, 204}, {501, 1, 0, 6},   {8, 1, 0, 1},     {8, 2, 0, 1},
      {1501, 2, 0, 7},  {3536, 2, 1, 210}, {2027, 1, 1, 150},
      {8, 3, 0, -1},    {2027, 1, 0, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.expected, handler.GetVirtualCode(r.code, r.catId, r.flag, false))
        << r.code << "/" << r.catId << "/" << r.flag;
  }
}

// Every row of the table is reachable: 101 rows, of which one reverse key is
// shared, so the forward direction answers 101 codes.
TEST(NamelingHandlerTest, TableHoldsEveryRow) {
  const NamelingHandler handler;
  int forward = 0;
  // Tries all 301 * 4 * 2 = 2408 keys in these ranges. A row added outside them would not be
  // counted, so the bounds must grow with the table.
  for (int code = 0; code <= 300; ++code) {
    for (int catId = 0; catId <= 3; ++catId) {
      for (int flag = 0; flag <= 1; ++flag) {
        const int nameCode = handler.GetNameCode(code, catId, static_cast<unsigned char>(flag), false);
        if (nameCode == -1) continue;
        ++forward;
        const int back = handler.GetVirtualCode(nameCode, catId, static_cast<unsigned char>(flag), false);
        // Items 120 and 121 both translate to 2042 under category 1 and flag 1, so 120 does not
        // come back as itself. Every other hit must survive the round trip.
        if (nameCode == 2042 && catId == 1 && flag == 1) {
          EXPECT_EQ(121, back);
        } else {
          EXPECT_EQ(code, back) << code << "/" << catId << "/" << flag;
        }
      }
    }
  }
  EXPECT_EQ(101, forward);
}

// With true as last argument a miss throws. The expected texts are spelled in Windows-1250 bytes
// (\xE1 is á, \xF3 is ó), and they name the code and the category but not the flag.
TEST(NamelingHandlerTest, MissingEntryThrowsDataNotFound) {
  const NamelingHandler handler;
  struct Case {
    bool forward;
    int code, catId, flag;
    const char* what;
  } cases[] = {
      {true, 1, 3, 0, "Az adat nem tal\xE1lhat\xF3!\r\n (VirtualCode: 1, CatId: 3)"},
      {true, 122, 1, 1, "Az adat nem tal\xE1lhat\xF3!\r\n (VirtualCode: 122, CatId: 1)"},
      {false, 9999, -1, 0, "Az adat nem tal\xE1lhat\xF3!\r\n (NameCode: 9999, CatId: -1)"},
  };
  for (const Case& c : cases) {
    try {
      if (c.forward) {
        handler.GetNameCode(c.code, c.catId, static_cast<unsigned char>(c.flag), true);
      } else {
        handler.GetVirtualCode(c.code, c.catId, static_cast<unsigned char>(c.flag), true);
      }
      ADD_FAILURE() << "no exception for " << c.code;
    } catch (const KvoExceptBaseArg& e) {
      EXPECT_EQ(17, e.GetCode());
      EXPECT_EQ(std::string(c.what), e.what());
      EXPECT_EQ("Utils/Velmora/NamelingHandler", e.GetLocation().GetFile());
    }
  }
}

// Keys compare by code, then category, then flag. Read as a signed byte, 200 would be -56 and sort
// before 1, which the first two checks rule out.
TEST(NamelingHandlerTest, KeyOrderTakesFlagAsUnsignedByte) {
  const NamelingKey low = NamelingHandler::MakeKey(5, 1, 1);
  const NamelingKey high = NamelingHandler::MakeKey(5, 1, 200);
  EXPECT_TRUE(low < high);
  EXPECT_FALSE(high < low);
  EXPECT_TRUE(NamelingHandler::MakeKey(4, 9, 255) < NamelingHandler::MakeKey(5, 0, 0));
  EXPECT_TRUE(NamelingHandler::MakeKey(5, 0, 255) < NamelingHandler::MakeKey(5, 1, 0));
  // A flag above 127 is its own key, not one of 0 or 1.
  NamelingHandler handler;
  handler.AddRow(1, 1, 200, 77);
  EXPECT_EQ(77, handler.GetNameCode(1, 1, 200, false));
  EXPECT_EQ(8, handler.GetNameCode(1, 1, 0, false));
}

TEST(NamelingHandlerTest, ClearEmptiesForGoodAndCopiesAreIndependent) {
  NamelingHandler handler;
  NamelingHandler copy(handler);
  // AddRow fills both directions, as the next two checks show. The copy was made before it and
  // must still answer 8.
  handler.AddRow(1, 1, 0, 999);  // a later row overwrites
  EXPECT_EQ(999, handler.GetNameCode(1, 1, 0, false));
  EXPECT_EQ(1, handler.GetVirtualCode(999, 1, 0, false));
  EXPECT_EQ(8, copy.GetNameCode(1, 1, 0, false));

  handler.Clear();
  // Being initialized does not mean having rows: the cleared table still reports true, and the
  // lookups must not refill it on their own.
  EXPECT_TRUE(handler.IsInitialized());
  EXPECT_EQ(-1, handler.GetNameCode(1, 1, 0, false));
  EXPECT_EQ(-1, handler.GetVirtualCode(8, 1, 0, false));

  handler = copy;
  EXPECT_EQ(8, handler.GetNameCode(1, 1, 0, false));
  handler.Init();  // refilling puts the built-in row back
  EXPECT_EQ(8, handler.GetNameCode(1, 1, 0, false));
}

}  // namespace
