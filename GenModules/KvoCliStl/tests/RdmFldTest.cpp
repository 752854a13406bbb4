// The field object: typed reads and writes over a record buffer, detached
// fields, display widths and comparisons by the field's type letter.

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>

#include "DbDesc.h"
#include "DictImage.h"
#include "RecordFixture.h"
#include "kvoclistl/rdmfld.h"

namespace {

// Checks RdmFld objects against a description built in memory from a dictionary image whose one
// table, T, has fields of several type letters and lengths. A test writes through a field and
// reads the text back from the description, or the other way round, so both sides must meet in the
// same record buffer. Detached fields are the exception and keep their value to themselves.
// Refusals go through ErrorOf, which gives the error code and the arguments to compare. The
// fixture builds a new description for each test, so a value written in one test does not reach
// the next.
DbDesc TypesDesc() {
  const std::string image = DictImage()
                                .Record("T")
                                .Field("L", 'l', 4)
                                .Field("UL", 'l', 4, 'n', kDbdUnsignedFlag)
                                .Field("CH", 'c', 1)
                                .Field("TEXT", 'c', 10)
                                .Field("S", 's', 2)
                                .Field("US", 's', 2, 'n', kDbdUnsignedFlag)
                                .Field("I", 'i', 4)
                                .Field("F", 'F', 8)
                                .Field("FL", 'f', 4)
                                .Field("D", 'd', 4)
                                .Field("UC", 'c', 4, 'n', kDbdUnsignedFlag)
                                .Field("G", 'g', 0)
                                .Build();
  DbDesc desc;
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "types", 3, nullptr);
  return desc;
}

class RdmFldTest : public ::testing::Test {
 protected:
  RdmFldTest() : desc(TypesDesc()) {}
  // Each call makes a new field object, so two calls in a row share nothing but the record buffer
  // of the description. A value read through a second call has therefore really been stored.
  RdmFld Bound(const char* field) { return RdmFld(&desc, "T", field, false); }
  DbDesc desc;
};

TEST_F(RdmFldTest, BoundFieldReadsAndWritesTheRecordBuffer) {
  desc.SetFieldStr("-5", "T", "L");
  RdmFld l = Bound("L");
  EXPECT_EQ(-5, l.AsLong());
  EXPECT_EQ("-5", l.AsString());
  l.SetLong(7);
  EXPECT_EQ("7", desc.GetFieldStr("T", "L"));
  EXPECT_STREQ("7", l.AsCStr());
  desc.SetFieldStr("8", "T", "L");  // every read refreshes from the buffer
  EXPECT_EQ(8, l.AsInt());

  // The declared lengths of T add up to 47 bytes, so 64 zero bytes leave room for the whole
  // record.
  char image[64] = {};
  desc.SetRecord(image, "T");
  const unsigned int big = 3000000000u;
  char* buffer = nullptr;
  // The copy is allocated for the caller, who frees it with delete[]. It can be freed right after
  // SetRecord because the later reads no longer depend on it.
  desc.CopyRecord(&buffer, "T");
  desc.CopyFieldIn(buffer, &big, "T", "UL");
  desc.SetRecord(buffer, "T");
  delete[] buffer;
  desc.SetFieldStr("-5", "T", "L");
  EXPECT_EQ(3000000000UL, Bound("UL").AsULong());
  // The same four bytes read as signed: 3000000000 - 4294967296 = -1294967296.
  EXPECT_EQ(static_cast<long>(-1294967296), Bound("UL").AsLong());

  desc.SetFieldStr("A", "T", "CH");
  // A one-character field read as a number gives its character code, not a parsed digit.
  EXPECT_EQ(65, Bound("CH").AsLong());
  EXPECT_EQ('A', Bound("CH").AsChar());
  EXPECT_EQ(65.0, Bound("CH").AsDouble());

  desc.SetFieldStr("123456789", "T", "TEXT");
  // A longer text field refuses to be read as a number even when it holds nothing but digits.
  EXPECT_EQ(2006, ErrorOf([&] { Bound("TEXT").AsLong(); }));
  EXPECT_EQ("123456789", Bound("TEXT").AsString());
  EXPECT_EQ('1', Bound("TEXT").AsChar());

  Bound("S").SetShort(-2);
  // The two bytes of -2 read without a sign give 65536 - 2 = 65534.
  EXPECT_EQ(static_cast<unsigned short>(65534), Bound("S").AsUShort());
  Bound("F").SetDouble(2.5);
  EXPECT_EQ("2.5", desc.GetFieldStr("T", "F"));
  EXPECT_EQ(2, Bound("F").AsInt());  // the text read as a decimal integer
  Bound("FL").SetFloat(0.5f);
  EXPECT_EQ(0.5f, Bound("FL").AsFloat());
}

