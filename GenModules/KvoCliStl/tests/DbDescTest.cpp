/*
 * Exercises a record description that is filled from a binary dictionary image and keeps a buffer
 * for its record types. Most tests start from Shop(), which builds a small image in memory and
 * reads it into a DbDesc; they then write fields as text or raw bytes, read them back and compare.
 * Descriptions can share one dictionary, while their record buffers stay separate. Refusals are
 * checked by error code and arguments through ErrorOf, often followed by a look at whether the old
 * state survived.
 */
#include "DbDesc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "DbDescError.h"
#include "DictImage.h"
#include "ErrorOf.h"
#include "KvMap.h"

namespace {

// Three record types; the third has a field of every type letter that has a
// text form.
std::string ShopImage() {
  // The order of these calls fixes the numbers the tests expect. Record types count up from 10000,
  // so VALUES is 10002, and a field id is 1000 times the record's position plus the field's
  // position: INT is the fourth field of the third record, hence 2003. A field inserted before
  // others shifts their ids and offsets.
  return DictImage()
      .Record("FIRST")
      .Field("ID", 'l', 4, 'u')
      .Record("SECOND")
      .Field("ID", 'l', 4, 'u')
      .Record("VALUES")
      .Field("CH", 'c', 1)
      .Field("UCH", 'c', 1, 'n', kDbdUnsignedFlag)
      .Field("TEXT", 'c', 6)
      .Field("INT", 'i', 4)
      .Field("LONG", 'l', 4)
      .Field("ULONG", 'l', 4, 'n', kDbdUnsignedFlag)
      .Field("SHORT", 's', 2)
      .Field("USHORT", 's', 2, 'n', kDbdUnsignedFlag)
      .Field("ADDR", 'd', 4)
      .Field("DBL", 'F', 8)
      .Field("FLT", 'f', 4)
      .Field("GRP", 'g', 0)
      .Key("BY_TEXT", {"TEXT", "INT"})
      .Build();
}

// The image is a local string that is gone when this returns, so the tests also depend on the
// description not pointing into it. The name is passed in lower case and comes back as SHOP.
DbDesc Shop() {
  DbDesc desc;
  const std::string image = ShopImage();
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "shop", 12, nullptr);
  return desc;
}

TEST(DbDescTest, FreshDescriptionIsEmpty) {
  // Before an image is read, lookups go to one shared empty dictionary, so asking for a table or
  // clearing a record answers false instead of throwing.
  DbDesc desc;
  const DbVersion& v = desc.GetVersion();
  EXPECT_EQ(-1, v.vermajor);
  EXPECT_EQ(-1, v.verminor);
  EXPECT_EQ(-1, v.versub);
  EXPECT_EQ(-1, v.verbuild);
  EXPECT_EQ(10014, desc.GetHandle());
  EXPECT_FALSE(desc.HasTable("FIRST"));
  EXPECT_FALSE(desc.HasTable(""));
  EXPECT_EQ(DbStruct::SharedEmpty(), desc.GetDict());
  EXPECT_FALSE(desc.ClearRec("FIRST"));
}

TEST(DbDescTest, InitFromImageNumbersRecordsAndFields) {
  DbDesc desc = Shop();
  EXPECT_STREQ("SHOP", desc.GetDbName());
  EXPECT_EQ(12, desc.GetDbNumber());
  EXPECT_EQ(10002, desc.GetRecordId("values"));
  EXPECT_EQ(2003, desc.GetFieldId("values", "int"));
  EXPECT_TRUE(desc.HasField("Values", "Flt"));
  EXPECT_FALSE(desc.HasField("values", "id"));
  EXPECT_EQ(2004, desc.GetFieldId("values", "long"));
  // LONG follows CH, UCH, TEXT and INT, so it starts at byte 12. Fields are packed in the order
  // they were added.
  EXPECT_EQ(1 + 1 + 6 + 4, desc.GetFieldOffset(10002, 2004));
  // The 12 bytes before LONG plus 4 + 4 + 2 + 2 + 4 + 8 + 4 for the fields from LONG to FLT give
  // 40; GRP adds nothing.
  EXPECT_EQ(40, desc.GetRecLen("values"));
  // With true as the last argument the terminating NUL is left out: TEXT has 6 bytes and reports
  // 5.
  EXPECT_EQ(5, desc.GetFieldLen("values", "text", true));
  EXPECT_EQ(0, desc.GetSqlInfo("values", "text").sqlType);
  EXPECT_EQ(1000, desc.GetUniqueKeyId("second"));
  // The members are given in the opposite order to the key's definition and the key is still
  // found. GetKeyMemberNames below returns them in the order of the definition.
  EXPECT_EQ("BY_TEXT", desc.FindCompoundKey("values", StrVector() << "int" << "text"));
  StrVector names;
  desc.GetKeyMemberNames("values", "by_text", names);
  EXPECT_EQ(StrVector() << "TEXT" << "INT", names);
  // Every record type starts with the option that clears the buffer on a miss.
  for (const char* table : {"first", "second", "values"}) {
    KvSet expected;
    expected.Add(RecOptClearOnMiss);
    EXPECT_EQ(expected, desc.GetOptions(table)) << table;
  }
}

