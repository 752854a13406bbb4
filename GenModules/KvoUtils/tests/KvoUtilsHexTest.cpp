/*
 * Converts bytes to hex text and back, with the buffer, string and raw pointer overloads. Output
 * is upper case, and input must be upper case too, in groups of whole bytes.
 */
#include "KvoUtilsHex.h"

#include <string>

#include <gtest/gtest.h>

#include "KvoBuf.h"
#include "KvoExceptBase.h"

namespace {

TEST(KvoUtilsHexTest, ToHex) {
  std::string text = "old";
  EXPECT_EQ(3u, KvoUtils::ToHex("\x00\x7F\xAB", 3, text));
  EXPECT_EQ("007FAB", text);
  EXPECT_EQ(0u, KvoUtils::ToHex("", 0, text));
  EXPECT_EQ("", text);
  const KvoBuf buffer("\x10\xFF", 2);
  EXPECT_EQ(2u, KvoUtils::ToHex(buffer, text));
  EXPECT_EQ("10FF", text);
}

TEST(KvoUtilsHexTest, HexDump) {
  struct Case {
    unsigned width;
    const char* separator;
    unsigned indent;
    const char* expected;
  };
  // A line breaks once it reaches the width, its last separator included. At width 6, "01 02 " is
  // full and the break replaces that separator; "03 " is not full and keeps it. At width 7, "
  // 010203" is full, so a break and a new indent follow although no byte is left.
  const Case cases[] = {
      {80, " ", 2, "  01 02 03 "},
      {6, " ", 0, "01 02\r\n03 "},
      {7, "", 1, " 010203\r\n "},
      {3, ",", 0, "01\r\n02\r\n03\r\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    KvoUtils::HexDump("\x01\x02\x03", 3, text, c.width, c.separator, c.indent);
    EXPECT_EQ(c.expected, text) << c.width;
  }
  std::string text = "old";
  KvoUtils::HexDump(KvoBuf(), text, 10, " ", 3);
  EXPECT_EQ("   ", text);
}

TEST(KvoUtilsHexTest, FromHex) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::string bytes;
  };
  // Blanks and line breaks separate groups even without delimiters, and ";;" adds no byte. Text of
  // blanks alone empties the buffer, unlike the empty text below.
  const Case cases[] = {
      {"0A 1B\r\n2C", "", std::string("\x0A\x1B\x2C")},
      {"00;FF;;10", ";", std::string("\x00\xFF\x10", 3)},
      {" \r\n ", "", std::string()},
  };
  for (const Case& c : cases) {
    KvoBuf buffer("old", 3);
    KvoUtils::FromHex(c.text, buffer, c.delimiters);
    EXPECT_EQ(c.bytes, std::string(buffer.GetData(), buffer.GetSize())) << c.text;
  }

  // An empty text leaves the buffer as it was.
  KvoBuf buffer("xy", 2);
  KvoUtils::FromHex("", buffer, "");
  EXPECT_EQ(2u, buffer.GetSize());

  char* data = nullptr;
  unsigned length = 0;
  // This overload allocates the array, and the caller frees it with delete[].
  KvoUtils::FromHex("4142", data, length, "");
  ASSERT_EQ(2u, length);
  EXPECT_EQ("AB", std::string(data, length));
  delete[] data;
}

TEST(KvoUtilsHexTest, InvalidGroupsAreRefused) {
  // In "12 3" a valid byte precedes the bad group, yet the buffer must stay whole.
  for (const char* text : {"ABC", "AB C", "0a", "G0", "12 3"}) {
    KvoBuf buffer("keep", 4);
    try {
      KvoUtils::FromHex(text, buffer, "");
      FAIL() << text;
    } catch (const KvoExceptBase& e) {
      EXPECT_EQ(18, e.GetCode()) << text;
      EXPECT_EQ("GenModules/KvoUtils/KvoUtils", e.GetLocation().GetFile());
    }
    EXPECT_TRUE(buffer == KvoBuf("keep", 4)) << text;
  }
}

}  // namespace