TEST_F(RdmFldTest, RefusedTypesAndFailedWrites) {
  StrVector args;
  EXPECT_EQ(2006, ErrorOf([&] { Bound("G").AsString(); }, &args));
  EXPECT_EQ(StrVector() << "T"
                        << "G",
            args);
  // An unknown field is refused by the constructor itself, so no half-bound field object can come
  // out of it.
  EXPECT_EQ(2003, ErrorOf([&] { RdmFld(&desc, "T", "NOPE", false); }, &args));
  EXPECT_EQ(StrVector() << "T"
                        << "NOPE",
            args);
  EXPECT_EQ(2003, ErrorOf([&] { RdmFld(&desc, "NOPE", "L", false); }));

  RdmFld text = Bound("TEXT");
  text.SetString("short");
  // The text has 13 characters and the field a length of 10. The refused write must leave the
  // cached text alone as well as the buffer, which the read after SetDetached shows.
  EXPECT_EQ(2040, ErrorOf([&] { text.SetString("much too long"); }));
  text.SetDetached();
  EXPECT_EQ("short", text.AsString());  // the cached text stays as it was
}

// A value that becomes infinite in the field's type is refused with 2040
// (table and field) and the record buffer keeps what it held, so no record
// is sent that cannot be read back; the largest values that fit are stored.
struct FloatWrite {
  const char* what;
  const char* field;
  // Takes the field by reference, so the loop can make the field outside ErrorOf and only the
  // write is expected to throw.
  std::function<void(RdmFld&)> write;
};

TEST_F(RdmFldTest, FloatingPointValuesBeyondTheFieldsRangeAreRefused) {
  // Each row passes the limit of its own type: 1e39 fits a double but not a float, whose maximum
  // is about 3.4e38, and 1e400 fits neither. DBL_MAX, 1.7976931348623157e308, becomes
  // 1.79769313486232e308 with 15 digits, which is rounded up and so overflows when read back.
  const FloatWrite refused[] = {
      {"DBL_MAX through its 15-digit text", "F", [](RdmFld& f) { f.SetDouble(DBL_MAX); }},
      {"-DBL_MAX", "F", [](RdmFld& f) { f.SetDouble(-DBL_MAX); }},
      {"1e400", "F", [](RdmFld& f) { f.SetString("1e400"); }},
      {"-1e400", "F", [](RdmFld& f) { f.SetString("-1e400"); }},
      {"1e39 on FLOAT", "FL", [](RdmFld& f) { f.SetString("1e39"); }},
      {"-1e39 on FLOAT", "FL", [](RdmFld& f) { f.SetString("-1e39"); }},
      {"DBL_MAX on FLOAT", "FL", [](RdmFld& f) { f.SetDouble(DBL_MAX); }},
  };
  // These two values must be stored before the loop, since each refused row is checked against
  // them.
  Bound("F").SetDouble(2.5);
  Bound("FL").SetFloat(0.5f);
  for (const FloatWrite& c : refused) {
    RdmFld field = Bound(c.field);
    StrVector args;
    EXPECT_EQ(2040, ErrorOf([&] { c.write(field); }, &args)) << c.what;
    EXPECT_EQ(StrVector() << "T" << c.field, args) << c.what;
    // The names are compared as std::string because c.field is a plain pointer, for which == would
    // compare addresses.
    EXPECT_EQ(std::string(c.field) == "F" ? "2.5" : "0.5", desc.GetFieldStr("T", c.field))
        << c.what;
  }

  Bound("FL").SetFloat(FLT_MAX);  // its 15-digit text lies above FLT_MAX but rounds to it
  EXPECT_EQ(FLT_MAX, Bound("FL").AsFloat());
  Bound("FL").SetFloat(-FLT_MAX);
  EXPECT_EQ(-FLT_MAX, Bound("FL").AsFloat());
  Bound("F").SetString("1e308");
  EXPECT_EQ(1e308, Bound("F").AsDouble());
  // Given as text, the largest magnitude of a double is accepted, while SetDouble(-DBL_MAX) above
  // is refused because of its rounded text.
  Bound("F").SetString("-1.7976931348623157e308");
  // Reading back gives 15 significant digits and no exponent: 15 digits and 294 zeros make the 309
  // digits of a number around 1e308.
  EXPECT_EQ("-179769313486232" + std::string(294, '0'), desc.GetFieldStr("T", "F"));
  Bound("F").SetString("1e-400");  // too small a magnitude is 0, as before
  EXPECT_EQ("0", desc.GetFieldStr("T", "F"));
}

