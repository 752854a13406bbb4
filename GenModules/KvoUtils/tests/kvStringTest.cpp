/*
 * Pins down the behaviour of kvString, a string that carries a locale. The tests cover formatting,
 * number texts, case mapping, searching, trimming, replacing and comparing, mostly once under the
 * default locale and once under the Hungarian one from TestLocales, where \xE1 and \xC1 are two
 * cases of one letter. Results are compared as plain std::string bytes through Text, and raised
 * errors are fetched through Raised, so that code and arguments can be checked after the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "KvoExceptBase.h"
#include "KvoExceptBaseArg.h"
#include "StrVector.h"
#include "TestLocales.h"
#include "kvString.h"

namespace {

const std::string::size_type npos = std::string::npos;

// Comparing through std::string keeps the locale-aware operators of kvString out of the
// expectations. The reference must not outlive its argument, which may be a temporary that ends
// with the full expression.
const std::string& Text(const kvString& s) { return s; }

std::vector<std::string> Items(const StrVector& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// Returns a copy of the exception so that callers can inspect it after the handler. An exception
// of another type passes through and fails the test in the framework. The type must be
// constructible from a code and a StrVector for the fallback, whose code -2 matches none of the
// codes expected here.
template <typename Exception>
Exception Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e;
  }
  ADD_FAILURE() << "nothing was raised";
  return Exception(-2, StrVector());
}

// Formatting.

TEST(kvStringFormat, FormatsReplacesAndAppends) {
  kvString s("old");
  s.Format("%d-%s", 5, "x");
  EXPECT_EQ("5-x", Text(s));
  // The chained call shows that AppendFormat returns the string itself: a copy would lose the "!".
  kvString a("a");
  a.AppendFormat("%d", 7).AppendFormat("%s", "!");
  EXPECT_EQ("a7!", Text(a));
  kvString n;
  n.Format("%.2f|%5s|%-3d|%%", 1.5, "ab", -4);
  EXPECT_EQ("1.50|   ab|-4 |%", Text(n));
}

TEST(kvStringFormat, LongTextsComeOutWholeAtEverySize) {
  // Around the buffer steps of 1000 bytes: the text and its terminator must
  // both fit, so an exact fit of 1000 characters needs the second step.
  for (std::size_t size : {999u, 1000u, 1001u, 1999u, 2000u, 5321u}) {
    const std::string text(size, 'y');
    kvString s;
    s.Format("%s", text.c_str());
    EXPECT_EQ(text, Text(s)) << size;
    // The appended text alone decides the size needed, and the "x" in front must survive the
    // retries.
    kvString t("x");
    t.AppendFormat("%s", text.c_str());
    EXPECT_EQ("x" + text, Text(t)) << size;
  }
}

TEST(kvStringFormat, NumbersUseClassicConventionsWhateverTheLocale) {
  const std::locale hu = TestLocales::Hungarian();
  kvString s(&hu, std::string());
  // The string's own locale has a decimal comma, yet Format must write a point.
  s.Format("%.1f", 2.5);
  EXPECT_EQ("2.5", Text(s));
}

// Numbers and assignment.

TEST(kvStringNumbers, AppendWritesDecimalTexts) {
  struct Case {
    std::function<void(kvString&)> append;
    const char* text;
  } cases[] = {
      {[](kvString& s) { s.Append(4294967295u); }, "4294967295"},
      {[](kvString& s) { s.Append(static_cast<short>(-5)); }, "-5"},
      {[](kvString& s) { s.Append(static_cast<unsigned short>(65535)); },
       "65535"},
      {[](kvString& s) { s.Append(-2147483647L - 1); }, "-2147483648"},
      {[](kvString& s) { s.Append(-9223372036854775807LL - 1); },
       "-9223372036854775808"},
      {[](kvString& s) { s.Append(18446744073709551615ULL); },
       "18446744073709551615"},
      {[](kvString& s) { s.Append(1.5); }, "1.5"},
      {[](kvString& s) { s.Append('c').Append("d").Append(std::string("e")); },
       "cde"},
  };
  for (const Case& c : cases) {
    // The leading "=" proves that the number is added to the text and does not replace it.
    kvString s("=");
    c.append(s);
    EXPECT_EQ(std::string("=") + c.text, Text(s));
  }
}

TEST(kvStringNumbers, DoubleTextsFollowTheOwnLocaleOnlyInSetNumber) {
  const std::locale hu = TestLocales::Hungarian();  // decimal point ','
  kvString comma(&hu, std::string());
  comma.Append(1.5);
  EXPECT_EQ("1.5", Text(comma));
  // SetNumber replaces the "1.5" already there and, unlike Append, takes the decimal comma from
  // the string's locale.
  comma.SetNumber(1.5, 2);
  EXPECT_EQ("1,50", Text(comma));
  kvString plain;
  plain.SetNumber(1.5, 2);
  EXPECT_EQ("1.50", Text(plain));
  EXPECT_EQ("1,50", Text(kvString(&hu, 1.5, 2)));
}

TEST(kvStringNumbers, ConstructorsWriteTheValueInTheRadix) {
  // The signed short is widened with its sign, so -1 gives eight hex digits; the unsigned one
  // below is widened with zeros and gives four.
  EXPECT_EQ("ffffffff", Text(kvString(nullptr, static_cast<short>(-1), 16)));
  EXPECT_EQ("ffff",
            Text(kvString(nullptr, static_cast<unsigned short>(65535), 16)));
  EXPECT_EQ("-12", Text(kvString(nullptr, -12)));
  EXPECT_EQ("101", Text(kvString(nullptr, 5u, 2)));
  EXPECT_EQ("4294967295", Text(kvString(nullptr, 4294967295UL)));
  EXPECT_EQ("z", Text(kvString(nullptr, 'z')));
}

TEST(kvStringNumbers, AssignBoolGivesOneCharacterOfCodeOneOrZero) {
  kvString s("abc");
  s.Assign(true);
  // The result is the character with code 1, not the digit '1'.
  EXPECT_EQ(std::string(1, '\x01'), Text(s));
  s.Assign(false);
  // Built by length, because a literal would be read as an empty text, while the result has size
  // 1.
  EXPECT_EQ(std::string(1, '\0'), Text(s));
}

TEST(kvStringNumbers, CopiesEndAtTheFirstNulAndCarryTheLocale) {
  const std::locale hu = TestLocales::Hungarian();
  const kvString source(&hu, std::string("ab\0cd", 5));
  // Makes sure that the source really holds all five bytes, NUL included; otherwise the shorter
  // copy would prove nothing.
  ASSERT_EQ(5u, source.size());
  const kvString copy(source);
  EXPECT_EQ("ab", Text(copy));
  EXPECT_TRUE(copy.GetLocale() == hu);
  kvString assigned("xyz");
  assigned.Assign(source);
  EXPECT_EQ("ab", Text(assigned));
  EXPECT_TRUE(assigned.GetLocale() == hu);
  // Plain texts replace the text only.
  assigned.Assign(std::string("pq"));
  EXPECT_TRUE(assigned.GetLocale() == hu);
  // Assigning a kvString brings its locale along, so the Hungarian one gives way to the default.
  assigned = kvString("r");
  EXPECT_TRUE(assigned.GetLocale() == std::locale());
}

// Locale.

TEST(kvStringLocale, ImbueAnswersThePreviousLocale) {
  const std::locale hu = TestLocales::Hungarian();
  kvString s("a");
  EXPECT_TRUE(s.Imbue(hu) == std::locale());
  EXPECT_TRUE(s.GetLocale() == hu);
  // The answer is the locale set two lines before, which lets a caller put it back later.
  EXPECT_TRUE(s.Imbue(std::locale::classic()) == hu);
  // A null pointer selects the current global locale.
  s.SetLocale(nullptr);
  EXPECT_TRUE(s.GetLocale() == std::locale());
}

// Case.

TEST(kvStringCase, RangesAreCheckedUnlessEmpty) {
  kvString s("abc");
  s.ToUpper(0, 0, false);
  s.ToUpper(7, 0, false);  // a length of 0 checks nothing
  EXPECT_EQ("abc", Text(s));
  // Position 5 lies beyond the three characters and the length is not 0. The arguments carry the
  // text, a label, the position and the size, in that order.
  const KvoExceptBaseArg e =
      Raised<KvoExceptBaseArg>([&] { s.ToUpper(5, 1, false); });
  EXPECT_EQ(10, e.GetCode());
  EXPECT_EQ((std::vector<std::string>{"abc", "\r\npos, size: ", "5", "3"}),
            Items(e.GetArgs()));
  // A length of npos reaches to the end of the text.
  s.ToUpper(1, npos, false);
  EXPECT_EQ("aBC", Text(s));
  s.ToLower(2, 1, false);
  EXPECT_EQ("aBc", Text(s));
}

TEST(kvStringCase, OnlyTheLocaleChangesAccentedLetters) {
  const std::locale hu = TestLocales::Hungarian();
  const kvString plain("a\xE1");
  // The last argument asks for mapping through the locale. Without it, or under the classic
  // locale, only ASCII letters change, so \xE1 stays as it is.
  EXPECT_EQ("A\xE1", Text(plain.GetUpper(0, npos, false)));
  EXPECT_EQ("A\xE1", Text(plain.GetUpper(0, npos, true)));  // classic locale
  const kvString local(&hu, std::string("a\xE1"));
  EXPECT_EQ("A\xC1", Text(local.GetUpper(true)));
  EXPECT_EQ("A\xE1", Text(local.GetUpper(false)));
  EXPECT_EQ("\xE1", Text(kvString(&hu, std::string("\xC1")).GetLower(true)));
  EXPECT_EQ("a\xE1", Text(local));  // the copies leave the source alone
}

TEST(kvStringCase, IteratorRangesAreCheckedInOrder) {
  kvString s("abcd");
  // The end iterator is exclusive: only the characters at 1 and 2 change.
  s.ToUpper(s.begin() + 1, s.begin() + 3, false);
  EXPECT_EQ("aBCd", Text(s));
  s.ToLower(s.begin(), s.end(), false);
  EXPECT_EQ("abcd", Text(s));
  EXPECT_EQ(10, Raised<KvoExceptBaseArg>([&] {
                  s.ToUpper(s.begin() + 3, s.begin() + 1, false);
                }).GetCode());
  // CheckIterators is called directly here to read the argument, since the check above looks at
  // the code only.
  EXPECT_EQ(std::vector<std::string>{"endIt < startIt"},
            Items(Raised<KvoExceptBaseArg>([&] {
                    s.CheckIterators(s.begin() + 3, s.begin() + 1);
                  }).GetArgs()));
}

// Searching.

TEST(kvStringFind, IgnoringCaseUpperCasesThroughTheLocale) {
  const kvString s("abc");
  EXPECT_EQ(1u, s.Find("B", 0, true));
  EXPECT_EQ(npos, s.Find("B", 0, false));
  // The only match is at 1, before the start position 2.
  EXPECT_EQ(npos, s.Find("B", 2, true));
  EXPECT_EQ(1u, s.RFind("B", npos, true));
  const std::locale hu = TestLocales::Hungarian();
  const kvString accented(&hu, std::string("x\xE1y"));
  // The capital \xC1 matches the small \xE1 only because the string's locale pairs them; the
  // default locale below finds nothing.
  EXPECT_EQ(1u, accented.Find("\xC1", 0, true));
  EXPECT_EQ(npos, kvString("x\xE1y").Find("\xC1", 0, true));
}

// Trimming.

TEST(kvStringTrim, CopiesKeepTheLocaleAndLeaveTheSource) {
  const std::locale hu = TestLocales::Hungarian();
  const kvString s(&hu, std::string("  a  "));
  const kvString trimmed = s.GetTrim(' ');
  EXPECT_EQ("a", Text(trimmed));
  EXPECT_TRUE(trimmed.GetLocale() == hu);
  EXPECT_EQ("  a  ", Text(s));
  kvString t("xxabxx");
  // Removes the whole run of leading x, but leaves the trailing ones for the next call.
  t.TrimLeft('x');
  EXPECT_EQ("abxx", Text(t));
  t.TrimRightAnyOf("x");
  EXPECT_EQ("ab", Text(t));
}

TEST(kvStringTrim, ListsAreAppliedUntilAPassChangesNothing) {
  // Passes must repeat: the prefixes of "cabcabx" go as c, ab, c, ab until "x" is left. From the
  // end, "xcabab" loses ab, ab and then c, although "c" comes later in the list than "ab".
  StrVector list;
  list << "ab"
       << "c";
  struct Case {
    const char* in;
    const char* prefixes;
    const char* suffixes;
    const char* affixes;
  } cases[] = {
      // "c" is removed, then "ab" can be removed again, and so on.
      {"cabcabx", "x", "cabcabx", "x"},
      {"xcabab", "xcabab", "x", "x"},
      {"abcabc", "", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.prefixes, Text(kvString(c.in).GetTrimPrefixes(list))) << c.in;
    EXPECT_EQ(c.suffixes, Text(kvString(c.in).GetTrimSuffixes(list))) << c.in;
    EXPECT_EQ(c.affixes, Text(kvString(c.in).GetTrimAffixes(list))) << c.in;
  }
}

// Replacing.

TEST(kvStringReplace, ReplacesInsideTheRangeOnly) {
  // A length of 2 from position 0 covers only "ab", so the b at index 3 stays. An empty needle
  // matches nothing, which also keeps the search from running forever.
  struct Case {
    const char* text;
    const char* needle;
    std::string::size_type pos, len;
    bool ignoreCase;
    const char* out;
  } cases[] = {
      {"abcb", "b", 0, npos, false, "aXcX"},
      {"abcb", "b", 0, 2, false, "aXcb"},
      {"abcb", "B", 0, npos, true, "aXcX"},
      {"abcb", "B", 0, npos, false, "abcb"},
      {"abcb", "", 0, npos, false, "abcb"},
      {"abcb", "bc", 0, 2, false, "abcb"},  // ends beyond the range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out, Text(kvString(c.text).GetReplaced(c.needle, "X", c.pos,
                                                       c.len, c.ignoreCase)))
        << c.text << " / " << c.needle;
  }
  kvString s("a-b-c");
  s.Remove("-");
  EXPECT_EQ("abc", Text(s));
  // Position 4 is beyond the three characters left after Remove, so the range check raises code
  // 10.
  EXPECT_EQ(
      10, Raised<KvoExceptBaseArg>([&] { s.Replace("a", "b", 4); }).GetCode());
}

TEST(kvStringReplace, InPlaceReplacementKeepsTheOwnLocale) {
  const std::locale hu = TestLocales::Hungarian();
  kvString s(&hu, std::string("x\xE1x"));
  // The needle is the capital and the text holds the small letter, so the match depends on the
  // string's locale, which the replacement must not lose.
  s.Replace("\xC1", "a", 0, npos, true);
  EXPECT_EQ("xax", Text(s));
  EXPECT_TRUE(s.GetLocale() == hu);
}

TEST(kvStringReplace, IgnoringCaseFindsEveryOccurrenceThroughTheLocale) {
  const std::locale hu = TestLocales::Hungarian();
  // \xE1 and \xC1 are the two cases of one accented letter.
  const kvString s(&hu, std::string("\xE1z\xC1Z\xE1z\xC1z"));
  // The range covers indexes 0 to 6. The pairs at 0, 2 and 4 lie inside it, while the pair at 6
  // ends at index 7 and stays.
  EXPECT_EQ("X-X-X-\xC1z", Text(s.GetReplaced("\xC1Z", "X-", 0, 7, true)));
  // Starting at 2 leaves the first pair alone and replaces those at 2, 4 and 6.
  EXPECT_EQ("\xE1zX-X-X-", Text(s.GetReplaced("\xE1z", "X-", 2, npos, true)));
  // Without a locale only the ASCII letters have two cases.
  EXPECT_EQ("X\xC1ZX\xC1z",
            Text(kvString(std::string("\xE1z\xC1Z\xE1z\xC1z"))
                     .GetReplaced("\xE1Z", "X", 0, npos, true)));
}

TEST(kvStringReplace, BackwardReplacementWorksFromTheRangesEnd) {
  // Matching runs from the end: in "aaa" the pair at 1 is taken first, which leaves the single a
  // at the front. Here pos is the last index where an occurrence may start, and len counts back
  // from it.
  struct Case {
    const char* text;
    const char* needle;
    std::string::size_type pos, len;
    const char* out;
  } cases[] = {
      {"abcb", "b", npos, npos, "aXcX"},
      {"abcb", "b", 2, npos, "aXcb"},   // occurrences start at 0..2
      {"abcb", "b", 3, 1, "abcX"},      // ... at 2..3
      {"aaa", "aa", npos, npos, "aX"},  // the last occurrence wins
      {"aaaa", "aa", npos, npos, "XX"},
      {"abc", "", npos, npos, "abc"},
      {"", "a", npos, npos, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out, Text(kvString(c.text).GetReplacedBackward(c.needle, "X",
                                                               c.pos, c.len)))
        << c.text << " / " << c.needle << " at " << c.pos;
    // The free function must give the same result as the member for every row.
    EXPECT_EQ(c.out, kvReplaceBackward(c.text, c.needle, "X", c.pos, c.len));
  }
  EXPECT_EQ("aXcX", Text(kvString("abcb").GetReplacedBackward("B", "X", npos,
                                                              npos, true)));
  EXPECT_EQ(
      "ac",
      Text(kvString("abcb").GetRemovedBackward("b", 3, 2).GetRemovedBackward(
          "b")));
  // Position 3 is beyond the two characters and raises code 10, whereas npos is accepted as the
  // end of the text.
  EXPECT_EQ(10, Raised<KvoExceptBaseArg>([] {
                  kvString("ab").ReplaceBackward("a", "b", 3);
                }).GetCode());
}

TEST(kvStringReplace, ReplacingByListsRaisesCode5) {
  kvString s("abc");
  const StrVector from("a");
  const StrVector to("b");
  // The list overloads all refuse with the same error, and the in-place ones must leave s as it
  // was.
  const std::vector<std::function<void()>> calls = {
      [&] { s.Replace(from, to); },
      [&] { s.GetReplaced(from, to); },
      [&] { s.ReplaceBackward(from, to); },
      [&] { s.GetReplacedBackward(from, to); },
  };
  for (const auto& call : calls) {
    // Caught by reference and checked inside the handler, so what() is asked of the thrown object
    // itself.
    try {
      call();
      ADD_FAILURE() << "nothing was raised";
    } catch (const KvoExceptBase& e) {
      EXPECT_EQ(5, e.GetCode());
      EXPECT_EQ("GenModules/KvoUtils/kvString", e.GetLocation().GetFile());
      // The message is in Windows-1250 bytes. The literal is split after \xF6 because the d that
      // follows would be read as another hex digit.
      EXPECT_STREQ(
          "Ez a funkci\xF3 m\xE9g nem m\xFBk\xF6"
          "d\xF5k\xE9pes!",
          e.what());
    }
  }
  EXPECT_EQ("abc", Text(s));
}

// Comparison.

TEST(kvStringCompare, EqualityNeedsTheSameLocale) {
  const std::locale hu = TestLocales::Hungarian();
  EXPECT_TRUE(kvString("abc") == kvString("abc"));
  EXPECT_FALSE(kvString("abc") != kvString("abc"));
  // The texts are identical; the differing locales alone make the strings unequal, without an
  // error.
  EXPECT_FALSE(kvString(&hu, std::string("abc")) == kvString("abc"));
  EXPECT_TRUE(kvString(&hu, std::string("abc")) ==
              kvString(&hu, std::string("abc")));
  // A plain text is compared under the kvString's locale and never throws.
  EXPECT_TRUE(kvString(&hu, std::string("abc")) == std::string("abc"));
  EXPECT_TRUE(std::string("abd") != kvString("abc"));
  // The Hungarian collation puts \xE1 right after a and so before b. By bytes, as in the next
  // check, 0xE1 is above 'b' (0x62).
  EXPECT_TRUE(kvString(&hu, std::string("\xE1rok")) < std::string("bab"));
  EXPECT_FALSE(kvString("\xE1rok") < std::string("bab"));
  // C texts and plain texts on either side compare the same way.
  EXPECT_TRUE(kvString(&hu, std::string("\xE1rok")) < "bab");
  // The C text on the right is also ordered by the kvString's locale.
  EXPECT_TRUE(kvString(&hu, std::string("bab")) > "\xE1rok");
  EXPECT_TRUE(kvString("abc") == "abc");
  EXPECT_TRUE("abc" == kvString("abc"));
  EXPECT_TRUE("abd" != kvString("abc"));
  EXPECT_TRUE(kvString("abc") != "abd");
  // The plain text has no locale of its own, so only the characters count.
  EXPECT_TRUE(std::string("abc") == kvString(&hu, std::string("abc")));
}

TEST(kvStringCompare, OrderingFollowsTheLocalesCollation) {
  const std::locale hu = TestLocales::Hungarian();
  const kvString a(&hu, std::string("\xE1rok"));  // "árok"
  const kvString b(&hu, std::string("bab"));
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(kvString("\xE1rok") > kvString("bab"));  // bytes
  // The Hungarian collation breaks ties on bytes and would not give 0 here, so both texts must be
  // brought to one case before they are compared.
  EXPECT_EQ(0, kvString::Compare("\xC1rok", "\xE1ROK", hu, true));
}

TEST(kvStringCompare, OrderingStringsOfDifferentLocalesRaisesCode4) {
  const std::locale hu = TestLocales::Hungarian();
  const kvString local(&hu, std::string("abc"));
  const kvString plain("abc");
  // Both operators must name the left operand's locale as value1, so a swapped call of one from
  // the other would show up in the arguments.
  for (bool less : {true, false}) {
    const KvoExceptBaseArg e = Raised<KvoExceptBaseArg>([&] {
      if (less) {
        (void)(local < plain);
      } else {
        (void)(local > plain);
      }
    });
    EXPECT_EQ(4, e.GetCode());
    // The names are taken from the locales themselves, because one put together from custom facets
    // has no name of its own.
    EXPECT_EQ(
        (std::vector<std::string>{"value1.locale: ", hu.name(),
                                  "  value2.locale: ", std::locale().name()}),
        Items(e.GetArgs()));
    EXPECT_EQ("GenModules/KvoUtils/kvString", e.GetLocation().GetFile());
  }
}

}  // namespace
