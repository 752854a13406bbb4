/*
 * Works on strings byte by byte: testing character classes, splitting and wrapping, comparing,
 * searching, trimming, replacing, expanding tabs and matching wildcards. Functions that take a
 * position and length first pass them through CheckRange or CheckRangeBackward, which throw for a
 * position beyond the text and shorten the length in place, so later index sums stay within the
 * text. Searches ignoring case run on upper-cased copies and shift the hit back to an index of the
 * original. Results are new strings or entries appended to the caller's list; the code keeps no
 * state between calls.
 */
#include "KvoUtilsText.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>

#include "KvoExceptBaseArg.h"
#include "StrVector.h"

namespace KvoUtils {

namespace {

const TextPos kNpos = std::string::npos;

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Decides what belongs to a word in the whole-word searches: an underscore or a byte above 127
// counts as a boundary.
bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

// The facet belongs to the locale, so the pointer is valid only while a locale holding it lives.
// Null sends IsInClass to the C library functions.
const std::ctype<char>* CtypeOf(const std::locale* loc) {
  if (loc == nullptr || !std::has_facet<std::ctype<char> >(*loc))
    return nullptr;
  return &std::use_facet<std::ctype<char> >(*loc);
}

// Classifies one character without a locale: the C library function of the
// same name for the eleven single classes, the classic ctype otherwise.
bool IsInClassClassic(std::ctype_base::mask mask, char c) {
  // The C functions need an unsigned char value; a negative char passed directly would be
  // undefined behaviour.
  const int u = static_cast<unsigned char>(c);
  typedef std::ctype_base cb;
  if (mask == cb::upper) return std::isupper(u) != 0;
  if (mask == cb::lower) return std::islower(u) != 0;
  if (mask == cb::digit) return std::isdigit(u) != 0;
  if (mask == cb::punct) return std::ispunct(u) != 0;
  if (mask == cb::cntrl) return std::iscntrl(u) != 0;
  if (mask == cb::space) return std::isspace(u) != 0;
  if (mask == cb::xdigit) return std::isxdigit(u) != 0;
  if (mask == cb::alpha) return std::isalpha(u) != 0;
  if (mask == cb::alnum) return std::isalnum(u) != 0;
  if (mask == cb::graph) return std::isgraph(u) != 0;
  if (mask == cb::print) return std::isprint(u) != 0;
  // Reached for combined masks such as space | punct, where one fitting class is enough.
  return std::use_facet<std::ctype<char> >(std::locale::classic()).is(mask, c);
}

bool IsInClass(std::ctype_base::mask mask, char c, const std::ctype<char>* ct) {
  return ct != nullptr ? ct->is(mask, c) : IsInClassClassic(mask, c);
}

// Upper-cases a copy of text[pos, pos + len) through the locale, or through
// ToUpper when there is none: the searches ignoring case pass the range and
// the needle through the same conversion.
std::string UpperCopy(const std::string& text, TextPos pos, TextPos len,
                      const std::locale* loc) {
  // The conversion keeps the length, so an index in this copy plus pos is an index in text.
  std::string part = text.substr(pos, len);
  if (loc != nullptr) return ToUpper(part, *loc);
  return ToUpper(part);
}

// The ends of the text count as boundaries. In "cat concat" the word "cat" passes at 0 and fails
// at 7, behind the 'n'.
bool IsWholeWordAt(const std::string& text, TextPos at, TextPos wordLen) {
  if (at > 0 && IsAsciiAlnum(text[at - 1])) return false;
  const TextPos after = at + wordLen;
  if (after < text.size() && IsAsciiAlnum(text[after])) return false;
  return true;
}

// Forward whole-word search over text; occurrences start in [pos, end).
TextPos FindWordIn(const std::string& text, const std::string& word,
                   TextPos pos, TextPos end) {
  TextPos cur = pos;
  for (;;) {
    const TextPos at = text.find(word, cur);
    if (at == kNpos || at >= end) return kNpos;
    if (IsWholeWordAt(text, at, word.size())) return at;
    // An empty word would not advance here, so callers must refuse it first.
    cur = at + word.size();
  }
}

// Backward whole-word search; occurrences start in [low, pos].
TextPos RFindWordIn(const std::string& text, const std::string& word,
                    TextPos pos, TextPos low) {
  TextPos cur = pos;
  for (;;) {
    const TextPos at = text.rfind(word, cur);
    if (at == kNpos || at < low) return kNpos;
    if (IsWholeWordAt(text, at, word.size())) return at;
    // Without this stop, at - 1 would wrap to npos and the search would start again from the end.
    if (at == 0) return kNpos;
    cur = at - 1;
  }
}

void AppendPiece(StrVector& list, const std::string& piece, bool upper) {
  list.push_back(upper && !piece.empty() ? ToUpper(piece) : piece);
}

// Cuts text at every separator (an empty separator gives one piece).
std::vector<std::string> CutAt(const std::string& text,
                               const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  // Adjacent separators and one at the end give empty pieces: "a,,b," cut at "," becomes "a", "",
  // "b", "".
  TextPos start = 0;
  for (;;) {
    const TextPos at = text.find(separator, start);
    if (at == kNpos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// Breaks one piece into lines of at most width characters, ending a line at
// the last blank when it lies within lookBack of the limit.
void WrapPiece(const std::string& piece, StrVector& list, bool upper,
               unsigned width, TextPos lookBack, bool separatorIsText) {
  if (piece.size() <= width) {
    AppendPiece(list, piece, upper);
    return;
  }
  std::string rest = piece;
  while (rest.size() > width) {
    // A blank at index width itself counts, since the line before it is exactly width characters
    // long.
    const TextPos blank = rest.rfind(' ', width);
    // With width 10 and "abcdefg hij" the blank is at 7: a look-back of 3 ends the line there and
    // leaves "hij", one of 2 cuts at 10 and leaves "j". As lookBack is smaller than width, end is
    // at least 1 and each pass shortens rest.
    const TextPos end =
        (blank != kNpos && blank + lookBack >= width) ? blank : width;
    AppendPiece(list, rest.substr(0, end), upper);
    TextPos next = end;
    // A text separator drops the whole run of blanks and tabs at the break, a character separator
    // just one white-space character.
    if (separatorIsText) {
      next = rest.find_first_not_of(" \t", end);
      if (next == kNpos) next = rest.size();
    } else if (next < rest.size() &&
               std::isspace(static_cast<unsigned char>(rest[next]))) {
      ++next;
    }
    rest.erase(0, next);
  }
  AppendPiece(list, rest, upper);
}

void SplitPieces(const std::vector<std::string>& pieces, StrVector& list,
                 bool upper, unsigned width, bool separatorIsText) {
  // Width 0 means no wrapping and must not reach WrapPiece, whose loop could cut off nothing and
  // never end.
  if (width == 0) {
    for (const std::string& piece : pieces) AppendPiece(list, piece, upper);
    return;
  }
  // 30 percent of the width rounded to nearest, or 20 percent rounded down: width 12 gives 4 or 2.
  const TextPos lookBack =
      separatorIsText ? static_cast<TextPos>(std::floor(width * 0.3 + 0.5))
                      : static_cast<TextPos>(std::floor(width * 0.2));
  for (const std::string& piece : pieces) {
    WrapPiece(piece, list, upper, width, lookBack, separatorIsText);
  }
}

void ThrowPosition(const std::string& text, TextPos pos) {
  throw KvoExceptBaseArg(
      10, StrVector() << text
                      << "\r\npos, size: " << static_cast<unsigned long>(pos)
                      << static_cast<unsigned long>(text.size()));
}

void ThrowIterators(int code, const char* what) {
  throw KvoExceptBaseArg(code, StrVector() << what);
}

}  // namespace

// Character classes.

bool IsClass(std::ctype_base::mask mask, const std::string& text, TextPos pos,
             TextPos len, const std::locale* loc) {
  CheckRange(text, pos, len);
  // An empty range fails here, while IsAnyClass accepts it.
  if (len == 0) return false;
  const std::ctype<char>* ct = CtypeOf(loc);
  for (TextPos i = pos; i < pos + len; ++i) {
    if (!IsInClass(mask, text[i], ct)) return false;
  }
  return true;
}

bool IsDigits(const std::string& text, TextPos pos, TextPos len,
              const std::locale* loc) {
  return IsClass(std::ctype_base::digit, text, pos, len, loc);
}

bool IsPunct(const std::string& text, TextPos pos, TextPos len,
             const std::locale* loc) {
  return IsClass(std::ctype_base::punct, text, pos, len, loc);
}

bool IsSpace(const std::string& text, TextPos pos, TextPos len,
             const std::locale* loc) {
  return IsClass(std::ctype_base::space, text, pos, len, loc);
}

bool IsAnyClass(const std::vector<unsigned short>& masks,
                const std::string& text, TextPos pos, TextPos len,
                const std::locale* loc) {
  CheckRange(text, pos, len);
  const std::ctype<char>* ct = CtypeOf(loc);
  for (TextPos i = pos; i < pos + len; ++i) {
    bool any = false;
    // Each character may fit a different mask, so a mix of classes passes; without masks a
    // non-empty range fails.
    for (unsigned short m : masks) {
      if (IsInClass(static_cast<std::ctype_base::mask>(m), text[i], ct)) {
        any = true;
        break;
      }
    }
    if (!any) return false;
  }
  return true;
}

TextPos FindClass(const std::string& text, std::ctype_base::mask mask,
                  TextPos pos, TextPos len, const std::locale* loc,
                  bool inClass, TextPos* runLength) {
  CheckRange(text, pos, len);
  const std::ctype<char>* ct = CtypeOf(loc);
  const TextPos end = pos + len;
  // With inClass true this looks for the first character in the class, with false for the first
  // one outside it.
  TextPos found = pos;
  while (found < end && IsInClass(mask, text[found], ct) != inClass) ++found;
  if (runLength != nullptr) {
    // Counts the run from the hit on, but not past the range; without a hit found equals end and
    // the length is 0.
    TextPos runEnd = found;
    while (runEnd < end && IsInClass(mask, text[runEnd], ct) == inClass)
      ++runEnd;
    *runLength = runEnd - found;
  }
  // Only the end of the text becomes npos. A range that ends earlier without a hit returns its
  // end: digits in "abc1" with pos 0 and len 2 give 2.
  return found == text.size() ? kNpos : found;
}

void SplitByClass(const std::string& text, StrVector& list,
                  std::ctype_base::mask mask, TextPos pos, TextPos len,
                  const std::locale* loc, bool clearFirst) {
  // A refused position leaves the caller's list as it was.
  CheckRange(text, pos, len);
  if (clearFirst) list.clear();
  const std::ctype<char>* ct = CtypeOf(loc);
  const TextPos end = pos + len;
  TextPos i = pos;
  // Skips to the next run and takes it whole, so no empty entries arise: digits in "a12b3" give
  // "12" and "3".
  while (i < end) {
    while (i < end && !IsInClass(mask, text[i], ct)) ++i;
    const TextPos runStart = i;
    while (i < end && IsInClass(mask, text[i], ct)) ++i;
    if (i > runStart) list.push_back(text.substr(runStart, i - runStart));
  }
}

// Splitting.

void Split(const std::string& text, StrVector& list, char separator, bool upper,
           unsigned width) {
  // CutAt would make one empty piece of an empty text; here list stays as it is.
  if (text.empty()) return;
  std::vector<std::string> pieces;
  // With a width, '\0' asks for wrapping only. Without one it is an ordinary separator and cuts at
  // embedded null characters.
  if (width > 0 && separator == '\0') {
    pieces.push_back(text);
  } else {
    pieces = CutAt(text, std::string(1, separator));
  }
  SplitPieces(pieces, list, upper, width, false);
}

void Split(const std::string& text, StrVector& list,
           const std::string& separator, bool upper, unsigned width) {
  if (text.empty()) return;
  // An empty separator leaves the text in one piece, which is then only wrapped.
  SplitPieces(CutAt(text, separator), list, upper, width, true);
}

// Comparing, counting, case.

int Compare(const std::string& a, const std::string& b, bool ignoreCase) {
  if (a.empty()) return b.empty() ? 0 : -1;
  if (b.empty()) return 1;
  // Folding to upper case affects the order of characters between the two cases: '_' (95) sorts
  // before 'b' (98) but after 'B' (66), so "a_" comes after "ab" here and before it in the exact
  // comparison.
  if (ignoreCase) return ToUpper(a).compare(ToUpper(b));
  return a.compare(b);
}

int Compare(const std::string& a, const std::string& b, const std::locale& loc,
            bool ignoreCase) {
  if (!std::has_facet<std::collate<char> >(loc))
    return Compare(a, b, ignoreCase);
  // Empty strings are ordered without asking the facet, so they come first whatever the locale.
  if (a.empty()) return b.empty() ? 0 : -1;
  if (b.empty()) return 1;
  const std::collate<char>& coll = std::use_facet<std::collate<char> >(loc);
  if (ignoreCase) {
    const std::string ua = ToUpper(a, loc);
    const std::string ub = ToUpper(b, loc);
    return coll.compare(ua.data(), ua.data() + ua.size(), ub.data(),
                        ub.data() + ub.size());
  }
  return coll.compare(a.data(), a.data() + a.size(), b.data(),
                      b.data() + b.size());
}

int Count(const std::string& text, char ch) {
  // A null character counts as absent even when the text holds one.
  if (ch == '\0') return 0;
  int n = 0;
  for (char c : text) {
    if (c == ch) ++n;
  }
  return n;
}

int Count(const std::string& text, const std::string& sub) {
  if (sub.empty()) return 0;
  int n = 0;
  // Continues behind each hit, so overlapping ones are not counted: "aa" is found twice in "aaaa"
  // and once in "aaa".
  for (TextPos at = text.find(sub); at != kNpos;
       at = text.find(sub, at + sub.size()))
    ++n;
  return n;
}

int CountAnyOf(const std::string& text, const std::string& set) {
  if (set.empty()) return 0;
  int n = 0;
  // Counts characters of the text, so a character repeated in set adds nothing: "banana" with
  // "aan" gives 5.
  for (char c : text) {
    if (set.find(c) != kNpos) ++n;
  }
  return n;
}

std::string ToUpper(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string ToLower(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Converts one char at a time, so the length is kept and a letter stored in several bytes is not
// converted as a unit.
std::string ToUpper(const std::string& text, const std::locale& loc) {
  std::string out(text);
  const std::ctype<char>* ct = CtypeOf(&loc);
  for (char& c : out) {
    c = ct != nullptr
            ? ct->toupper(c)
            : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string ToLower(const std::string& text, const std::locale& loc) {
  std::string out(text);
  const std::ctype<char>* ct = CtypeOf(&loc);
  for (char& c : out) {
    c = ct != nullptr
            ? ct->tolower(c)
            : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Searching.

TextPos FindWord(const std::string& text, const std::string& word, TextPos pos,
                 TextPos len, bool ignoreCase, const std::locale* loc) {
  // Comes before the range check, so an empty word gives npos even with a position beyond the
  // text.
  if (word.empty()) return kNpos;
  CheckRange(text, pos, len);
  // Searches the full text so that IsWholeWordAt sees the real neighbours at the edges of the
  // range.
  if (!ignoreCase) return FindWordIn(text, word, pos, pos + len);
  const std::string part = UpperCopy(text, pos, len, loc);
  const TextPos at =
      FindWordIn(part, UpperCopy(word, 0, kNpos, loc), 0, part.size());
  return at == kNpos ? kNpos : at + pos;
}

TextPos RFindWord(const std::string& text, const std::string& word, TextPos pos,
                  TextPos len, bool ignoreCase, const std::locale* loc) {
  if (word.empty()) return kNpos;
  CheckRangeBackward(text, pos, len);
  // The check has made len at most pos, so this cannot wrap: pos 8 and len 3 give 5.
  const TextPos low = pos - len;
  if (!ignoreCase) return RFindWordIn(text, word, pos, low);
  const std::string part = UpperCopy(text, low, len, loc);
  const TextPos at =
      RFindWordIn(part, UpperCopy(word, 0, kNpos, loc), part.size(), 0);
  return at == kNpos ? kNpos : at + low;
}

TextPos Find(const std::string& text, const std::string& needle, TextPos pos,
             TextPos len, bool ignoreCase, const std::locale* loc) {
  CheckRange(text, pos, len);
  if (!ignoreCase) return text.find(needle, pos);
  const std::string part = UpperCopy(text, pos, len, loc);
  // An empty needle is found at 0 in the copy and so gives pos, the same as in the exact search.
  const TextPos at = part.find(UpperCopy(needle, 0, kNpos, loc));
  return at == kNpos ? kNpos : at + pos;
}

TextPos RFind(const std::string& text, const std::string& needle, TextPos pos,
              TextPos len, bool ignoreCase, const std::locale* loc) {
  CheckRangeBackward(text, pos, len);
  if (!ignoreCase) return text.rfind(needle, pos);
  const TextPos low = pos - len;
  const std::string part = UpperCopy(text, low, len, loc);
  // An empty needle is found at the end of the copy, which gives len + low, again pos.
  const TextPos at = part.rfind(UpperCopy(needle, 0, kNpos, loc));
  return at == kNpos ? kNpos : at + low;
}

// Trimming.

std::string TrimLeft(const std::string& text, char ch) {
  const TextPos first = text.find_first_not_of(ch);
  // npos means that the text is empty or holds nothing but ch; substr would throw for it.
  return first == kNpos ? std::string() : text.substr(first);
}

std::string TrimRight(const std::string& text, char ch) {
  const TextPos last = text.find_last_not_of(ch);
  return last == kNpos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text, char ch) {
  return TrimRight(TrimLeft(text, ch), ch);
}

std::string TrimLeftAnyOf(const std::string& text, const std::string& set) {
  if (set.empty()) return text;
  const TextPos first = text.find_first_not_of(set);
  return first == kNpos ? std::string() : text.substr(first);
}

std::string TrimRightAnyOf(const std::string& text, const std::string& set) {
  if (set.empty()) return text;
  const TextPos last = text.find_last_not_of(set);
  return last == kNpos ? std::string() : text.substr(0, last + 1);
}

std::string TrimAnyOf(const std::string& text, const std::string& set) {
  return TrimRightAnyOf(TrimLeftAnyOf(text, set), set);
}

std::string TrimPrefix(const std::string& text, const std::string& prefix) {
  // An empty prefix would match without moving start, and the loop would never end.
  if (prefix.empty()) return text;
  // Strips whole copies one after the other: "ababac" without "ab" gives "ac".
  TextPos start = 0;
  while (text.size() - start >= prefix.size() &&
         text.compare(start, prefix.size(), prefix) == 0) {
    start += prefix.size();
  }
  return text.substr(start);
}

std::string TrimSuffix(const std::string& text, const std::string& suffix) {
  if (suffix.empty()) return text;
  TextPos end = text.size();
  // The size test must come first, since end - suffix.size() would wrap on a shorter rest.
  while (end >= suffix.size() &&
         text.compare(end - suffix.size(), suffix.size(), suffix) == 0) {
    end -= suffix.size();
  }
  return text.substr(0, end);
}

std::string TrimAffix(const std::string& text, const std::string& affix) {
  // The prefix goes first, and what it takes is gone for the suffix: "aaa" with "aa" gives "a".
  return TrimSuffix(TrimPrefix(text, affix), affix);
}

// Replacing and checking.

std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement, TextPos pos,
                       TextPos len) {
  // An empty find would match at cur forever. Both cases return before the range check, so they
  // accept any pos.
  if (find.empty() || find == replacement) return text;
  CheckRange(text, pos, len);
  const TextPos end = pos + len;
  std::string out = text.substr(0, pos);
  TextPos cur = pos;
  for (;;) {
    const TextPos at = text.find(find, cur);
    // An occurrence must lie wholly in the range; one that crosses its end is copied unchanged
    // with the rest.
    if (at == kNpos || at + find.size() > end) break;
    out.append(text, cur, at - cur);
    out += replacement;
    // The search runs on text and not on out, so inserted text is not replaced again: "a" to "aa"
    // turns "aba" into "aabaa".
    cur = at + find.size();
  }
  out.append(text, cur, kNpos);
  return out;
}

void CheckRange(const std::string& text, TextPos pos, TextPos& len) {
  // A pos equal to the size passes and leaves an empty range.
  if (pos > text.size()) ThrowPosition(text, pos);
  // Compares with what is left, because pos + len could overflow for npos. Size 5, pos 2 and len
  // npos give len 3.
  if (len > text.size() - pos) len = text.size() - pos;
}

void CheckRangeBackward(const std::string& text, TextPos& pos, TextPos& len) {
  // npos stands for the end and must be replaced before the next test, which would refuse it.
  if (pos == kNpos) pos = text.size();
  if (pos > text.size()) ThrowPosition(text, pos);
  if (len > pos) len = pos;
}

void CheckIterators(const std::string& text, const char* start,
                    const char* end) {
  // std::less gives a total order even for pointers into different objects.
  const std::less<const char*> before;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Passing all four tests proves begin <= start <= end <= end of text; an end before the text is
  // caught by the last one. Only a start before the text has code 11.
  if (before(start, first)) ThrowIterators(11, "startIt < target.begin()");
  if (before(last, start)) ThrowIterators(10, "startIt > target.end()");
  if (before(last, end)) ThrowIterators(10, "endIt > target.end()");
  if (before(end, start)) ThrowIterators(10, "endIt < startIt");
}

std::string ExpandTabs(const std::string& text, unsigned width, TextPos start,
                       TextPos end) {
  std::string out;
  if (end > text.size()) end = text.size();
  // A start behind end becomes an empty range, so end - cur below cannot wrap.
  TextPos cur = start < end ? start : end;
  for (;;) {
    const TextPos tab = text.find('\t', cur);
    if (tab == kNpos || tab >= end) break;
    out.append(text, cur, tab - cur);
    // Fills up to the next multiple of width, counted from the start of the range: with width 4,
    // "ab" gets 2 blanks and "abcd" gets 4. Width 0 removes the tab and avoids a division by zero.
    if (width > 0) out.append(width - out.size() % width, ' ');
    cur = tab + 1;
  }
  out.append(text, cur, end - cur);
  return out;
}

std::string ExpandTabs(const std::string& text, unsigned width,
                       const std::string& lineSeparator) {
  if (lineSeparator.empty()) return ExpandTabs(text, width, 0, text.size());
  std::string out;
  TextPos lineStart = 0;
  for (;;) {
    const TextPos at = text.find(lineSeparator, lineStart);
    if (at == kNpos) break;
    // Each line is expanded on its own, so its columns start at 0 again.
    out += ExpandTabs(text, width, lineStart, at);
    out += lineSeparator;
    lineStart = at + lineSeparator.size();
  }
  if (lineStart < text.size())
    out += ExpandTabs(text, width, lineStart, text.size());
  return out;
}

// Handles one run of wildcards and the literal segment behind it per pass. A null pointer counts
// as an empty string.
bool WildcardMatch(const char* pattern, const char* text) {
  const char* p = pattern != nullptr ? pattern : "";
  const char* t = text != nullptr ? text : "";
  bool star = false;
  while (*p != '\0' && *t != '\0') {
    // The order within a run of wildcards does not matter: "?*?" asks for two characters and
    // allows more.
    std::size_t skip = 0;
    for (; *p == '*' || *p == '?'; ++p) {
      if (*p == '?') {
        ++skip;
      } else {
        star = true;
      }
    }
    for (; skip > 0; --skip, ++t) {
      if (*t == '\0') return false;
    }
    if (*p == '\0') break;
    const std::size_t segLen = std::strcspn(p, "*?");
    const std::string segment(p, segLen);
    // Behind a '*' the segment may start further on, and its first occurrence is taken; otherwise
    // it must stand exactly at t.
    if (star) {
      const char* hit = std::strstr(t, segment.c_str());
      if (hit == nullptr) return false;
      t = hit + segLen;
    } else {
      if (std::strncmp(t, p, segLen) != 0) return false;
      t += segLen;
    }
    p += segLen;
    // The star is used up; left set, it would make the test after the loop accept surplus text.
    star = false;
  }
  // Surplus text is accepted only if the pattern ended in a run with a '*': "a*" takes "abc",
  // while "a?" leaves "c" and fails.
  if (*t != '\0') return *p == '\0' && star;
  while (*p == '*') ++p;
  // The text is used up, so a remaining '*' matches nothing and "ab*" takes "ab"; a remaining '?'
  // or literal fails.
  return *p == '\0';
}

}  // namespace KvoUtils
