// The error model: argument filling, code ranges, criticality and the text
// lookup with its fall-backs, against the program's own string table.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "KvoExceptBase.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "KvoUtilsTemplate.h"
#include "StrVector.h"

namespace {

// A class of another module: its own range 700-749 from id 20700.
class RangedExcept : public KvoExceptBaseArg {
 public:
  explicit RangedExcept(int code) : KvoExceptBaseArg(code, StrVector()) {}
  // A code maps to its id by its offset in the range, so 749 gives 20700 + (749 - 700) = 20749.
  std::pair<int, int> GetCodeRange() const override { return {700, 749}; }
  unsigned short GetResourceBase() const override { return 20700; }
};

class AlwaysCritical : public KvoExceptBase {
 public:
  explicit AlwaysCritical(int code) : KvoExceptBase(code) {}
  bool IsAlwaysCritical() const override { return true; }
};

StrVector Args(std::initializer_list<const char*> items) {
  StrVector args;
  for (const char* item : items) args << item;
  return args;
}

// Builds arg1 up to the given count, which allows a case with a two-digit placeholder such as %12.
StrVector Numbered(int count) {
  StrVector args;
  for (int i = 1; i <= count; ++i) args << ("arg" + std::to_string(i));
  return args;
}

struct FillCase {
  const char* text;
  StrVector args;
  const char* filled;     // FillTemplate
  const char* formatted;  // FormatText
};

// FillTemplate replaces %1, %2 and so on by position, turns %% into % and leaves %s alone. A
// number without a matching argument loses its percent sign, so %3 with two arguments gives 3,
// while %0 and %x stay whole. FormatText also hands the unused arguments to the %s places in order
// and lists the remainder in brackets on a new line: "%1 / %s / %s" with a, b, c, d gives "a / b /
// c" and then "(d)". Without arguments it returns the text untouched, even its %%.
TEST(KvoExceptBaseArg, FillsArgumentsIntoTexts) {
  const FillCase cases[] = {
      {"100%% done", Args({"x"}), "100% done", "100% done\r\n (x)"},
      {"100%% done", StrVector(), "100% done", "100%% done"},
      {"%0 and %x", Args({"a"}), "%0 and %x", "%0 and %x\r\n (a)"},
      {"%3", Args({"a", "b"}), "3", "3\r\n (a, b)"},
      {"%12", Numbered(12), "arg12",
       "arg12\r\n (arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9, "
       "arg10, arg11)"},
      {"abc%", Args({"a"}), "abc%", "abc%\r\n (a)"},
      {"%1 / %s / %s", Args({"a", "b", "c", "d"}), "a / %s / %s",
       "a / b / c\r\n (d)"},
      {"%1 / %s / %s", StrVector(), "1 / %s / %s", "%1 / %s / %s"},
      {"%2-%1 %2", Args({"a", "b"}), "b-a b", "b-a b"},
      {"%s and %s", Args({"a", "b"}), "%s and %s", "a and b"},
      {"%1%", Args({"a"}), "a%", "a%"},
      {"%99999999999999999999", Args({"a"}), "99999999999999999999",
       "99999999999999999999\r\n (a)"},
      {"", Args({"a"}), "", "\r\n (a)"},
      // "%s" is filled only where the text itself has one, never inside an
      // inserted argument, nor where an argument's '%' meets a text's 's'.
      {"file %1: %s", Args({"C:\\a%sb.txt", "locked"}),
       "file C:\\a%sb.txt: %s", "file C:\\a%sb.txt: locked"},
      {"%s %s", Args({"%s", "b"}), "%s %s", "%s b"},
      {"%1s and %s", Args({"50%", "x"}), "50%s and %s", "50%s and x"},
      {"%%s %s", Args({"a", "b"}), "%s %s", "a b"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.filled, KvoUtils::FillTemplate(c.text, c.args));
    // The last case shows that the %s in "%%s" counts as a place to fill here, and it takes the
    // first unused argument.
    EXPECT_EQ(c.formatted, KvoExceptBaseArg(1, c.args).FormatText(c.text));
  }
}

TEST(KvoExceptBaseArg, FillTemplateReportsUnusedArgumentsInOrder) {
  // The old content has to disappear, because the result replaces the vector instead of being
  // appended. In the first call %2 and %4 take b and d, which leaves a, c and e.
  StrVector leftover("stale");
  KvoUtils::FillTemplate("%2 %4", Args({"a", "b", "c", "d", "e"}), &leftover);
  EXPECT_EQ(Args({"a", "c", "e"}), leftover);
  KvoUtils::FillTemplate("none", Args({"a", "b"}), &leftover);
  EXPECT_EQ(Args({"a", "b"}), leftover);
}

TEST(KvoExceptBase, MessageOnlyException) {
  const KvoExceptBase e("Cannot create connection!");
  EXPECT_STREQ("Cannot create connection!", e.what());
  // An exception built from a text alone has no code of its own and reports -1.
  EXPECT_EQ(-1, e.GetCode());
  const KvoExceptBaseArg withArgs("%1 is missing", Args({"SYSDB"}));
  EXPECT_STREQ("SYSDB is missing", withArgs.what());
}

struct RangeCase {
  int code;
  bool ranged;  // a RangedExcept instead of the base class
  unsigned short resourceId;
  // True for codes outside 250 to 499, even where the class's own range contains them.
  bool outsideCommon;
  bool critical;
};

// The base class maps codes 0 to 249 to ids from 20000, and both classes share the common range
// 250 to 499 with ids from 20250. A code in neither range gets id 0 and counts as critical.
// RangedExcept replaces the lower range with 700 to 749, so its code 5 has id 0, while code 5 of
// the base class has 20005 and is not critical.
TEST(KvoExceptBase, CodeRangesAndCriticality) {
  const RangeCase cases[] = {
      {0, false, 20000, true, false},   {1, false, 20001, true, true},
      {2, false, 20002, true, true},    {3, false, 20003, true, true},
      {4, false, 20004, true, true},    {5, false, 20005, true, false},
      {8, false, 20008, true, true},    {9, false, 20009, true, true},
      {17, false, 20017, true, false},  {249, false, 20249, true, false},
      {250, false, 20250, false, false}, {300, false, 20300, false, false},
      {499, false, 20499, false, false}, {500, false, 0, true, true},
      {600, false, 0, true, true},      {-1, false, 0, true, true},
      {260, true, 20260, false, false}, {700, true, 20700, true, false},
      {749, true, 20749, true, false},  {5, true, 0, true, true},
      {750, true, 0, true, true},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.code);
    const RangedExcept ranged(c.code);
    const KvoExceptBaseArg plain(c.code, StrVector());
    // The reference binds to one of the two objects without copying it, so the virtual overrides
    // of RangedExcept still decide the result.
    const KvoExceptBase& e =
        c.ranged ? static_cast<const KvoExceptBase&>(ranged) : plain;
    EXPECT_EQ(c.resourceId, e.GetResourceId());
    EXPECT_EQ(c.outsideCommon, e.IsOutsideCommonRange());
    EXPECT_EQ(c.critical, e.IsCritical());
  }
  // Code 5 is not critical for the base class in the table above, nor is 260 in the common range,
  // so the true result comes from the override.
  EXPECT_TRUE(AlwaysCritical(5).IsCritical());
  EXPECT_TRUE(AlwaysCritical(260).IsCritical());
}