TEST(DbDescTest, FillingAFreshDescriptionLeavesTheSharedDictionaryEmpty) {
  DbDesc desc = Shop();
  // Reading an image must give the description a dictionary of its own. If it filled the shared
  // empty one, FIRST would appear in unrelated fresh descriptions, which the last check looks for.
  EXPECT_NE(DbStruct::SharedEmpty(), desc.GetDict());
  EXPECT_EQ(-1, DbStruct::SharedEmpty()->FindRecord("FIRST"));
  EXPECT_FALSE(DbDesc().HasTable("FIRST"));
}

TEST(DbDescTest, InitFromImageFillsTheDictionaryItWasGiven) {
  // Declared before the description so that it is destroyed after it; the description uses this
  // stack object through a pointer.
  DbStruct dict;
  DbDesc desc;
  desc.SetDict(&dict);
  const std::string image = ShopImage();
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "Shop", 3, nullptr);
  EXPECT_EQ(&dict, desc.GetDict());
  EXPECT_EQ("SHOP", dict.name);
  EXPECT_EQ(10001, dict.FindRecord("second"));
}

TEST(DbDescTest, DamagedImageIsRefusedAndTheDescriptionKept) {
  DbDesc desc = Shop();
  desc.SetFieldStr("abc", "values", "text");
  std::string image = ShopImage();
  // 40 bytes hold the 22-byte header, one whole 12-byte record entry and half of the second, so
  // the cut falls inside the record table.
  GuardedBytes cut(image.substr(0, 40));
  StrVector args;
  EXPECT_EQ(10070, ErrorOf([&] { desc.InitFromImage(cut.data(), cut.size(), "broken", 4,
                                                      nullptr); }, &args));
  // The error carries the upper-cased name of the refused image, while the description goes on
  // calling itself SHOP.
  EXPECT_EQ(StrVector("BROKEN"), args);
  EXPECT_STREQ("SHOP", desc.GetDbName());
  EXPECT_EQ("abc", desc.GetFieldStr("values", "text"));
}

TEST(DbDescTest, CopiesShareTheDictionaryButNotTheBuffers) {
  DbDesc desc = Shop();
  desc.SetVersion(1, 2, 3, 4);
  desc.SetHandle(5);
  desc.AddOption("first", RecOptDeferBlobs);
  ASSERT_TRUE(desc.SetFieldStr("7", "first", "id"));

  DbDesc copy(desc);
  EXPECT_EQ(desc.GetDict(), copy.GetDict());
  EXPECT_STREQ(desc.GetDbName(), copy.GetDbName());
  EXPECT_EQ(3, copy.GetVersion().versub);
  EXPECT_EQ(5, copy.GetHandle());
  EXPECT_TRUE(copy.GetOptions("first").Contains(RecOptDeferBlobs));
  EXPECT_EQ("7", copy.GetFieldStr("first", "id"));

  // Both descriptions held "7" after the copy. Writing "8" into one and still finding "7" in the
  // other shows that the buffer contents were duplicated, not shared.
  ASSERT_TRUE(copy.SetFieldStr("8", "first", "id"));
  EXPECT_EQ("7", desc.GetFieldStr("first", "id"));

  DbDesc assigned;
  assigned = copy;
  EXPECT_EQ("8", assigned.GetFieldStr("first", "id"));
  // Self-assignment must keep the buffer contents; an assignment that released its own buffers
  // before copying would lose the "8".
  assigned = assigned;
  EXPECT_EQ("8", assigned.GetFieldStr("first", "id"));
  copy.ClearRec("first");
  EXPECT_EQ("8", assigned.GetFieldStr("first", "id"));
  // The dictionary made for a fresh description outlives the original.
  { DbDesc gone = Shop(); assigned = gone; }
  EXPECT_EQ(10002, assigned.GetRecordId("values"));
}

