/*
 * Pins the edge cases of the text helpers: range checks, character classes, splitting, comparing,
 * searching, trimming, replacing, tabs and wildcards. Most tests run a table of inputs and
 * expected results through one function. Raised turns an expected KvoExceptBaseArg into a value
 * whose code and arguments can be compared, and Items turns a StrVector into a comparable vector.
 * Bytes above 0x7F are Windows-1250 letters, which have a class, a case and a collating place only
 * when the Hungarian locale is passed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "KvoExceptBaseArg.h"
#include "KvoUtilsText.h"
#include "StrVector.h"
#include "TestLocales.h"

namespace {

const std::string::size_type npos = std::string::npos;

// The copy into a standard vector lets EXPECT_EQ compare whole lists and print both on a mismatch.
std::vector<std::string> Items(const StrVector& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// Runs a call that must raise KvoExceptBaseArg and answers the exception.
KvoExceptBaseArg Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const KvoExceptBaseArg& e) {
    return e;
  }
  // Reached only when the call returns normally; exceptions of other types pass through to the
  // test framework. The failure is not fatal, so the function must still return something. Its
  // code -2 matches none of the codes expected here, so the caller's comparison fails as well.
  ADD_FAILURE() << "no KvoExceptBaseArg was raised";
  return KvoExceptBaseArg(-2, StrVector());
}

// Position checks.

TEST(TextRangeCheck, PositionBeyondEndRaisesCode10WithTextAndSizes) {
  std::string::size_type len = 1;
  const KvoExceptBaseArg e =
      Raised([&] { KvoUtils::CheckRange("abc", 4, len); });
  EXPECT_EQ(10, e.GetCode());
  // The arguments come in the order text, label, position, size, with the numbers as decimal text.
  EXPECT_EQ((std::vector<std::string>{"abc", "\r\npos, size: ", "4", "3"}),
            Items(e.GetArgs()));
  EXPECT_TRUE(e.GetLocation().GetFile().empty());
}

TEST(TextRangeCheck, NposAsPositionIsReportedAsItsUnsignedValue) {
  std::string::size_type len = 0;
  const KvoExceptBaseArg e =
      Raised([&] { KvoUtils::CheckRange("", npos, len); });
  // 4294967295 is 2^32 - 1, the value of npos where size_type has 32 bits.
  EXPECT_EQ(
      (std::vector<std::string>{"", "\r\npos, size: ", "4294967295", "0"}),
      Items(e.GetArgs()));
}

TEST(TextRangeCheck, LengthIsClippedToTheRest) {
  // A position equal to the size is valid and leaves a length of 0. From position 1 of "abc" two
  // characters remain, so 100 is clipped to 2 while 1 stays 1.
  struct Case {
    std::string::size_type pos, len, clipped;
  } cases[] = {{3, npos, 0}, {3, 5, 0}, {0, npos, 3}, {1, 1, 1}, {1, 100, 2}};
  for (const Case& c : cases) {
    std::string::size_type len = c.len;
    KvoUtils::CheckRange("abc", c.pos, len);
    EXPECT_EQ(c.clipped, len) << "pos " << c.pos << " len " << c.len;
  }
}

TEST(TextRangeCheck, BackwardTakesNposAsEndAndClipsLengthToPosition) {
  // A backward range ends at the position and reaches to the left, so the length is limited by the
  // position itself: at position 2 a length of 5 becomes 2. Position npos is replaced by the size
  // 3, but any other position beyond the end is refused, as the 4 below shows.
  struct Case {
    std::string::size_type pos, len, wantPos, wantLen;
  } cases[] = {{npos, npos, 3, 3},
               {2, npos, 2, 2},
               {2, 5, 2, 2},
               {3, 1, 3, 1},
               {0, 1, 0, 0}};
  for (const Case& c : cases) {
    std::string::size_type pos = c.pos, len = c.len;
    KvoUtils::CheckRangeBackward("abc", pos, len);
    EXPECT_EQ(c.wantPos, pos);
    EXPECT_EQ(c.wantLen, len);
  }
  std::string::size_type pos = 4, len = 0;
  EXPECT_EQ(10, Raised([&] {
                  KvoUtils::CheckRangeBackward("abc", pos, len);
                }).GetCode());
}

TEST(TextRangeCheck, EveryRangeFunctionChecksItsPosition) {
  // With three characters, 3 is still a valid position, the end, and 4 is the first one refused.
  const std::string text = "abc";
  const std::vector<std::function<void()>> calls = {
      [&] { KvoUtils::IsDigits(text, 4); },
      [&] { KvoUtils::FindClass(text, std::ctype_base::alpha, 4); },
      [&] { KvoUtils::FindWord(text, "a", 4); },
      [&] { KvoUtils::RFindWord(text, "a", 4); },
      [&] { KvoUtils::Find(text, "a", 4); },
      [&] { KvoUtils::RFind(text, "a", 4); },
      [&] { KvoUtils::ReplaceAll(text, "a", "b", 4); },
  };
  for (const auto& call : calls) EXPECT_EQ(10, Raised(call).GetCode());
}

// A pointer n characters away from p, also outside p's object.
const char* Shifted(const char* p, std::intptr_t n) {
  // The sum is done on integers because pointer arithmetic that leaves the object is undefined
  // behaviour, even if the result is never read.
  return reinterpret_cast<const char*>(reinterpret_cast<std::intptr_t>(p) + n);
}

TEST(TextRangeCheck, IteratorChecksRunInOrder) {
  const std::string text = "abcd";
  const char* b = text.data();
  const char* e = text.data() + text.size();
  // The first two rows break two rules at once, since their end also lies before their start. The
  // expected text therefore shows which check comes first: the start is tested against both bounds
  // before the end is compared with it. Only a start before the beginning gives code 11; the
  // others give 10.
  struct Case {
    const char* start;
    const char* end;
    int code;
    const char* what;
  } cases[] = {
      {Shifted(b, -1), Shifted(b, -2), 11, "startIt < target.begin()"},
      {Shifted(e, 1), e, 10, "startIt > target.end()"},
      {b, Shifted(e, 1), 10, "endIt > target.end()"},
      {b + 2, b + 1, 10, "endIt < startIt"},
  };
  for (const Case& c : cases) {
    const KvoExceptBaseArg ex =
        Raised([&] { KvoUtils::CheckIterators(text, c.start, c.end); });
    EXPECT_EQ(c.code, ex.GetCode()) << c.what;
    EXPECT_EQ(std::vector<std::string>{c.what}, Items(ex.GetArgs()));
  }
  EXPECT_NO_THROW(KvoUtils::CheckIterators(text, b, e));
  EXPECT_NO_THROW(KvoUtils::CheckIterators(text, e, e));
}

// Character classes.

TEST(TextClasses, EmptyRangeIsNoDigitsButAnyClassOfNone) {
  // IsDigits and IsAnyClass answer an empty range in opposite ways, so one cannot simply replace
  // the other. Position 2 of "12" is the end and makes the range empty as well.
  EXPECT_FALSE(KvoUtils::IsDigits(""));
  EXPECT_FALSE(KvoUtils::IsDigits("12", 2));
  EXPECT_TRUE(KvoUtils::IsAnyClass({std::ctype_base::digit}, ""));
  EXPECT_TRUE(KvoUtils::IsDigits("x12y", 1, 2));
  EXPECT_FALSE(KvoUtils::IsDigits("x12y", 1, 3));
}

TEST(TextClasses, WithoutLocaleOnlyAsciiBelongsToClasses) {
  // "á" (0xE1) and the no-break space (0xA0) of Windows-1250.
  EXPECT_FALSE(KvoUtils::IsClass(std::ctype_base::alpha, "\xE1"));
  EXPECT_FALSE(KvoUtils::IsSpace("\xA0"));
  EXPECT_TRUE(KvoUtils::IsSpace(" \t\r\n"));
  EXPECT_TRUE(KvoUtils::IsPunct(".,;"));
  const std::locale hu = TestLocales::Hungarian();
  // The same byte 0xE1 that was no letter above is one as soon as the locale is passed.
  EXPECT_TRUE(KvoUtils::IsClass(std::ctype_base::alpha, "\xE1", 0, npos, &hu));
}

TEST(TextClasses, AnyClassAcceptsCharactersOfEitherClass) {
  // Each character needs only one of the classes: in "1.5-2" the digits fit the first, the point
  // and the hyphen the second. The letter e fits neither.
  const std::vector<unsigned short> digitOrPunct = {std::ctype_base::digit,
                                                    std::ctype_base::punct};
  EXPECT_TRUE(KvoUtils::IsAnyClass(digitOrPunct, "1.5-2"));
  EXPECT_FALSE(KvoUtils::IsAnyClass(digitOrPunct, "1.5e2"));
}

TEST(TextClasses, FindClassStopsAtRangeEndOrAnswersNposAtTextEnd) {
  // An answer at the range's end looks like a real find. In "ab12cd" both the unlimited search and
  // the one limited to 2 characters answer 2; only the run length, 2 against 0, tells them apart.
  struct Case {
    const char* text;
    std::string::size_type pos, len;
    bool inClass;
    std::string::size_type found, run;
  } cases[] = {
      {"ab12cd", 0, npos, true, 2, 2},   // first digit, two digits follow
      {"ab12cd", 2, npos, false, 4, 2},  // first non-digit behind the digits
      {"ab12cd", 0, 2, true, 2, 0},      // nothing in the range: its end
      {"abcd", 0, npos, true, npos, 0},  // nothing up to the text's end
      {"12", 0, npos, true, 0, 2},       // the run reaches the end
      {"", 0, npos, true, npos, 0},
  };
  for (const Case& c : cases) {
    // The start value 99 occurs in no row, so a call that leaves the run length unset is noticed
    // even when nothing is found.
    std::string::size_type run = 99;
    EXPECT_EQ(c.found,
              KvoUtils::FindClass(c.text, std::ctype_base::digit, c.pos, c.len,
                                  nullptr, c.inClass, &run))
        << c.text << " from " << c.pos;
    EXPECT_EQ(c.run, run) << c.text << " from " << c.pos;
  }
}

TEST(TextClasses, SplitByClassAppendsRunsOrClearsFirst) {
  StrVector list;
  list << "old";
  KvoUtils::SplitByClass("a12 b345c6", list, std::ctype_base::digit);
  EXPECT_EQ((std::vector<std::string>{"old", "12", "345", "6"}), Items(list));
  // Position 2 and length 5 select "2 b34", so the runs are cut at both ends: "12" gives "2" and
  // "345" gives "34". The final true drops the three items collected before.
  KvoUtils::SplitByClass("a12 b345c6", list, std::ctype_base::digit, 2, 5,
                         nullptr, true);
  EXPECT_EQ((std::vector<std::string>{"2", "34"}), Items(list));
  // A position beyond the end is refused before the list is emptied.
  EXPECT_EQ(10, Raised([&] {
                  KvoUtils::SplitByClass("a1", list, std::ctype_base::digit, 3,
                                         std::string::npos, nullptr, true);
                }).GetCode());
  EXPECT_EQ((std::vector<std::string>{"2", "34"}), Items(list));
}

// Splitting.

TEST(TextSplit, PlainSplitKeepsEmptyPiecesAndTheListsItems) {
  // A separator at either end yields an empty piece there, but an empty text yields no piece at
  // all. The literals are divided after \xE1 because a following b would be read as another hex
  // digit.
  struct Case {
    const char* text;
    bool upper;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,,b,", false, {"a", "", "b", ""}},
      {",a", false, {"", "a"}},
      {"", false, {}},
      {"abc", false, {"abc"}},
      {"ab", true, {"AB"}},
      {"\xE1"
       "b,c",
       true,
       {"\xE1"
        "B",
        "C"}},  // accented letters keep their case
  };
  for (const Case& c : cases) {
    StrVector list;
    list << "kept";
    KvoUtils::Split(c.text, list, ',', c.upper);
    std::vector<std::string> want = {"kept"};
    want.insert(want.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(want, Items(list)) << c.text;
  }
}

TEST(TextSplit, SeparatorTextCutsWholeOccurrences) {
  StrVector list;
  // The single colon in "b:c" is no separator, and the "::" at the end leaves an empty last piece.
  KvoUtils::Split("a::b:c::", list, std::string("::"));
  EXPECT_EQ((std::vector<std::string>{"a", "b:c", ""}), Items(list));
  list.clear();
  // An empty separator text cuts nowhere and gives the whole text as one piece.
  KvoUtils::Split("a::b", list, std::string());
  EXPECT_EQ(std::vector<std::string>{"a::b"}, Items(list));
}

TEST(TextSplit, WrappingSplitBreaksAtBlankWithinLimitElseHard) {
  // The text has a blank at 4 and then eleven letters b. At width 5 the blank is near enough to
  // the end of the line: the line ends there, the blank is dropped and the rest is cut into 5, 5
  // and 1. At width 10 the blank is too far back, so ten characters are taken and six remain. At
  // width 16 the text fits on one line.
  struct Case {
    unsigned width;
    std::vector<std::string> lines;
  } cases[] = {
      {5,
       {"aaaa", "bbbbb", "bbbbb", "b"}},  // blank at 4 is within the limit of 1
      {10, {"aaaa bbbbb", "bbbbbb"}},     // 4 + 2 < 10: hard cut
      {16, {"aaaa bbbbbbbbbbb"}},
  };
  for (const Case& c : cases) {
    StrVector list;
    KvoUtils::Split("aaaa bbbbbbbbbbb", list, ',', false, c.width);
    EXPECT_EQ(c.lines, Items(list)) << "width " << c.width;
  }
}

TEST(TextSplit, WrappingSplitSkipsBlanksBehindALine) {
  // A separator character skips one blank; the others stay in the line.
  StrVector byChar;
  KvoUtils::Split("abcd   ", byChar, ',', false, 4);
  EXPECT_EQ((std::vector<std::string>{"abcd", "  "}), Items(byChar));
  // A separator text skips all blanks and tabs; only blanks left: empty line.
  StrVector byText;
  KvoUtils::Split("abcd \t ", byText, std::string(","), false, 4);
  EXPECT_EQ((std::vector<std::string>{"abcd", ""}), Items(byText));
}

TEST(TextSplit, WrappingSplitUpperCasesAndKeepsNulSeparatorTextWhole) {
  StrVector list;
  // There is no blank to break at, so the seven characters are cut into 3, 3 and 1, and the comma
  // stays in the line as an ordinary character.
  KvoUtils::Split(std::string("ab,cdef"), list, '\0', true, 3);
  EXPECT_EQ((std::vector<std::string>{"AB,", "CDE", "F"}), Items(list));
}

// Comparing, counting, case.

TEST(TextCompare, EmptyTextsAndCaseRules) {
  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    int sign;
  } cases[] = {
      {"", "x", false, -1},     {"x", "", false, 1},
      {"", "", false, 0},       {"abc", "ABC", true, 0},
      {"abc", "ABC", false, 1}, {"\xE1", "b", false, 1},
      {"ab", "abc", false, -1},
  };
  for (const Case& c : cases) {
    // Only the sign counts, as the size of the result is not fixed for two filled texts. In the
    // row with 0xE1 against "b", bytes compare as unsigned values; as a signed char, 0xE1 would be
    // negative and come first.
    const int r = KvoUtils::Compare(c.a, c.b, c.ignoreCase);
    EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << " / " << c.b;
  }
  // With one text empty the result is exactly -1 or 1, not just any value of that sign.
  EXPECT_EQ(-1, KvoUtils::Compare("", "x"));
  EXPECT_EQ(1, KvoUtils::Compare("x", ""));
}

TEST(TextCompare, LocaleCollatesHungarianLetters) {
  const std::locale hu = TestLocales::Hungarian();
  // "á" sorts between "a" and "b"; "ö" (0xF6) after "o" and before "p".
  EXPECT_LT(KvoUtils::Compare("\xE1rok", "bab", hu), 0);
  EXPECT_GT(KvoUtils::Compare("\xE1rok", "arok", hu), 0);
  EXPECT_LT(KvoUtils::Compare("\xF6t", "pa", hu), 0);
  // Ignoring case upper-cases through the locale: "Á" equals "á".
  EXPECT_EQ(0, KvoUtils::Compare("\xC1gy", "\xE1GY", hu, true));
  EXPECT_NE(0, KvoUtils::Compare("\xC1gy", "\xE1GY", true));
  EXPECT_EQ(-1, KvoUtils::Compare("", "a", hu));
}

TEST(TextCount, CharactersSubtextsAndSets) {
  // Occurrences do not overlap: after the match at 0 the count goes on at 2, giving 2 and not 3.
  EXPECT_EQ(2, KvoUtils::Count("aaaa", std::string("aa")));
  EXPECT_EQ(0, KvoUtils::Count("aaaa", std::string()));
  // The text does hold a NUL at 1, but counting the NUL character answers 0.
  EXPECT_EQ(0, KvoUtils::Count(std::string("a\0b", 3), '\0'));
  EXPECT_EQ(3, KvoUtils::Count("a.b.c.", '.'));
  // The set matches two commas and one semicolon; its x does not occur and adds nothing.
  EXPECT_EQ(3, KvoUtils::CountAnyOf("a,b;c,d", ",;x"));
  EXPECT_EQ(0, KvoUtils::CountAnyOf("abc", ""));
}

TEST(TextCase, ClassicConversionChangesOnlyAsciiLetters) {
  // The bytes above 0x7F pass unchanged here, while the locale overloads below convert them. The
  // literal is divided so that the 1 is not taken as part of the hex escape.
  EXPECT_EQ(
      "ABC\xE1\xF6"
      "1-Z",
      KvoUtils::ToUpper("abC\xE1\xF6"
                        "1-z"));
  EXPECT_EQ(
      "abc\xC1"
      "1",
      KvoUtils::ToLower("ABC\xC1"
                        "1"));
  const std::locale hu = TestLocales::Hungarian();
  EXPECT_EQ("ABC\xC1\xD6", KvoUtils::ToUpper("abC\xE1\xF6", hu));
  EXPECT_EQ("abc\xE1", KvoUtils::ToLower("ABC\xC1", hu));
}

// Searching.

TEST(TextSearch, WholeWordSearchForward) {
  // A match counts only if no word character touches it. In "xabc abc" the occurrence at 1 follows
  // an x and is passed over for the one at 5; in "a-abc." the hyphen and the point do not disturb
  // it. The length limits where a match starts, not where it ends: in "a abc" the match at 2 fits
  // a length of 3 but not of 2.
  struct Case {
    const char* text;
    const char* word;
    std::string::size_type pos, len;
    bool ignoreCase;
    std::string::size_type found;
  } cases[] = {
      {"xabc abc", "abc", 0, npos, false, 5},
      {"abcx", "abc", 0, npos, false, npos},
      {"abc", "", 0, npos, false, npos},
      {"a abc", "abc", 0, 3, false, 2},     // may end beyond the range
      {"a abc", "abc", 0, 2, false, npos},  // must start inside it
      {"xabc", "abc", 1, npos, false,
       npos},  // the neighbour before the range counts
      {"xABC abc", "abc", 0, npos, true, 5},
      {"xabc", "abc", 1, npos, true,
       1},  // ignoring case, the copy has no neighbours
      {"a-abc.", "abc", 0, npos, false, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.found,
              KvoUtils::FindWord(c.text, c.word, c.pos, c.len, c.ignoreCase))
        << c.text << " / " << c.word << " from " << c.pos;
  }
}

TEST(TextSearch, WholeWordSearchBackward) {
  // The position is the right end of the search. In "abc abc" position 3 leaves the word at 0,
  // which ends just there. Position 7 with length 2 allows starts from 5 on, so the word at 4 is
  // missed. In "abc abcx" the later occurrence is rejected because an x follows it.
  struct Case {
    const char* text;
    const char* word;
    std::string::size_type pos, len;
    bool ignoreCase;
    std::string::size_type found;
  } cases[] = {
      {"abc abcx", "abc", npos, npos, false, 0},
      {"abc abc", "abc", npos, npos, false, 4},
      {"abc abc", "abc", 3, npos, false, 0},
      {"abc abc", "abc", 7, 2, false, npos},  // starts before pos - len
      {"ABC abcx", "abc", npos, npos, true, 0},
      {"", "abc", npos, npos, false, npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.found,
              KvoUtils::RFindWord(c.text, c.word, c.pos, c.len, c.ignoreCase))
        << c.text << " / " << c.word;
  }
}

TEST(TextSearch, PlainSearchIgnoresLengthUnlessIgnoringCase) {
  // From position 2 with length 1 the range holds only "b". The exact search still finds the X at
  // 3, but the search ignoring case stays inside the range and answers npos until the length is 2.
  struct Case {
    const char* needle;
    std::string::size_type pos, len;
    bool ignoreCase;
    std::string::size_type forward;
  } cases[] = {
      {"X", 0, 2, false, 1}, {"X", 2, 1, false, 3},   {"x", 2, 1, true, npos},
      {"x", 2, 2, true, 3},  {"x", 0, npos, true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.forward,
              KvoUtils::Find("aXbX", c.needle, c.pos, c.len, c.ignoreCase))
        << c.needle << " from " << c.pos << " len " << c.len;
  }
  EXPECT_EQ(3u, KvoUtils::RFind("aXbX", "X"));
  EXPECT_EQ(1u,
            KvoUtils::RFind("aXbX", "X", 2, 1));  // the length plays no part
  // Ignoring case, the occurrence must lie in [pos - len, pos).
  EXPECT_EQ(npos, KvoUtils::RFind("aXbX", "x", 1, 1, true));
  // Position 2 with length 1 covers only index 1, where the X is; position 1 above covers only
  // index 0.
  EXPECT_EQ(1u, KvoUtils::RFind("aXbX", "x", 2, 1, true));
  EXPECT_EQ(3u, KvoUtils::RFind("aXbX", "x", 4, 2, true));
}

// Ignoring case with a locale, the needle is upper-cased through the same
// locale as the text; without one only ASCII letters have a case.
TEST(TextSearch, IgnoringCaseUpperCasesTheNeedleThroughTheLocale) {
  const std::locale hu = TestLocales::Hungarian();
  enum Kind { kFind, kRFind, kFindWord, kRFindWord };
  // A null locale converts only ASCII letters, yet a needle byte equal to the text byte is still
  // found without any conversion. In the last row the occurrence at 4 follows an x, so the
  // backward search goes on to the word at 0.
  struct Case {
    Kind kind;
    const char* text;
    const char* needle;
    const std::locale* loc;
    std::string::size_type found;
  } cases[] = {
      {kFind, "x\xF5y", "\xF5", &hu, 1},         // xőy / ő
      {kFind, "x\xD5y", "\xF5", &hu, 1},         // xŐy / ő
      {kFind, "x\xD5y", "\xF5", nullptr, npos},  // no case without a locale
      {kFind, "x\xF5y", "\xF5", nullptr, 1},
      {kRFind, "\xE1\xE9", "\xE9", &hu, 1},     // áé / é
      {kRFind, "\xE9\xC9", "\xE9", &hu, 1},     // éÉ / é: the last one
      {kFindWord, "a \xF5r b", "\xF5r", &hu, 2},  // a őr b / őr
      {kFindWord, "a \xD5R b", "\xF5r", &hu, 2},
      {kRFindWord, "\xD5R \xF5r", "\xF5r", &hu, 3},  // ŐR őr / őr
      {kRFindWord, "\xD5R x\xF5r", "\xF5r", &hu, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
    std::string::size_type found = npos;
    switch (c.kind) {
      case kFind:
        found = KvoUtils::Find(c.text, c.needle, 0, npos, true, c.loc);
        break;
      case kRFind:
        // Position and length npos make the backward searches cover the whole text, as 0 and npos
        // do for the forward ones.
        found = KvoUtils::RFind(c.text, c.needle, npos, npos, true, c.loc);
        break;
      case kFindWord:
        found = KvoUtils::FindWord(c.text, c.needle, 0, npos, true, c.loc);
        break;
      case kRFindWord:
        found = KvoUtils::RFindWord(c.text, c.needle, npos, npos, true, c.loc);
        break;
    }
    EXPECT_EQ(c.found, found);
  }
}

// Trimming.

TEST(TextTrim, TrimFunctionsTable) {
  using Fn = std::function<std::string(const std::string&)>;
  // The lambdas give functions with different parameters one signature, so a single table can hold
  // them. Prefix and suffix are removed as often as they repeat: "ababc" loses "ab" twice. An
  // empty prefix or one longer than the text changes nothing, and a text made only of suffixes
  // becomes empty.
  struct Case {
    const char* name;
    Fn fn;
    const char* in;
    const char* out;
  } cases[] = {
      {"TrimLeft",
       [](const std::string& t) { return KvoUtils::TrimLeft(t, 'x'); }, "xxaxx",
       "axx"},
      {"TrimRight",
       [](const std::string& t) { return KvoUtils::TrimRight(t, 'x'); }, "xx",
       ""},
      {"Trim", [](const std::string& t) { return KvoUtils::Trim(t, 'x'); },
       "xxaxx", "a"},
      {"TrimRightAnyOf",
       [](const std::string& t) { return KvoUtils::TrimRightAnyOf(t, " "); },
       "   ", ""},
      {"TrimAnyOf",
       [](const std::string& t) { return KvoUtils::TrimAnyOf(t, " \t"); },
       " \ta b\t ", "a b"},
      {"TrimAnyOf empty set",
       [](const std::string& t) { return KvoUtils::TrimAnyOf(t, ""); }, " a ",
       " a "},
      {"TrimPrefix",
       [](const std::string& t) { return KvoUtils::TrimPrefix(t, "ab"); },
       "ababc", "c"},
      {"TrimPrefix empty",
       [](const std::string& t) { return KvoUtils::TrimPrefix(t, ""); }, "abc",
       "abc"},
      {"TrimPrefix longer",
       [](const std::string& t) { return KvoUtils::TrimPrefix(t, "abcd"); },
       "abc", "abc"},
      {"TrimSuffix",
       [](const std::string& t) { return KvoUtils::TrimSuffix(t, "ab"); },
       "cabab", "c"},
      {"TrimSuffix all",
       [](const std::string& t) { return KvoUtils::TrimSuffix(t, "ab"); },
       "abab", ""},
      {"TrimAffix",
       [](const std::string& t) { return KvoUtils::TrimAffix(t, "--"); },
       "----a--", "a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.out, c.fn(c.in)) << c.name << " of " << c.in;
}

// Replacing.

TEST(TextReplace, ReplaceAllKeepsTextOutsideTheRange) {
  // The range limits what is replaced, not what is returned. In "aXaXaX" the range from 0 with
  // length 3 holds only the X at 1, and a start at 2 leaves that X alone but replaces those at 3
  // and 5. An empty search text changes nothing, and position 3 of "abc" is a valid empty range.
  struct Case {
    const char* text;
    const char* find;
    const char* repl;
    std::string::size_type pos, len;
    const char* out;
  } cases[] = {
      {"aXaXaX", "X", "Y", 0, 3, "aYaXaX"},  // the occurrence at 3 ends beyond
                                             // the range
      {"aXaXaX", "X", "Y", 2, npos, "aXaYaY"},
      {"aXaXaX", "X", "", 0, npos, "aaa"},
      {"aaa", "a", "aa", 0, npos, "aaaaaa"},  // replacements are not searched
                                              // again
      {"abc", "", "x", 0, npos, "abc"},
      {"abc", "abc", "", 3, npos, "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out, KvoUtils::ReplaceAll(c.text, c.find, c.repl, c.pos, c.len))
        << c.text;
  }
  // Equal find and replacement: returned as it is, without a position check.
  EXPECT_EQ("abc", KvoUtils::ReplaceAll("abc", "b", "b", 9));
}

// Tabs and wildcards.

TEST(TextTabs, ExpandsToMultiplesOfTheWidth) {
  // A tab fills up to the next multiple of the width: "a" is filled to column 4, "bc" ends at 6
  // and is filled to 8.
  EXPECT_EQ("a   bc  d", KvoUtils::ExpandTabs("a\tbc\td", 4, 0, 6));
  EXPECT_EQ("    x", KvoUtils::ExpandTabs("\tx", 4, 0, 2));
  // The last argument is an end position, not a length: 2 to 5 covers "bc" and the tab but not the
  // "d". As "bc" starts at output column 0, the tab adds two blanks.
  EXPECT_EQ("bc  ", KvoUtils::ExpandTabs("a\tbc\td", 4, 2,
                                         5));  // columns from the output
  // Width 0 has no multiples to fill to, so tabs are dropped.
  EXPECT_EQ("ab", KvoUtils::ExpandTabs("a\tb", 0, 0, 3));
  // With a line separator the columns start again after each line break, so the tab before "c"
  // gives four blanks. An empty separator, as below, makes the text one line.
  EXPECT_EQ("a   b\r\n    c\r\n",
            KvoUtils::ExpandTabs("a\tb\r\n\tc\r\n", 4, "\r\n"));
  EXPECT_EQ("ab  c", KvoUtils::ExpandTabs("ab\tc", 4, ""));
}

TEST(TextWildcard, SegmentsMatchWithoutBacktracking) {
  // A star is settled at the first place where the part behind it fits and is not tried again. For
  // "*b" on "abab" that is the b at 1, which leaves "ab" over, so the match fails. The whole text
  // must be used up, case counts, a star may stand for nothing, and a question mark needs exactly
  // one character.
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"a*", "abc", true},  {"a?", "ab", true},       {"a?", "a", false},
      {"*", "", true},      {"*b", "abab", false},    {"*b", "ab", true},
      {"a*c", "abc", true}, {"A*", "abc", false},     {"??", "abc", false},
      {"?*", "abc", true},  {"*.txt", "a.txt", true}, {"", "", true},
      {"", "a", false},     {"a**", "a", true},       {"a*?", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.match, KvoUtils::WildcardMatch(c.pattern, c.text))
        << c.pattern << " / " << c.text;
  }
  // Two null pointers are accepted and match, just as two empty texts do.
  EXPECT_TRUE(KvoUtils::WildcardMatch(nullptr, nullptr));
}

}  // namespace