// SetRaw gets an untyped pointer and takes the type from the field, so the variable behind it must
// match the type letter: int for 'i', short for 's', double for 'F', characters for 'c'.
TEST_F(RdmFldTest, SetRawByTypeLetter) {
  const int i = -12;
  Bound("I").SetRaw(&i);
  EXPECT_EQ("-12", desc.GetFieldStr("T", "I"));
  const short s = -3;
  Bound("S").SetRaw(&s);
  EXPECT_EQ(-3, Bound("S").AsShort());
  const double d = 0.25;
  Bound("F").SetRaw(&d);
  EXPECT_EQ("0.25", desc.GetFieldStr("T", "F"));
  Bound("TEXT").SetRaw("raw");
  EXPECT_EQ("raw", desc.GetFieldStr("T", "TEXT"));
  // Raw text bytes without a NUL are read no further than the field's length.
  const char unterminated[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // Ten characters do not fit a text field of length 10; with its terminating NUL it holds nine at
  // most.
  EXPECT_EQ(2040, ErrorOf([&] { Bound("TEXT").SetRaw(unterminated); }));
  EXPECT_EQ("raw", desc.GetFieldStr("T", "TEXT"));
  Bound("CH").SetRaw("Q");
  EXPECT_EQ("Q", desc.GetFieldStr("T", "CH"));
  // An unsigned character array and a 'g' field have no raw form and are refused by their type,
  // whatever the bytes are.
  EXPECT_EQ(2006, ErrorOf([&] { Bound("UC").SetRaw("x"); }));
  EXPECT_EQ(2006, ErrorOf([&] { Bound("G").SetRaw("x"); }));
}

TEST_F(RdmFldTest, DetachedFieldKeepsItsValueToItself) {
  RdmFld f = Bound("I");
  f.SetDetached();
  f.SetInt(3);
  EXPECT_EQ("0", desc.GetFieldStr("T", "I"));
  EXPECT_EQ(3, f.AsInt());
  EXPECT_TRUE(f.IsDetached());
  EXPECT_STREQ("", f.GetDbName());
  StrVector args;
  // Update needs a record buffer behind the field, so a detached field refuses it and names its
  // table and field.
  EXPECT_EQ(2010, ErrorOf([&] { f.Update(); }, &args));
  EXPECT_EQ(StrVector() << "T"
                        << "I",
            args);

  RdmFld bound = Bound("I");
  // The description was initialised as "types"; the name comes back in upper case.
  EXPECT_STREQ("TYPES", bound.GetDbName());
  EXPECT_EQ("TYPES.T.I", bound.GetFullName());
  EXPECT_EQ(6, bound.GetFieldId());

  RdmFld c;
  c.SetChar('\0');
  EXPECT_EQ("", c.AsString());
  EXPECT_FALSE(c.HasNoCurrentRecord());
}

TEST_F(RdmFldTest, TypedDetachedConstructor) {
  // Numeric types ignore the requested length and take their own, so 'd' with 9 becomes 4. Only
  // 'c' uses the length given, and it refuses 0 and 0x10000 (65536).
  const struct {
    char type;
    int length;
    bool isUnsigned;
    int code;  // 0: made
    int madeLength;
  } cases[] = {
      {'F', 0, false, 0, 8},    {'d', 9, false, 0, 4},    {'f', 0, false, 0, 4},
      {'i', 0, false, 0, 4},    {'l', 1, false, 0, 4},    {'s', 9, true, 0, 2},
      {'c', 12, false, 0, 12},  {'c', 0, false, 2006, 0}, {'c', 0x10000, false, 2006, 0},
      {'x', 4, false, 2006, 0}, {'g', 4, false, 2006, 0},
  };
  for (const auto& c : cases) {
    StrVector args;
    int length = -1;
    int flags = -1;
    const int code = ErrorOf(
        [&] {
          RdmFld f("TAB", "FLD", c.type, c.length, c.isUnsigned);
          DbdFieldEntry entry;
          f.GetFieldEntry(entry);
          length = entry.length;
          flags = entry.flags;
          EXPECT_EQ(-1, f.GetFieldId());
          EXPECT_TRUE(f.IsDetached());
        },
        &args);
    EXPECT_EQ(c.code, code) << c.type << c.length;
    if (c.code == 0) {
      EXPECT_EQ(c.madeLength, length) << c.type;
      EXPECT_EQ(c.isUnsigned ? 4 : 0, flags) << c.type;
    } else {
      EXPECT_EQ(StrVector() << "TAB"
                            << "FLD",
                args)
          << c.type;
    }
  }
}

TEST_F(RdmFldTest, DisplayWidthAndDecimalsWithoutCatalogInformation) {
  // A text field shows one character less than its length, 9 of 10 for TEXT, while the unsigned UC
  // shows its full 4. The 'd' field has no width and answers 0.
  const struct {
    const char* field;
    int width;
  } cases[] = {{"F", 15}, {"TEXT", 9}, {"UC", 4}, {"CH", 1}, {"FL", 6},
               {"I", 12}, {"L", 12},   {"S", 7},  {"D", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.width, Bound(c.field).GetDisplayWidth()) << c.field;
    EXPECT_EQ(0, Bound(c.field).GetDecimals()) << c.field;
  }
  EXPECT_EQ(10, Bound("TEXT").GetSize());
}

TEST_F(RdmFldTest, ComparisonsFollowThisFieldsType) {
  desc.SetFieldStr("abc", "T", "TEXT");
  EXPECT_TRUE(Bound("TEXT") == std::string("ABC"));
  EXPECT_FALSE(Bound("TEXT") != std::string("ABC"));
  EXPECT_TRUE(Bound("TEXT") != std::string("abd"));

  desc.SetFieldStr("x", "T", "CH");
  // A single character is compared exactly, unlike the longer text above, where case does not
  // count.
  EXPECT_TRUE(Bound("CH") == 'x');
  EXPECT_FALSE(Bound("CH") == 'X');

  // A signed 's' field holding -1 and an unsigned one holding 65535 are both
  // read as this field's type.
  desc.SetFieldStr("-1", "T", "S");
  desc.SetFieldStr("65535", "T", "US");
  EXPECT_TRUE(Bound("S") == Bound("US"));
  EXPECT_TRUE(Bound("US") > Bound("L"));  // unsigned: 65535 > 0
  EXPECT_TRUE(Bound("S") < Bound("L"));   // signed: -1 < 0

  desc.SetFieldStr("10", "T", "I");
  desc.SetFieldStr("9", "T", "L");
  // Compared as numbers, 10 is above 9; compared as text, "10" would sort before "9".
  EXPECT_TRUE(Bound("I") > Bound("L"));
  EXPECT_TRUE(Bound("L") < Bound("I"));

  StrVector args;
  EXPECT_EQ(2006, ErrorOf([&] { (void)(Bound("D") == Bound("D")); }, &args));
  EXPECT_EQ(StrVector() << "T"
                        << "D",
            args);
  // The comparisons name the public header as the place that threw; the
  // getters their own module.
  const auto thrownFrom = [](const std::function<void()>& call) {
    // Gives an empty string when nothing is thrown, so a comparison that wrongly succeeds fails
    // the check instead of passing unnoticed.
    try {
      call();
    } catch (const DbDescError& e) {
      return e.GetLocation().GetFile();
    }
    return std::string();
  };
  EXPECT_EQ("Common/Include/kvoclistl/rdmfld",
            thrownFrom([&] { (void)(Bound("D") < Bound("D")); }));
  EXPECT_EQ("GenModules/KvoCliStl/RdmFld", thrownFrom([&] { (void)Bound("TEXT").AsLong(); }));
  // The other side's own refusals count too.
  EXPECT_EQ(2006, ErrorOf([&] { (void)(Bound("L") == Bound("TEXT")); }));

  const RdmFld held = Bound("I");  // comparisons work on fields held as const
  EXPECT_TRUE(held == std::string("10"));
}

TEST_F(RdmFldTest, CopiesAndAssignments) {
  RdmFld a = Bound("I");
  a.SetInt(4);
  EXPECT_TRUE(a == std::string("4"));  // makes the scratch field
  // The copy is taken while the source already holds its scratch field, so copying has to cope
  // with that state too.
  RdmFld b(a);
  EXPECT_EQ(4, b.AsInt());
  RdmFld c;
  c = a;
  EXPECT_EQ(a.GetFieldId(), c.GetFieldId());
  EXPECT_TRUE(c == std::string("4"));
  // Assigning through a reference makes this a self-assignment; the field must not release its own
  // value before copying it.
  RdmFld& same = c;
  c = same;
  EXPECT_EQ(4, c.AsInt());
}

}  // namespace