TEST(KvoExceptBase, TextsComeFromTheStringTable) {
  EXPECT_STREQ("Nincs hiba!", KvoExceptBase(0).what());
  EXPECT_STREQ("Az adat nem tal\xE1lhat\xF3!", KvoExceptBase(17).what());
  // The literal is split after \xE1 because the following c is a hexadecimal digit and would
  // otherwise become part of the escape.
  EXPECT_STREQ("Inicializ\xE1" "ci\xF3 megszakadt", KvoExceptBase(250).what());
  // Outside both ranges: the unknown-error text, not a missing one.
  EXPECT_STREQ("Ismeretlen hiba!", KvoExceptBase(600).what());
  // A class's own range reads from its own base, the common range from 20250.
  EXPECT_STREQ("Inicializ\xE1" "ci\xF3 megszakadt", RangedExcept(250).what());
  // Code 17 has a text in the base class, but RangedExcept's own range takes the place of 0 to
  // 249, so the code is unknown here.
  EXPECT_STREQ("Ismeretlen hiba!", RangedExcept(17).what());
  const KvoExceptBaseArg filled(20, Args({"prog", "-x", "5"}));
  EXPECT_STREQ("A 'prog -x' futtat\xE1sa sor\xE1n hiba l\xE9pett fel! "
               "Hibk\xF3" "d: 5",
               filled.what());
}

