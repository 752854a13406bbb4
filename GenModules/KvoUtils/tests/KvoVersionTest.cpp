/*
 * Checks the four-part version number: reading it from text, writing it back, comparing it and
 * setting its parts. Reading is lenient and turns what it cannot use into zeros, while a separate
 * test of the text is stricter about characters and dots. Two kinds of comparison are kept apart:
 * the operators order versions by the first differing part, the partwise functions demand the
 * relation of each part compared. Most tests run over tables of cases, so a new rule is usually a
 * new row.
 */
#include <gtest/gtest.h>

#include <string>

#include "KvoVersion.h"

namespace {

TEST(KvoVersionParse, PiecesBetweenDotsAsAtoiReadsThem) {
  struct Case {
    const char* text;
    const char* parts;
  } cases[] = {
      {"1.0.2.5", "1.0.2.5"}, {"3.1", "3.1.0.0"},       {"", "0.0.0.0"},
      {"1..2", "1.2.0.0"},    {".5", "5.0.0.0"},        {"...", "0.0.0.0"},
      {"7b.x", "7.0.0.0"},    {"-1", "65535.0.0.0"},    {"70000", "4464.0.0.0"},
      {"65536.1", "0.1.0.0"}, {"1.2.3.4.5", "1.2.3.4"}, {" 2. +3", "2.3.0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.parts, KvoVersion(c.text).ToString()) << c.text;
    EXPECT_EQ(c.parts, KvoVersion(std::string(c.text)).ToString()) << c.text;
  }
  // Starts from nines so that a part Parse leaves untouched would be seen.
  KvoVersion v(9, 9, 9, 9);
  EXPECT_EQ("3.1.0.0", v.Parse("3.1").ToString());  // parts without a piece
  EXPECT_EQ("0.0.0.0", v.Parse(static_cast<const char*>(nullptr)).ToString());
}

// The count is held between 1 and 4: 0 still writes the major part, and 9 writes all four.
TEST(KvoVersionText, CountedTextsJoinTheFirstParts) {
  const KvoVersion v(1, 0, 2, 5);
  struct Case {
    unsigned short count;
    const char* text;
  } cases[] = {{0, "1"},     {1, "1"},       {2, "1.0"},
               {3, "1.0.2"}, {4, "1.0.2.5"}, {9, "1.0.2.5"}};
  for (const Case& c : cases) EXPECT_EQ(c.text, v.ToString(c.count));
  EXPECT_EQ("65535.0.0.1", KvoVersion(65535, 0, 0, 1).ToString());
}

TEST(KvoVersionCompare, OrderIsNumericFromMajorToBuild) {
  struct Case {
    const char* a;
    const char* b;
    bool less, greater, equal;
  } cases[] = {
      {"1.2.0.0", "1.10.0.0", true, false, false},
      {"2.0.0.0", "1.9.9.9", false, true, false},
      {"1.2.3.4", "1.2.3.4", false, false, true},
      {"1.2.3.4", "1.2.3.5", true, false, false},
      {"1.2.4.0", "1.2.3.9", false, true, false},
  };
  for (const Case& c : cases) {
    const KvoVersion a(c.a), b(c.b);
    EXPECT_EQ(c.less, a < b) << c.a << " < " << c.b;
    EXPECT_EQ(c.greater, a > b) << c.a << " > " << c.b;
    EXPECT_EQ(c.equal, a == b) << c.a << " == " << c.b;
    EXPECT_EQ(!c.less, a >= b) << c.a << " >= " << c.b;
  }
}

// These are not an ordering. By the operators a is below b, yet LessParts(a, b, 4) is false
// because the first parts are equal, 1 and 1. With a count of 0 nothing is compared and the answer
// is true; a count above 4, such as 40, takes four parts.
TEST(KvoVersionCompare, PartwiseTestsOverTheFirstParts) {
  const KvoVersion a(1, 2, 3, 4), b(1, 2, 9, 9), c(2, 3, 4, 5);
  EXPECT_TRUE(KvoVersion::EqualParts(a, b, 2));
  EXPECT_FALSE(KvoVersion::EqualParts(a, b, 3));
  EXPECT_TRUE(KvoVersion::EqualParts(a, c, 0));
  EXPECT_TRUE(a.IsEqual(b, 2));
  EXPECT_TRUE(KvoVersion::LessParts(a, c, 4));  // every part smaller
  EXPECT_FALSE(KvoVersion::LessParts(a, b, 4));
  EXPECT_TRUE(KvoVersion::LessParts(a, c, 40));
  EXPECT_TRUE(KvoVersion::GreaterParts(c, a, 3));
  EXPECT_FALSE(KvoVersion::GreaterParts(b, a, 4));
}

TEST(KvoVersionCompare, ZeroFromAnIndex) {
  const KvoVersion v(1, 2, 0, 0);
  EXPECT_TRUE(v.IsZeroFrom(2));
  EXPECT_FALSE(v.IsZeroFrom(1));
  // From index 4 no part is left to be nonzero, hence true.
  EXPECT_TRUE(v.IsZeroFrom(4));
  EXPECT_FALSE(v.IsZeroFrom(7));  // above 4: all four parts
  EXPECT_TRUE(KvoVersion().IsZeroFrom(7));
}

// A text for n parts has n - 1 dots, or n when the last one ends the text; beside dots only digits
// pass. So "1.2.3.4." is valid for 4 and "1.2.3.4.5" is not, though both have four dots. Pieces
// may be empty, so a valid text need not hold n numbers.
TEST(KvoVersionText, ValidTextsHaveTheRightNumberOfDots) {
  struct Case {
    const char* text;
    unsigned short count;
    bool valid;
  } cases[] = {
      {"1.2.3.4", 4, true},    {"1.2.3.4.", 4, true}, {"1.2.3", 4, false},
      {"1.2.3.4.5", 4, false}, {"1.2.3.a", 4, false}, {"....", 4, true},
      {"1..2.3", 4, true},     {"", 4, false},        {"12", 1, true},
      {"12.", 1, true},        {"1", 0, false},       {"1 .2", 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.valid, KvoVersion::IsValidText(c.text, c.count))
        << c.text << " with " << c.count;
  }
}

TEST(KvoVersionParts, SettersChainAndGettersAnswer) {
  KvoVersion v;
  // Each setter must return the object itself; with a returned copy just the major part of v would
  // change. Four different values reveal swapped parts.
  v.SetMajor(4).SetMinor(3).SetRelease(2).SetBuild(1);
  EXPECT_EQ(4, v.GetMajor());
  EXPECT_EQ(3, v.GetMinor());
  EXPECT_EQ(2, v.GetRelease());
  EXPECT_EQ(1, v.GetBuild());
  const KvoVersion copy = v;
  EXPECT_TRUE(copy == KvoVersion(4, 3, 2, 1));
}

}  // namespace