TEST(DbDescTest, FieldTextByTypeLetter) {
  DbDesc desc = Shop();
  // Numbers are read up to the first character that does not fit, so "12abc" gives 12 and "abc"
  // gives 0. A negative text in an unsigned field is stored as its bits: -1 in ULONG reads back as
  // 4294967295. For a one-byte field a single character stands for itself, and two hex digits,
  // with or without 0x, give the byte: "41" is 0x41, the letter A.
  struct Case {
    const char* field;
    const char* text;
    const char* readBack;
  } cases[] = {
      {"INT", "-42", "-42"},         {"INT", "12abc", "12"},
      {"INT", "abc", "0"},           {"INT", "  +7", "7"},
      {"LONG", "-2147483648", "-2147483648"},
      {"ULONG", "-1", "4294967295"}, {"ADDR", "-2", "4294967294"},
      // The unsigned text that a field reads back as writes the same value
      // again; values beyond a field's range are clamped to it.
      {"ULONG", "4294967295", "4294967295"}, {"ADDR", "3000000000", "3000000000"},
      {"ULONG", "99999999999", "4294967295"}, {"LONG", "3000000000", "2147483647"},
      {"LONG", "-99999999999", "-2147483648"},
      {"SHORT", "-3", "-3"},         {"USHORT", "-1", "65535"},
      {"DBL", "1.0", "1"},           {"DBL", "-2.5", "-2.5"},
      {"FLT", "0.5", "0.5"},         {"TEXT", "hello", "hello"},
      {"TEXT", "", ""},              {"CH", "A", "A"},
      {"CH", "41", "A"},             {"CH", "0x41", "A"},
      {"CH", "0X61", "a"},           {"CH", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- '" + c.text + "'");
    EXPECT_TRUE(desc.SetFieldStr(c.text, "values", c.field));
    EXPECT_EQ(c.readBack, desc.GetFieldStr("values", c.field));
  }
  // The expected values are what the last INT and TEXT cases above left in the buffer, "7" and an
  // empty text, so reordering the table changes them. The initial entry shows that the output list
  // is emptied first.
  StrVector texts("dropped");
  desc.GetFieldStrs("values", StrVector() << "int" << "text", texts);
  EXPECT_EQ(StrVector() << "7" << "", texts);
}

TEST(DbDescTest, OneByteCharacterFieldHoldingZero) {
  DbDesc desc = Shop();
  EXPECT_EQ("", desc.GetFieldStr("values", "ch"));
  // A zero byte is an empty text in the plain field but a one-character text in the unsigned one.
  // The string is built with an explicit length because a literal would end at the NUL and compare
  // as empty.
  EXPECT_EQ(std::string(1, '\0'), desc.GetFieldStr("values", "uch"));
  ASSERT_TRUE(desc.SetFieldStr("A", "values", "ch"));
  ASSERT_TRUE(desc.SetFieldStr("", "values", "ch"));
  EXPECT_EQ("", desc.GetFieldStr("values", "ch"));
}

TEST(DbDescTest, BadCharacterTextsAreRefusedAndTheBufferKept) {
  DbDesc desc = Shop();
  ASSERT_TRUE(desc.SetFieldStr("B", "values", "ch"));
  ASSERT_TRUE(desc.SetFieldStr("abc", "values", "text"));
  // Texts longer than one character must be two hex digits, optionally after 0x, so "AB1" is too
  // long, "4G" has a bad digit and "1x41" a wrong prefix. "123456" needs 7 bytes with its NUL and
  // TEXT has 6.
  struct Case {
    const char* field;
    const char* text;
    int code;
  } cases[] = {
      {"CH", "0x4", 2004}, {"CH", "AB1", 2004}, {"CH", "4G", 2004},
      {"CH", "1x41", 2004}, {"TEXT", "123456", 2040},
  };
  for (const Case& c : cases) {
    StrVector args;
    EXPECT_EQ(c.code, ErrorOf([&] { desc.SetFieldStr(c.text, "values", c.field); }, &args))
        << c.text;
    EXPECT_EQ(StrVector() << "VALUES" << c.field, args) << c.text;
  }
  // Checked after the whole table has run, so a refused text that had touched either buffer would
  // show here.
  EXPECT_EQ("B", desc.GetFieldStr("values", "ch"));
  EXPECT_EQ("abc", desc.GetFieldStr("values", "text"));
  // Length - 1 characters fit with their NUL.
  ASSERT_TRUE(desc.SetFieldStr("12345", "values", "text"));
  EXPECT_EQ("12345", desc.GetFieldStr("values", "text"));
}

// A 16-bit field takes the numbers it can hold and refuses the others
// instead of keeping their low 16 bits; an unsigned one also takes a
// negative short as its bits.
TEST(DbDescTest, NumbersBeyondASixteenBitFieldAreRefused) {
  DbDesc desc = Shop();
  // Unlike the 32-bit fields, these do not clamp: even 99999999999 is refused. In USHORT, -32768
  // is kept as its bits and reads back as 65536 - 32768 = 32768.
  struct Case {
    const char* field;
    const char* text;
    const char* readBack;  // null: refused with 2040
  } cases[] = {
      {"SHORT", "32767", "32767"},  {"SHORT", "-32768", "-32768"},
      {"SHORT", "32768", nullptr},  {"SHORT", "-32769", nullptr},
      {"SHORT", "40000", nullptr},  {"SHORT", "70000", nullptr},
      {"SHORT", "99999999999", nullptr},
      {"USHORT", "65535", "65535"}, {"USHORT", "-32768", "32768"},
      {"USHORT", "65536", nullptr}, {"USHORT", "-32769", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- '" + c.text + "'");
    // Puts a known value in the field before each case, so that a refused text can be told from
    // one that was stored.
    ASSERT_TRUE(desc.SetFieldStr("7", "values", c.field));
    if (c.readBack != nullptr) {
      EXPECT_TRUE(desc.SetFieldStr(c.text, "values", c.field));
      EXPECT_EQ(c.readBack, desc.GetFieldStr("values", c.field));
      continue;
    }
    StrVector args;
    EXPECT_EQ(2040, ErrorOf([&] { desc.SetFieldStr(c.text, "values", c.field); }, &args));
    EXPECT_EQ(StrVector() << "VALUES" << c.field, args);
    EXPECT_EQ("7", desc.GetFieldStr("values", c.field));
  }
}

TEST(DbDescTest, ParseCharTextAndHexText) {
  EXPECT_EQ('\0', DbDesc::ParseCharText(""));
  EXPECT_EQ('x', DbDesc::ParseCharText("x"));
  EXPECT_EQ('\xff', DbDesc::ParseCharText("ff"));
  EXPECT_EQ('\x0a', DbDesc::ParseCharText("0x0A"));
  // The prefix alone has the length of a hex pair, but x is not a hex digit.
  EXPECT_EQ(2004, ErrorOf([] { DbDesc::ParseCharText("0x"); }));
  EXPECT_EQ("0x0A", DbDesc::ByteToHexText(10));
  EXPECT_EQ("0xFF", DbDesc::ByteToHexText(255));
}

TEST(DbDescTest, FieldsWithoutATextForm) {
  DbDesc desc = Shop();
  // Groups and compound keys have field ids like other fields. Reading a group as text gives an
  // empty string and writing a key returns false, but copying a key's bytes throws 2003.
  const int group = desc.GetFieldId("values", "grp");
  const int key = desc.GetFieldId("values", "by_text");
  EXPECT_EQ("", desc.GetFieldStr(group));
  EXPECT_FALSE(desc.SetFieldStr("1", key));
  char bytes[8] = {};
  EXPECT_EQ(2003, ErrorOf([&] { desc.CopyFieldOut(bytes, bytes, key); }));
  std::string text = "old";
  EXPECT_FALSE(desc.FieldToText(bytes, text, group));
  EXPECT_EQ("", text);
  // Unknown ids and names.
  EXPECT_EQ(2003, ErrorOf([&] { desc.GetFieldStr(5000); }));
  EXPECT_EQ(2003, ErrorOf([&] { desc.GetFieldStr(-1); }));
  // Writing to an unknown id returns false, while reading it throws. Id 5000 would belong to a
  // sixth record type, and the image has three.
  EXPECT_FALSE(desc.SetFieldStr("1", 5000));
  StrVector args;
  EXPECT_EQ(2003, ErrorOf([&] { desc.GetFieldStr("values", "nope"); }, &args));
  // The names come back as the caller spelled them here, unlike the upper-cased VALUES in the
  // errors for refused texts.
  EXPECT_EQ(StrVector() << "values" << "nope", args);
  EXPECT_EQ(2002, ErrorOf([&] { desc.GetFieldOffset("nope", "id"); }));
}

TEST(DbDescTest, RecordBuffersAndFieldBytes) {
  DbDesc desc = Shop();
  const int length = desc.GetRecLen("values");
  std::string image(length, '\0');
  const std::int32_t value = 1234;
  // Works on a buffer supplied by the caller: the value goes to INT's offset within it, byte 8.
  // The description's own record changes only with SetRecord.
  desc.CopyFieldIn(&image[0], &value, "values", "int");
  ASSERT_TRUE(desc.SetRecord(image.data(), "values"));
  EXPECT_EQ("1234", desc.GetFieldStr("values", "int"));

  char* copy = nullptr;
  // CopyRecord allocates the array and hands it to the caller, who releases it with delete[].
  ASSERT_TRUE(desc.CopyRecord(&copy, "values"));
  std::int32_t out = 0;
  desc.CopyFieldOut(copy, &out, desc.GetFieldId("values", "int"));
  delete[] copy;
  EXPECT_EQ(1234, out);

  EXPECT_TRUE(desc.ClearRec("VALUES"));
  EXPECT_EQ("0", desc.GetFieldStr("values", "int"));
  EXPECT_FALSE(desc.ClearRec("nope"));
  EXPECT_FALSE(desc.SetRecord(image.data(), "nope"));
  EXPECT_FALSE(desc.CopyRecord(&copy, "nope"));
}

TEST(DbDescTest, FieldOutsideItsRecordIsRefused) {
  // A damaged dictionary: the field claims more bytes than its record has.
  std::string image = DictImage().Record("T").Field("A", 'l', 4).Field("B", 'c', 4).Build();
  // B's entry starts after the header (22), the single record entry (12) and A's field entry (20),
  // at byte 54. The number at its byte 2 becomes 400 in a record of 4 + 4 = 8 bytes.
  const std::size_t fieldB = 22 + 12 + 20;
  DictImage::SetInt16(image, fieldB + 2, 400);
  DbDesc desc;
  // The image is still accepted; the bounds are checked when the field is used. That is why A
  // stays readable at the end.
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "T", 1, nullptr);
  StrVector args;
  EXPECT_EQ(10070, ErrorOf([&] { desc.GetFieldStr("t", "b"); }, &args));
  EXPECT_EQ(StrVector() << "T" << "B", args);
  EXPECT_EQ(10070, ErrorOf([&] { desc.SetFieldStr("x", "t", "b"); }));
  EXPECT_EQ("0", desc.GetFieldStr("t", "a"));
}

TEST(DbDescTest, Options) {
  DbDesc desc = Shop();
  desc.AddOption("first", RecOptUniqueKey);
  desc.RemoveOption("first", RecOptClearOnMiss);
  EXPECT_EQ(KvSet().Add(RecOptUniqueKey), desc.GetOptions("FIRST"));
  // Setting replaces the options the record type began with: {1, 2} without 1 and with 3 leaves
  // {2, 3}.
  desc.SetOptions("second", KvSet().Add(1).Add(2));
  desc.RemoveOptions("second", KvSet().Add(1));
  desc.AddOptions("second", KvSet().Add(3));
  EXPECT_EQ(KvSet().Add(2).Add(3), desc.GetOptions("second"));

  // The calls ending in All reach each record type, so VALUES, not touched before, goes from its
  // initial option to {9}.
  desc.AddOptionAll(9);
  desc.RemoveOptionAll(RecOptClearOnMiss);
  EXPECT_EQ(KvSet().Add(9), desc.GetOptions("values"));
  desc.SetOptionsAll(KvSet().Add(4));
  desc.AddOptionsAll(KvSet().Add(6));
  desc.RemoveOptionsAll(KvSet().Add(4));
  EXPECT_EQ(KvSet().Add(6), desc.GetOptions("first"));

  for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
           [&] { desc.AddOption("nope", 1); }, [&] { desc.GetOptions("nope"); },
           [&] { desc.SetOptions("nope", KvSet()); }}) {
    // An unknown record type surfaces here as a KvMapExcept with code 8. ADD_FAILURE does not
    // leave the test, so the remaining calls are still tried.
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (KvMapExcept& e) {
      EXPECT_EQ(8, e.GetCode());
    }
  }
}

}  // namespace