TEST(KvoExceptBase, MissingTextFallsBackToTextMissing) {
  const char kTextMissing[] =
      "A %1 azonos\xEDt\xF3j\xFA hibasz\xF6veg hi\xE1nyzik!\r\n"
      "  (Hibakezel\xF5: %2 Hiba helye: %3)";
  // 20300 lies in no block of the table; 20249 in an existing block of 16.
  EXPECT_STREQ(kTextMissing, KvoExceptBase(300).what());
  // String tables are stored in blocks of 16 ids. Id 20249 falls into the block 20240 to 20255,
  // which exists because 20250 has a text, so the lookup finds the block but an empty entry. That
  // has to count as missing too.
  EXPECT_STREQ(kTextMissing, KvoExceptBase(249).what());
  // With arguments, the placeholders of the fall-back text are filled.
  const KvoExceptBaseArg e(300, Args({"20300", "X", "Y"}));
  EXPECT_STREQ("A 20300 azonos\xEDt\xF3j\xFA hibasz\xF6veg hi\xE1nyzik!\r\n"
               "  (Hibakezel\xF5: X Hiba helye: Y)",
               e.what());
}

TEST(KvoExceptBase, ResolvedTextIsKeptAndCopied) {
  const KvoExceptBaseArg original(13, KvoExceptLocation("f", "NULL", 3),
                                  Args({"x"}));
  // The text is resolved before the copy is made, so the copy is taken from an object that has
  // already answered what().
  const std::string first = original.what();
  EXPECT_EQ("\xC9rv\xE9nytelen param\xE9ter!\r\n (x)", first);
  KvoExceptBaseArg copy(original);
  EXPECT_EQ(first, copy.what());
  EXPECT_EQ(13, copy.GetCode());
  EXPECT_EQ("f", copy.GetLocation().GetFile());
  // The arguments change after what() has been called on the copy. Its next text must include y,
  // so a text kept from the earlier call may not be reused, and the original must not share its
  // arguments with the copy.
  copy.GetArgs() << "y";
  EXPECT_STREQ("\xC9rv\xE9nytelen param\xE9ter!\r\n (x, y)", copy.what());
  EXPECT_EQ(first, original.what());
}

TEST(KvoExceptBase, CaughtAsTheBaseByReference) {
  try {
    throw KvoExceptBaseArg(8, KvoExceptLocation("m", "NULL", 1), Args({"T"}));
  } catch (const KvoExceptBase& e) {
    EXPECT_EQ(8, e.GetCode());
    // The handler sees the full text with the argument, because catching by reference keeps the
    // derived object. Catching by value would slice it down to the base.
    EXPECT_STREQ("Hi\xE1nyz\xF3 objektum!\r\n (T)", e.what());
    return;
  }
  FAIL() << "not caught";
}

TEST(KvoExceptBase, FormatsTheLocationWithLabels) {
  const KvoExceptLocation where("GenModules/KvoUtils/KvoWinUtils", "NULL",
                                42);
  const KvoExceptBase e(5, where);
  EXPECT_EQ("Modul: GenModules/KvoUtils/KvoWinUtils, Elj\xE1r\xE1s: NULL, "
            "Sor: 42",
            e.FormatLocation(false));
  EXPECT_EQ("Modul:      GenModules/KvoUtils/KvoWinUtils\r\n"
            "Elj\xE1r\xE1s:    NULL\r\n"
            "Sor:        42",
            e.FormatLocation(true));
  // A custom format receives label and value in turn for file, function and line. The labels bring
  // their own colon, hence "Modul:=", and the line number is an integer that needs %d.
  EXPECT_EQ("Modul:=GenModules/KvoUtils/KvoWinUtils;Elj\xE1r\xE1s:=NULL;Sor:=42",
            e.FormatLocation("%s=%s;%s=%s;%s=%d"));
  // An exception without a location gives an empty string, not labels without values.
  EXPECT_EQ("", KvoExceptBase(5).FormatLocation(true));
  KvoExceptLocation copy;
  e.GetLocation(copy);
  EXPECT_EQ(42, copy.GetLine());
  EXPECT_EQ("NULL", copy.GetFunction());
}

TEST(KvoExceptBase, LongLocationsAreNotCut) {
  const std::string file(600, 'p');
  const KvoExceptBase e(5, KvoExceptLocation(file.c_str(), "NULL", 7));
  EXPECT_EQ("Modul: " + file + ", Elj\xE1r\xE1s: NULL, Sor: 7",
            e.FormatLocation(false));
}

}  // namespace
