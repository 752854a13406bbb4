// Text helpers of the utility library: character classes, splitting,
// comparing, counting, case conversion, searching, trimming, replacing,
// position checks, tab expansion and wildcard matching on 8-bit texts.
//
// All functions are stateless. Positions and lengths are string positions;
// npos as a length stands for the rest of the text. A function that takes a
// range checks it with CheckRange (or CheckRangeBackward for the backward
// searches) and so raises KvoExceptBaseArg code 10 for a position beyond the
// end. Without a locale, classification and case conversion use the classic
// rules: only ASCII characters are letters, digits, spaces or punctuation.
#ifndef KVOUTILS_KVOUTILSTEXT_H_
#define KVOUTILS_KVOUTILSTEXT_H_

#include <locale>
#include <string>
#include <vector>

class StrVector;

namespace KvoUtils {

typedef std::string::size_type TextPos;

// Character classes (masks of std::ctype_base).

// True when [pos, pos + len) is not empty and all its characters are in the
// class.
bool IsClass(std::ctype_base::mask mask, const std::string& text,
             TextPos pos = 0, TextPos len = std::string::npos,
             const std::locale* loc = nullptr);
bool IsDigits(const std::string& text, TextPos pos = 0,
              TextPos len = std::string::npos,
              const std::locale* loc = nullptr);
bool IsPunct(const std::string& text, TextPos pos = 0,
             TextPos len = std::string::npos, const std::locale* loc = nullptr);
bool IsSpace(const std::string& text, TextPos pos = 0,
             TextPos len = std::string::npos, const std::locale* loc = nullptr);

// True when every character of the range is in at least one of the classes;
// an empty range gives true.
bool IsAnyClass(const std::vector<unsigned short>& masks,
                const std::string& text, TextPos pos = 0,
                TextPos len = std::string::npos,
                const std::locale* loc = nullptr);

// Index of the first character of the range that is in the class (inClass)
// or outside it (!inClass). When nothing is found the scan stops at the
// range's end; a stop at the end of the text gives npos. runLength, when
// given, receives the length of the run of such characters from the found
// one to the range's end (0 when nothing was found).
TextPos FindClass(const std::string& text, std::ctype_base::mask mask,
                  TextPos pos = 0, TextPos len = std::string::npos,
                  const std::locale* loc = nullptr, bool inClass = true,
                  TextPos* runLength = nullptr);

// Appends every maximal run of class characters of the range to list.
void SplitByClass(const std::string& text, StrVector& list,
                  std::ctype_base::mask mask, TextPos pos = 0,
                  TextPos len = std::string::npos,
                  const std::locale* loc = nullptr, bool clearFirst = false);

// Splitting (appends to list, never clears it).

// Cuts text at every separator; a width above 0 also breaks pieces longer
// than width into lines, preferring a blank near the limit. upper upper-cases
// the appended pieces with ToUpper.
void Split(const std::string& text, StrVector& list, char separator,
           bool upper = false, unsigned width = 0);
void Split(const std::string& text, StrVector& list,
           const std::string& separator, bool upper = false,
           unsigned width = 0);

// Comparing, counting, case.

// Negative, zero or positive. An empty text is below any other; otherwise
// bytes compare as unsigned values. ignoreCase compares upper-cased copies.
int Compare(const std::string& a, const std::string& b,
            bool ignoreCase = false);
// The same ordered by the locale's collate facet (upper-casing by its ctype).
int Compare(const std::string& a, const std::string& b, const std::locale& loc,
            bool ignoreCase = false);

int Count(const std::string& text, char ch);  // 0 for NUL
int Count(const std::string& text,
          const std::string& sub);  // non-overlapping; 0 for ""
int CountAnyOf(const std::string& text, const std::string& set);

// Converts only the ASCII letters; every other byte stays as it is.
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);
// Converts through the locale's ctype facet.
std::string ToUpper(const std::string& text, const std::locale& loc);
std::string ToLower(const std::string& text, const std::locale& loc);

// Searching (a position or npos). Ignoring case, the range searched and the
// word or needle are both upper-cased through `loc`, or, without one, in
// ASCII only (ToUpper).

// First whole-word occurrence of word that starts in [pos, pos + len).
TextPos FindWord(const std::string& text, const std::string& word,
                 TextPos pos = 0, TextPos len = std::string::npos,
                 bool ignoreCase = false, const std::locale* loc = nullptr);
// Last whole-word occurrence that starts in [pos - len, pos]; pos npos is the
// text's end.
TextPos RFindWord(const std::string& text, const std::string& word,
                  TextPos pos = std::string::npos,
                  TextPos len = std::string::npos, bool ignoreCase = false,
                  const std::locale* loc = nullptr);
// Case-sensitive: the standard search from pos (the length plays no part).
// ignoreCase: an occurrence lying wholly inside the range.
TextPos Find(const std::string& text, const std::string& needle,
             TextPos pos = 0, TextPos len = std::string::npos,
             bool ignoreCase = false, const std::locale* loc = nullptr);
TextPos RFind(const std::string& text, const std::string& needle,
              TextPos pos = std::string::npos, TextPos len = std::string::npos,
              bool ignoreCase = false, const std::locale* loc = nullptr);

// Trimming (new texts; the argument stays as it is).

std::string TrimLeft(const std::string& text, char ch);
std::string TrimRight(const std::string& text, char ch);
std::string Trim(const std::string& text, char ch);
std::string TrimLeftAnyOf(const std::string& text, const std::string& set);
std::string TrimRightAnyOf(const std::string& text, const std::string& set);
std::string TrimAnyOf(const std::string& text, const std::string& set);
// Remove the affix again and again while the text still begins (ends) with it.
std::string TrimPrefix(const std::string& text, const std::string& prefix);
std::string TrimSuffix(const std::string& text, const std::string& suffix);
std::string TrimAffix(const std::string& text, const std::string& affix);

// Replacing and checking.

// Replaces every occurrence of find that lies wholly inside the range; the
// text outside the range is kept. Replacements are not searched again.
std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement, TextPos pos = 0,
                       TextPos len = std::string::npos);

// Throws code 10 when pos lies beyond the end; clips len to the rest.
void CheckRange(const std::string& text, TextPos pos, TextPos& len);
// npos as pos becomes the size; throws code 10 when pos lies beyond the end;
// a len of npos or above pos becomes pos.
void CheckRangeBackward(const std::string& text, TextPos& pos, TextPos& len);
// Throws code 11 or 10 unless start and end delimit a part of text.
void CheckIterators(const std::string& text, const char* start,
                    const char* end);

// Expands the tabs of [start, end) to the tab stops at multiples of width
// (a width of 0 drops the tabs).
std::string ExpandTabs(const std::string& text, unsigned width, TextPos start,
                       TextPos end);
// Expands line by line, columns counted from each line's start.
std::string ExpandTabs(const std::string& text, unsigned width,
                       const std::string& lineSeparator);

// "*" matches any run, "?" one character; segments match left to right
// without backtracking. A null pointer counts as an empty text.
bool WildcardMatch(const char* pattern, const char* text);

}  // namespace KvoUtils

#endif  // KVOUTILS_KVOUTILSTEXT_H_
