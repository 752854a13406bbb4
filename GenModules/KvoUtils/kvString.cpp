/*
 * Extends std::string with an optional locale of its own and with case conversion, formatting,
 * trimming, replacing and locale-aware comparison. The free functions convert the characters;
 * in-place methods change the text, while their Get counterparts work on a copy or build a new
 * string. Where locale_ is null, GetLocale answers the global locale. Much of the work goes to
 * KvoUtils, among it the range checks, which take the length by reference and so must run before
 * the range is used. Assigning a kvString brings its locale along, whereas assigning plain text
 * keeps the present one.
 */
#include "kvString.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <vector>

#include "KvoExceptBase.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "KvoUtilsNumber.h"
#include "KvoUtilsText.h"
#include "StrVector.h"

namespace {

const char kModule[] = "GenModules/KvoUtils/kvString";

// The formatting buffer grows in steps of this many bytes.
const std::size_t kFormatStep = 1000;

KvoExceptLocation Here(int line) {
  return KvoExceptLocation(kModule, "NULL", line);
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Clips [pos, pos + len) to the text.
void ClipRange(const std::string& text, std::string::size_type& pos,
               std::string::size_type& len) {
  // The position is clipped first, so size() - pos cannot wrap below zero. In a text of 5
  // characters, pos 3 with len npos gives len 2, and pos 9 gives pos 5 with len 0. Afterwards pos
  // + len stays within the text, which the conversion loops rely on.
  if (pos > text.size()) pos = text.size();
  if (len > text.size() - pos) len = text.size() - pos;
}

// The text and the needle that a replacement searches: the string's own,
// or, ignoring case, both upper-cased once through the string's locale (as
// Find and RFind ignoring case do at every call). Upper-casing keeps every
// position.
class SearchTexts {
 public:
  SearchTexts(const kvString& source, const std::string& needle,
              bool ignoreCase)
      : text_(&source), needle_(&needle) {
    if (!ignoreCase) return;
    const std::locale loc = source.GetLocale();
    upperText_ = kvGetUpper(source, 0, std::string::npos, loc);
    upperNeedle_ = kvGetUpper(needle, 0, std::string::npos, loc);
    text_ = &upperText_;
    needle_ = &upperNeedle_;
  }
  // text_ and needle_ may point at this object's own upperText_ and upperNeedle_. A memberwise
  // copy would go on pointing into the object it was copied from, so copying is ruled out.
  SearchTexts(const SearchTexts&) = delete;
  SearchTexts& operator=(const SearchTexts&) = delete;

  const std::string& Text() const { return *text_; }
  const std::string& Needle() const { return *needle_; }

 private:
  std::string upperText_;
  std::string upperNeedle_;
  const std::string* text_;
  const std::string* needle_;
};

// Address of the character an iterator designates (the terminator for end()).
const char* AddressOf(std::string::const_iterator it) { return &*it; }

}  // namespace

// Free case conversions.

void kvToUpper(std::string& text, std::string::size_type pos,
               std::string::size_type len) {
  ClipRange(text, pos, len);
  for (std::string::size_type i = pos; i < pos + len; ++i)
    text[i] = AsciiUpper(text[i]);
}

void kvToLower(std::string& text, std::string::size_type pos,
               std::string::size_type len) {
  ClipRange(text, pos, len);
  for (std::string::size_type i = pos; i < pos + len; ++i)
    text[i] = AsciiLower(text[i]);
}

char kvToUpper(char c, const std::locale& loc) {
  // use_facet throws std::bad_cast for a locale without the facet, so its presence is tested first
  // and the C runtime serves as the fall-back.
  if (std::has_facet<std::ctype<char> >(loc))
    return std::use_facet<std::ctype<char> >(loc).toupper(c);
  // The cast to unsigned char matters: std::toupper is undefined for negative values other than
  // EOF, and a signed char from 0x80 on is negative.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

char kvToLower(char c, const std::locale& loc) {
  if (std::has_facet<std::ctype<char> >(loc))
    return std::use_facet<std::ctype<char> >(loc).tolower(c);
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void kvToUpper(std::string& text, std::string::size_type pos,
               std::string::size_type len, const std::locale& loc) {
  ClipRange(text, pos, len);
  for (std::string::size_type i = pos; i < pos + len; ++i)
    text[i] = kvToUpper(text[i], loc);
}

void kvToLower(std::string& text, std::string::size_type pos,
               std::string::size_type len, const std::locale& loc) {
  ClipRange(text, pos, len);
  for (std::string::size_type i = pos; i < pos + len; ++i)
    text[i] = kvToLower(text[i], loc);
}

std::string kvGetUpper(const std::string& text, std::string::size_type pos,
                       std::string::size_type len) {
  std::string out(text);
  kvToUpper(out, pos, len);
  return out;
}

std::string kvGetLower(const std::string& text, std::string::size_type pos,
                       std::string::size_type len) {
  std::string out(text);
  kvToLower(out, pos, len);
  return out;
}

std::string kvGetUpper(const std::string& text, std::string::size_type pos,
                       std::string::size_type len, const std::locale& loc) {
  std::string out(text);
  kvToUpper(out, pos, len, loc);
  return out;
}

std::string kvGetLower(const std::string& text, std::string::size_type pos,
                       std::string::size_type len, const std::locale& loc) {
  std::string out(text);
  kvToLower(out, pos, len, loc);
  return out;
}

std::string kvReplaceBackward(const std::string& text,
                              const std::string& needle,
                              const std::string& replacement,
                              std::string::size_type pos,
                              std::string::size_type len, bool ignoreCase) {
  // The temporary kvString has no locale of its own, so ignoring case follows the global locale
  // here.
  return kvString(text).GetReplacedBackward(needle, replacement, pos, len,
                                            ignoreCase);
}

// Construction.

kvString::kvString() {}

kvString::kvString(char c) : std::string(1, c) {}

kvString::kvString(const std::locale* loc, char c) : std::string(1, c) {
  SetLocale(loc);
}

kvString::kvString(const std::locale* loc, short value, unsigned short radix) {
  SetLocale(loc);
  SetNumber(static_cast<int>(value), radix);
}

kvString::kvString(const std::locale* loc, unsigned short value,
                   unsigned short radix) {
  SetLocale(loc);
  SetNumber(static_cast<unsigned long>(value), radix);
}

kvString::kvString(const std::locale* loc, int value, unsigned short radix) {
  SetLocale(loc);
  SetNumber(value, radix);
}

kvString::kvString(const std::locale* loc, unsigned int value,
                   unsigned short radix) {
  SetLocale(loc);
  SetNumber(static_cast<unsigned long>(value), radix);
}

kvString::kvString(const std::locale* loc, long value, unsigned short radix) {
  SetLocale(loc);
  SetNumber(value, radix);
}

kvString::kvString(const std::locale* loc, unsigned long value,
                   unsigned short radix) {
  SetLocale(loc);
  SetNumber(value, radix);
}

kvString::kvString(const std::locale* loc, double value, short decimals) {
  // The locale has to be in place before SetNumber, which looks at locale_ to choose how a
  // floating-point number is written.
  SetLocale(loc);
  SetNumber(value, decimals);
}

kvString::kvString(const std::string& text) : std::string(text) {}

kvString::kvString(const std::locale* loc, const std::string& text)
    : std::string(text) {
  SetLocale(loc);
}

// The text is taken through c_str(), so it ends at the first zero character of the other string.
// SetLocale copies the locale into an object that this string owns, so the two can be changed
// independently.
kvString::kvString(const kvString& other) : std::string(other.c_str()) {
  SetLocale(other.locale_.get());
}

kvString& kvString::operator=(const kvString& other) { return Assign(other); }

kvString::~kvString() {}

// Locale.

void kvString::SetLocale(const std::locale* loc) {
  // The string keeps its own copy, so the caller's locale object may go away afterwards. Null
  // drops the copy and returns the string to the global locale. An existing copy is assigned in
  // place, which also holds when loc points to that very copy.
  if (loc == nullptr) {
    locale_.reset();
  } else if (locale_ != nullptr) {
    *locale_ = *loc;
  } else {
    locale_.reset(new std::locale(*loc));
  }
}

std::locale kvString::GetLocale() const {
  // std::locale() is the global locale at the time of the call, so a string without its own
  // follows later changes of the global one.
  return locale_ != nullptr ? *locale_ : std::locale();
}

std::locale kvString::Imbue(const std::locale& loc) {
  // Taken before SetLocale overwrites the old value. For a string without its own locale this is
  // the global one; passing it back to Imbue ties that locale to the string, which then no longer
  // follows the global one.
  std::locale previous = GetLocale();
  SetLocale(&loc);
  return previous;
}

// Formatting.

kvString& kvString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // va_end has to run in the function that called va_start, also when FormatInto throws.
  try {
    FormatInto(false, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

kvString& kvString::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    FormatInto(true, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

// Builds the result in a separate text and touches the string only at the end: a failed conversion
// leaves it unchanged, and arguments may point into the string itself, as when it appends its own
// c_str(). A null format counts as the empty text, so Format empties the string and AppendFormat
// leaves it as it is.
kvString& kvString::FormatInto(bool appendText, const char* format,
                               va_list args) {
  std::string text;
  if (format != nullptr) {
    // The length the text needs decides the buffer's size up front: a
    // conversion the runtime cannot write at all must not make the buffer
    // grow without end.
    va_list probe;
    // A pass over the arguments uses up its va_list, so measuring and writing each get a copy of
    // args.
    va_copy(probe, args);
    const int needed = _vscprintf(format, probe);
    va_end(probe);
    if (needed < 0)
      throw KvoExceptBaseArg(13, Here(__LINE__), StrVector() << format);
    std::size_t size = 0;
    // The size must exceed needed to leave room for the terminator: 999 characters give 1000
    // bytes, 1000 characters give 2000.
    do {
      size += kFormatStep;
    } while (size <= static_cast<std::size_t>(needed));
    std::vector<char> buffer(size, '\0');
    va_list pass;
    va_copy(pass, args);
    const int written = _vsnprintf(buffer.data(), size, format, pass);
    va_end(pass);
    if (written < 0 || static_cast<std::size_t>(written) >= size) {
      throw KvoExceptBaseArg(13, Here(__LINE__), StrVector() << format);
    }
    text.assign(buffer.data());
  }
  if (appendText) {
    append(text);
  } else {
    assign(text);
  }
  return *this;
}

// Numbers and assignment.

kvString& kvString::SetNumber(int value, unsigned short radix) {
  assign(KvoUtils::ToStr(value, radix));
  return *this;
}

kvString& kvString::SetNumber(long value, unsigned short radix) {
  assign(KvoUtils::ToStr(value, radix));
  return *this;
}

kvString& kvString::SetNumber(unsigned long value, unsigned short radix) {
  assign(KvoUtils::ToStr(value, radix));
  return *this;
}

kvString& kvString::SetNumber(double value, short decimals) {
  // Tests locale_ itself and not GetLocale(): a string without its own locale takes the plain
  // form, to which the global locale is not passed.
  if (locale_ != nullptr) {
    assign(KvoUtils::FormatDouble(value, decimals, locale_.get(), false));
  } else {
    assign(KvoUtils::FormatDouble(value, decimals));
  }
  return *this;
}

kvString& kvString::Assign(const kvString& other) {
  if (&other == this) return *this;
  // As in the copy constructor, the text ends at the first zero character. SetLocale then replaces
  // this string's locale, or drops it when the other has none.
  assign(other.c_str());
  SetLocale(other.locale_.get());
  return *this;
}

kvString& kvString::Assign(const std::string& text) {
  // Unlike the kvString overload, this takes over zero characters and keeps the present locale.
  assign(text);
  return *this;
}

kvString& kvString::Assign(const char* text) {
  assign(text != nullptr ? text : "");
  return *this;
}

kvString& kvString::Assign(char c) {
  assign(1, c);
  return *this;
}

kvString& kvString::Assign(bool value) {
  // The text becomes one character of value 1 or 0, not a digit or a word; the size is 1 also for
  // false.
  assign(1, value ? '\x01' : '\0');
  return *this;
}

kvString& kvString::Append(const kvString& other) {
  append(other);
  return *this;
}

kvString& kvString::Append(const std::string& text) {
  append(text);
  return *this;
}

kvString& kvString::Append(const char* text) {
  if (text != nullptr) append(text);
  return *this;
}

kvString& kvString::Append(char c) {
  push_back(c);
  return *this;
}

kvString& kvString::Append(short value) {
  return Append(static_cast<int>(value));
}

kvString& kvString::Append(unsigned short value) {
  return Append(static_cast<unsigned int>(value));
}

kvString& kvString::Append(int value) {
  append(KvoUtils::ToStr(value, 10));
  return *this;
}

kvString& kvString::Append(unsigned int value) {
  append(KvoUtils::ToStr(value, 10));
  return *this;
}

kvString& kvString::Append(long value) {
  append(KvoUtils::ToStr(value, 10));
  return *this;
}

kvString& kvString::Append(unsigned long value) {
  append(KvoUtils::ToStr(value, 10));
  return *this;
}

kvString& kvString::Append(long long value) {
  append(KvoUtils::ToStr(value, 10));
  return *this;
}

kvString& kvString::Append(unsigned long long value) {
  append(KvoUtils::ToStr(value, 10));
  return *this;
}

kvString& kvString::Append(double value) {
  // Converted without passing locale_, unlike in SetNumber, so a string with its own locale may
  // write an appended number differently from an assigned one.
  append(KvoUtils::FormatDouble(value, -1));
  return *this;
}

// Case.

kvString& kvString::ToUpper(size_type pos, size_type len, bool useLocale) {
  // An empty range returns before the check, so the position given with it is not examined.
  if (len == 0) return *this;
  CheckRange(pos, len);
  // With useLocale a string without its own locale falls back to the global one; without it only
  // the letters a to z change.
  if (useLocale) {
    kvToUpper(*this, pos, len, GetLocale());
  } else {
    kvToUpper(*this, pos, len);
  }
  return *this;
}

kvString& kvString::ToLower(size_type pos, size_type len, bool useLocale) {
  if (len == 0) return *this;
  CheckRange(pos, len);
  if (useLocale) {
    kvToLower(*this, pos, len, GetLocale());
  } else {
    kvToLower(*this, pos, len);
  }
  return *this;
}

kvString kvString::GetUpper(size_type pos, size_type len,
                            bool useLocale) const {
  kvString copy(*this);
  copy.ToUpper(pos, len, useLocale);
  return copy;
}

kvString kvString::GetLower(size_type pos, size_type len,
                            bool useLocale) const {
  kvString copy(*this);
  copy.ToLower(pos, len, useLocale);
  return copy;
}

kvString& kvString::ToUpper(iterator start, iterator end, bool useLocale) {
  // Checked before the subtractions: a start before begin(), or an end before start, would give a
  // negative difference that turns into a huge size_type.
  CheckIterators(start, end);
  return ToUpper(static_cast<size_type>(start - begin()),
                 static_cast<size_type>(end - start), useLocale);
}

kvString& kvString::ToLower(iterator start, iterator end, bool useLocale) {
  CheckIterators(start, end);
  return ToLower(static_cast<size_type>(start - begin()),
                 static_cast<size_type>(end - start), useLocale);
}

kvString& kvString::ToUpper(bool useLocale) {
  return ToUpper(0, npos, useLocale);
}

kvString& kvString::ToLower(bool useLocale) {
  return ToLower(0, npos, useLocale);
}

kvString kvString::GetUpper(bool useLocale) const {
  return GetUpper(0, npos, useLocale);
}

kvString kvString::GetLower(bool useLocale) const {
  return GetLower(0, npos, useLocale);
}

// Searching and counting.

kvString::size_type kvString::Find(const std::string& needle, size_type pos,
                                   bool ignoreCase) const {
  // Ignoring case, both texts are upper-cased whole at each call, whatever pos is, so repeated
  // searches of a long text cost a full pass each time. The position found holds for the original
  // text as well, because characters are converted one for one.
  if (!ignoreCase) return find(needle, pos);
  const std::locale loc = GetLocale();
  return kvGetUpper(*this, 0, npos, loc)
      .find(kvGetUpper(needle, 0, npos, loc), pos);
}

kvString::size_type kvString::RFind(const std::string& needle, size_type pos,
                                    bool ignoreCase) const {
  if (!ignoreCase) return rfind(needle, pos);
  const std::locale loc = GetLocale();
  return kvGetUpper(*this, 0, npos, loc)
      .rfind(kvGetUpper(needle, 0, npos, loc), pos);
}

kvString::size_type kvString::FindWord(const std::string& word, size_type pos,
                                       size_type len) const {
  return KvoUtils::FindWord(*this, word, pos, len, false, nullptr);
}

kvString::size_type kvString::RFindWord(const std::string& word, size_type pos,
                                        size_type len) const {
  return KvoUtils::RFindWord(*this, word, pos, len, false, nullptr);
}

int kvString::Count(char ch) const { return KvoUtils::Count(*this, ch); }

int kvString::Count(const std::string& sub) const {
  return KvoUtils::Count(*this, sub);
}

// Trimming.

kvString& kvString::TrimLeft(char ch) {
  return Assign(KvoUtils::TrimLeft(*this, ch));
}
kvString& kvString::TrimRight(char ch) {
  return Assign(KvoUtils::TrimRight(*this, ch));
}
kvString& kvString::Trim(char ch) { return Assign(KvoUtils::Trim(*this, ch)); }

kvString& kvString::TrimLeftAnyOf(const std::string& set) {
  return Assign(KvoUtils::TrimLeftAnyOf(*this, set));
}

kvString& kvString::TrimRightAnyOf(const std::string& set) {
  return Assign(KvoUtils::TrimRightAnyOf(*this, set));
}

kvString& kvString::TrimAnyOf(const std::string& set) {
  return Assign(KvoUtils::TrimAnyOf(*this, set));
}

kvString& kvString::TrimPrefix(const std::string& prefix) {
  return Assign(KvoUtils::TrimPrefix(*this, prefix));
}

kvString& kvString::TrimSuffix(const std::string& suffix) {
  return Assign(KvoUtils::TrimSuffix(*this, suffix));
}

kvString& kvString::TrimAffix(const std::string& affix) {
  return Assign(KvoUtils::TrimAffix(*this, affix));
}

// Starts again from the first prefix after each one that came off, since the removal may bring an
// earlier one to the front. With the prefixes a and b, abac becomes bac, then ac, then c. The loop
// ends because a restart needs a change of length, and the text can only get shorter.
kvString& kvString::TrimPrefixes(const StrVector& prefixes) {
  std::size_t i = 0;
  while (i < prefixes.size()) {
    const std::string noted = *this;
    TrimPrefix(prefixes.at(i));
    // Trimming only shortens the text, so an unchanged length means no change.
    if (size() != noted.size() && *this != noted) {
      i = 0;
    } else {
      ++i;
    }
  }
  return *this;
}

kvString& kvString::TrimSuffixes(const StrVector& suffixes) {
  std::size_t i = 0;
  while (i < suffixes.size()) {
    const std::string noted = *this;
    TrimSuffix(suffixes.at(i));
    if (size() != noted.size() && *this != noted) {
      i = 0;
    } else {
      ++i;
    }
  }
  return *this;
}

kvString& kvString::TrimAffixes(const StrVector& affixes) {
  // The front is finished before the end is looked at, so where both would claim the same
  // characters the prefix wins: with the affixes ab and bc, abc becomes c, not a.
  TrimPrefixes(affixes);
  return TrimSuffixes(affixes);
}

kvString kvString::GetTrimLeft(char ch) const {
  // locale_.get() may be null; the result then has no locale of its own either, just like this
  // string.
  return kvString(locale_.get(), KvoUtils::TrimLeft(*this, ch));
}

kvString kvString::GetTrimRight(char ch) const {
  return kvString(locale_.get(), KvoUtils::TrimRight(*this, ch));
}

kvString kvString::GetTrim(char ch) const {
  return kvString(locale_.get(), KvoUtils::Trim(*this, ch));
}

kvString kvString::GetTrimLeftAnyOf(const std::string& set) const {
  return kvString(locale_.get(), KvoUtils::TrimLeftAnyOf(*this, set));
}

kvString kvString::GetTrimRightAnyOf(const std::string& set) const {
  return kvString(locale_.get(), KvoUtils::TrimRightAnyOf(*this, set));
}

kvString kvString::GetTrimAnyOf(const std::string& set) const {
  return kvString(locale_.get(), KvoUtils::TrimAnyOf(*this, set));
}

kvString kvString::GetTrimPrefix(const std::string& prefix) const {
  return kvString(locale_.get(), KvoUtils::TrimPrefix(*this, prefix));
}

kvString kvString::GetTrimSuffix(const std::string& suffix) const {
  return kvString(locale_.get(), KvoUtils::TrimSuffix(*this, suffix));
}

kvString kvString::GetTrimAffix(const std::string& affix) const {
  return kvString(locale_.get(), KvoUtils::TrimAffix(*this, affix));
}

kvString kvString::GetTrimPrefixes(const StrVector& prefixes) const {
  kvString copy(*this);
  copy.TrimPrefixes(prefixes);
  return copy;
}

kvString kvString::GetTrimSuffixes(const StrVector& suffixes) const {
  kvString copy(*this);
  copy.TrimSuffixes(suffixes);
  return copy;
}

kvString kvString::GetTrimAffixes(const StrVector& affixes) const {
  kvString copy(*this);
  copy.TrimAffixes(affixes);
  return copy;
}

// Replacing.

kvString kvString::GetReplaced(const std::string& needle,
                               const std::string& replacement, size_type pos,
                               size_type len, bool ignoreCase) const {
  kvString result;
  result.SetLocale(locale_.get());
  // An empty needle is found at cur itself and would not move it on, so the loop below would never
  // end.
  if (needle.empty()) {
    result.assign(*this);
    return result;
  }
  CheckRange(pos, len);
  // Computed only after CheckRange, which takes len by reference and may change it.
  const size_type end = pos + len;
  const SearchTexts search(*this, needle, ignoreCase);
  result.assign(*this, 0, pos);
  size_type cur = pos;
  for (;;) {
    const size_type at = search.Text().find(search.Needle(), cur);
    // An occurrence must lie wholly before end; the first that crosses it ends the loop, since
    // later ones start further on. In xabcabc with pos 1 and len 4, end is 5: the abc at 1 is
    // replaced, the one at 4 would reach 7, and with # as the replacement the result is x#abc.
    if (at == npos || at + needle.size() > end) break;
    // Copied from the string itself and not from the search text, so that ignoring case keeps the
    // original letters between occurrences.
    result.append(*this, cur, at - cur);
    result.append(replacement);
    // The search goes on in the source behind the occurrence, so text put in by the replacement is
    // never searched again.
    cur = at + needle.size();
  }
  result.append(*this, cur, npos);
  return result;
}

kvString& kvString::Replace(const std::string& needle,
                            const std::string& replacement, size_type pos,
                            size_type len, bool ignoreCase) {
  // The result is complete before Assign changes anything, so needle and replacement may refer to
  // this string itself.
  return Assign(GetReplaced(needle, replacement, pos, len, ignoreCase));
}

kvString& kvString::Remove(const std::string& needle, size_type pos,
                           size_type len) {
  return Replace(needle, std::string(), pos, len, false);
}

kvString kvString::GetRemoved(const std::string& needle, size_type pos,
                              size_type len) const {
  return GetReplaced(needle, std::string(), pos, len, false);
}

kvString kvString::GetReplacedBackward(const std::string& needle,
                                       const std::string& replacement,
                                       size_type pos, size_type len,
                                       bool ignoreCase) const {
  kvString result;
  if (needle.empty()) {
    result.assign(*this);
    return result;
  }
  CheckRangeBackward(pos, len);
  // The range bounds where an occurrence may start, from low up to pos, both included.
  const size_type low = pos - len;
  // Occurrences from the range's end towards its start, none overlapping
  // the one found before it.
  const SearchTexts search(*this, needle, ignoreCase);
  std::vector<size_type> hits;
  size_type cur = pos;
  for (;;) {
    const size_type at = search.Text().rfind(search.Needle(), cur);
    if (at == npos || at < low) break;
    hits.push_back(at);
    // Stops where at - needle.size() would wrap below zero; no further occurrence fits in front of
    // this one anyway.
    if (at < needle.size()) break;
    // The last start that cannot overlap the occurrence just found. In aaa the needle aa is found
    // at 1 only, so # gives a#, where GetReplaced, coming from the front, gives #a.
    cur = at - needle.size();
  }
  size_type done = 0;
  // The hits were noted from the end towards the front; read in reverse they ascend, so the result
  // can be built by appending alone.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    result.append(*this, done, *it - done);
    result.append(replacement);
    done = *it + needle.size();
  }
  result.append(*this, done, npos);
  return result;
}

kvString& kvString::ReplaceBackward(const std::string& needle,
                                    const std::string& replacement,
                                    size_type pos, size_type len,
                                    bool ignoreCase) {
  return Assign(GetReplacedBackward(needle, replacement, pos, len, ignoreCase));
}

kvString& kvString::RemoveBackward(const std::string& needle, size_type pos,
                                   size_type len) {
  return ReplaceBackward(needle, std::string(), pos, len, false);
}

kvString kvString::GetRemovedBackward(const std::string& needle, size_type pos,
                                      size_type len) const {
  return GetReplacedBackward(needle, std::string(), pos, len, false);
}

kvString& kvString::Replace(const StrVector&, const StrVector&) {
  throw KvoExceptBase(5, Here(__LINE__));
}

kvString kvString::GetReplaced(const StrVector&, const StrVector&) const {
  throw KvoExceptBase(5, Here(__LINE__));
}

kvString& kvString::ReplaceBackward(const StrVector&, const StrVector&) {
  throw KvoExceptBase(5, Here(__LINE__));
}

kvString kvString::GetReplacedBackward(const StrVector&,
                                       const StrVector&) const {
  throw KvoExceptBase(5, Here(__LINE__));
}

// Checks.

void kvString::CheckRange(size_type pos, size_type& len) const {
  KvoUtils::CheckRange(*this, pos, len);
}

void kvString::CheckRangeBackward(size_type& pos, size_type& len) const {
  KvoUtils::CheckRangeBackward(*this, pos, len);
}

void kvString::CheckIterators(const_iterator start, const_iterator end) const {
  // std::less gives a total order even for pointers into different objects.
  const std::less<const char*> before;
  const char* first = data();
  const char* last = data() + size();
  const char* from = AddressOf(start);
  const char* to = AddressOf(end);
  // The start is settled first, so an end before begin() needs no test of its own: it then lies
  // before start and falls to the last check. Both iterators may equal end(). Code 11 stands for a
  // start below the text, code 10 for the other three cases.
  if (before(from, first))
    throw KvoExceptBaseArg(11, StrVector() << "startIt < begin()");
  if (before(last, from))
    throw KvoExceptBaseArg(10, StrVector() << "startIt > end()");
  if (before(last, to))
    throw KvoExceptBaseArg(10, StrVector() << "endIt > end()");
  if (before(to, from))
    throw KvoExceptBaseArg(10, StrVector() << "endIt < startIt");
}

// Comparison.

int kvString::Compare(const std::string& a, const std::string& b,
                      const std::locale& loc, bool ignoreCase) {
  return KvoUtils::Compare(a, b, loc, ignoreCase);
}

namespace {

// Orders two strings of one locale; strings of different locales have no
// order.
int CompareOrdered(const kvString& a, const kvString& b, int line) {
  const std::locale la = a.GetLocale();
  const std::locale lb = b.GetLocale();
  // Two std::locale objects are equal when one is a copy of the other or both have the same name,
  // so strings with separately built locales of one name can still be ordered.
  if (la != lb) {
    throw KvoExceptBaseArg(4, Here(line),
                           StrVector() << "value1.locale: " << la.name()
                                       << "  value2.locale: " << lb.name());
  }
  return kvString::Compare(a, b, la, false);
}

}  // namespace

bool operator==(const kvString& a, const kvString& b) {
  const std::locale la = a.GetLocale();
  // Strings of different locales are simply unequal, whatever their texts, while < and > throw for
  // them.
  if (la != b.GetLocale()) return false;
  return kvString::Compare(a, b, la, false) == 0;
}

bool operator!=(const kvString& a, const kvString& b) { return !(a == b); }

bool operator<(const kvString& a, const kvString& b) {
  return CompareOrdered(a, b, __LINE__) < 0;
}

bool operator>(const kvString& a, const kvString& b) {
  return CompareOrdered(a, b, __LINE__) > 0;
}

bool operator==(const kvString& a, const std::string& b) {
  // Plain text carries no locale, so the kvString's decides and no mismatch can arise; the
  // orderings against std::string below rely on the same rule.
  return kvString::Compare(a, b, a.GetLocale(), false) == 0;
}

bool operator!=(const kvString& a, const std::string& b) { return !(a == b); }

bool operator!=(const std::string& a, const kvString& b) { return !(b == a); }

bool operator<(const kvString& a, const std::string& b) {
  return kvString::Compare(a, b, a.GetLocale(), false) < 0;
}

bool operator>(const kvString& a, const std::string& b) {
  return kvString::Compare(a, b, a.GetLocale(), false) > 0;
}

bool operator==(const std::string& a, const kvString& b) { return b == a; }

bool operator==(const kvString& a, const char* b) {
  // A null pointer compares like the empty text, matching what Assign makes of it.
  return a == std::string(b != nullptr ? b : "");
}

bool operator!=(const kvString& a, const char* b) { return !(a == b); }

bool operator<(const kvString& a, const char* b) {
  return a < std::string(b != nullptr ? b : "");
}

bool operator>(const kvString& a, const char* b) {
  return a > std::string(b != nullptr ? b : "");
}

bool operator==(const char* a, const kvString& b) { return b == a; }

bool operator!=(const char* a, const kvString& b) { return !(b == a); }
