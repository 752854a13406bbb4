// kvString: the system's string class. A std::string that may own a copy of
// a locale and adds printf-style formatting, number texts, case conversion,
// searching, counting, trimming, replacing and locale-aware comparison.
//
// Contract: the own locale is always a copy made by the string and lives as
// long as the string keeps it; where a locale is needed and the string has
// none, the default locale serves. Copies carry a copy of the locale and the
// copied text ends at the source's first NUL character. Range arguments are
// checked as KvoUtils::CheckRange does (code 10 for a position beyond the
// end).
#ifndef KVOUTILS_KVSTRING_H_
#define KVOUTILS_KVSTRING_H_

#include <cstdarg>
#include <locale>
#include <memory>
#include <string>

class StrVector;

class kvString : public std::string {
 public:
  kvString();
  explicit kvString(char c);
  kvString(const std::locale* loc, char c);
  kvString(const std::locale* loc, short value, unsigned short radix = 10);
  kvString(const std::locale* loc, unsigned short value,
           unsigned short radix = 10);
  kvString(const std::locale* loc, int value, unsigned short radix = 10);
  kvString(const std::locale* loc, unsigned int value,
           unsigned short radix = 10);
  kvString(const std::locale* loc, long value, unsigned short radix = 10);
  kvString(const std::locale* loc, unsigned long value,
           unsigned short radix = 10);
  kvString(const std::locale* loc, double value, short decimals);
  kvString(const std::string& text);
  kvString(const std::locale* loc, const std::string& text);
  kvString(const kvString& other);
  kvString& operator=(const kvString& other);
  virtual ~kvString();

  // Locale.
  // Owns a copy of *loc, or no locale for null.
  void SetLocale(const std::locale* loc);
  // The own locale, or the default locale.
  std::locale GetLocale() const;
  // Makes loc the own locale; answers the previous one (or the default).
  std::locale Imbue(const std::locale& loc);

  // Formatting (classic number conventions, whatever the locale).
  kvString& Format(const char* format, ...);
  kvString& AppendFormat(const char* format, ...);

  // Numbers and assignment.
  kvString& SetNumber(int value, unsigned short radix = 10);
  kvString& SetNumber(long value, unsigned short radix = 10);
  kvString& SetNumber(unsigned long value, unsigned short radix = 10);
  // Decimal character of the own locale, or '.'.
  kvString& SetNumber(double value, short decimals);

  kvString& Assign(const kvString& other);  // text up to NUL and locale
  kvString& Assign(const std::string& text);
  kvString& Assign(const char* text);
  kvString& Assign(char c);
  kvString& Assign(bool value);  // one character of code 1 or 0

  kvString& Append(const kvString& other);  // text only
  kvString& Append(const std::string& text);
  kvString& Append(const char* text);
  kvString& Append(char c);
  kvString& Append(short value);
  kvString& Append(unsigned short value);
  kvString& Append(int value);
  kvString& Append(unsigned int value);
  kvString& Append(long value);
  kvString& Append(unsigned long value);
  kvString& Append(long long value);
  kvString& Append(unsigned long long value);
  kvString& Append(double value);  // always with '.'

  // Case: without useLocale only a-z / A-Z change.
  kvString& ToUpper(size_type pos, size_type len, bool useLocale);
  kvString& ToLower(size_type pos, size_type len, bool useLocale);
  kvString GetUpper(size_type pos, size_type len, bool useLocale) const;
  kvString GetLower(size_type pos, size_type len, bool useLocale) const;
  kvString& ToUpper(iterator start, iterator end, bool useLocale);
  kvString& ToLower(iterator start, iterator end, bool useLocale);
  kvString& ToUpper(bool useLocale = false);
  kvString& ToLower(bool useLocale = false);
  kvString GetUpper(bool useLocale = false) const;
  kvString GetLower(bool useLocale = false) const;

  // Searching and counting.
  // ignoreCase compares upper-cased copies (through the string's locale).
  size_type Find(const std::string& needle, size_type pos = 0,
                 bool ignoreCase = false) const;
  size_type RFind(const std::string& needle, size_type pos = npos,
                  bool ignoreCase = false) const;
  size_type FindWord(const std::string& word, size_type pos = 0,
                     size_type len = npos) const;
  size_type RFindWord(const std::string& word, size_type pos = npos,
                      size_type len = npos) const;
  int Count(char ch) const;
  int Count(const std::string& sub) const;

  // Trimming: in place, and as copies (Get...) with the same locale.
  kvString& TrimLeft(char ch);
  kvString& TrimRight(char ch);
  kvString& Trim(char ch);
  kvString& TrimLeftAnyOf(const std::string& set);
  kvString& TrimRightAnyOf(const std::string& set);
  kvString& TrimAnyOf(const std::string& set);
  kvString& TrimPrefix(const std::string& prefix);
  kvString& TrimSuffix(const std::string& suffix);
  kvString& TrimAffix(const std::string& affix);
  // Trim every text of the list until a whole pass changes nothing.
  kvString& TrimPrefixes(const StrVector& prefixes);
  kvString& TrimSuffixes(const StrVector& suffixes);
  kvString& TrimAffixes(const StrVector& affixes);
  kvString GetTrimLeft(char ch) const;
  kvString GetTrimRight(char ch) const;
  kvString GetTrim(char ch) const;
  kvString GetTrimLeftAnyOf(const std::string& set) const;
  kvString GetTrimRightAnyOf(const std::string& set) const;
  kvString GetTrimAnyOf(const std::string& set) const;
  kvString GetTrimPrefix(const std::string& prefix) const;
  kvString GetTrimSuffix(const std::string& suffix) const;
  kvString GetTrimAffix(const std::string& affix) const;
  kvString GetTrimPrefixes(const StrVector& prefixes) const;
  kvString GetTrimSuffixes(const StrVector& suffixes) const;
  kvString GetTrimAffixes(const StrVector& affixes) const;

  // Replacing.
  // Replaces the occurrences that lie wholly inside [pos, pos + len).
  // Ignoring case, they are those of Find ignoring case, found in one pass
  // over one upper-cased copy of the text (time linear in the text).
  kvString& Replace(const std::string& needle, const std::string& replacement,
                    size_type pos = 0, size_type len = npos,
                    bool ignoreCase = false);
  kvString GetReplaced(const std::string& needle,
                       const std::string& replacement, size_type pos = 0,
                       size_type len = npos, bool ignoreCase = false) const;
  kvString& Remove(const std::string& needle, size_type pos = 0,
                   size_type len = npos);
  kvString GetRemoved(const std::string& needle, size_type pos = 0,
                      size_type len = npos) const;
  // Works from the range's end towards its start; occurrences start in
  // [pos - len, pos]. The result has no own locale.
  kvString& ReplaceBackward(const std::string& needle,
                            const std::string& replacement,
                            size_type pos = npos, size_type len = npos,
                            bool ignoreCase = false);
  kvString GetReplacedBackward(const std::string& needle,
                               const std::string& replacement,
                               size_type pos = npos, size_type len = npos,
                               bool ignoreCase = false) const;
  kvString& RemoveBackward(const std::string& needle, size_type pos = npos,
                           size_type len = npos);
  kvString GetRemovedBackward(const std::string& needle, size_type pos = npos,
                              size_type len = npos) const;
  // Replacing by lists is not available: these raise code 5.
  kvString& Replace(const StrVector& needles, const StrVector& replacements);
  kvString GetReplaced(const StrVector& needles,
                       const StrVector& replacements) const;
  kvString& ReplaceBackward(const StrVector& needles,
                            const StrVector& replacements);
  kvString GetReplacedBackward(const StrVector& needles,
                               const StrVector& replacements) const;

  // Checks.
  void CheckRange(size_type pos, size_type& len) const;
  void CheckRangeBackward(size_type& pos, size_type& len) const;
  void CheckIterators(const_iterator start, const_iterator end) const;

  // KvoUtils::Compare with a locale.
  static int Compare(const std::string& a, const std::string& b,
                     const std::locale& loc, bool ignoreCase);

 private:
  kvString& FormatInto(bool appendText, const char* format, va_list args);

  std::unique_ptr<std::locale> locale_;
};

// Equal texts under the same locale (own or default); different locales are
// never equal.
bool operator==(const kvString& a, const kvString& b);
bool operator!=(const kvString& a, const kvString& b);
// Ordering of strings with different locales raises code 4.
bool operator<(const kvString& a, const kvString& b);
bool operator>(const kvString& a, const kvString& b);
// Against a plain text: the kvString's locale; never throws.
bool operator==(const kvString& a, const std::string& b);
bool operator!=(const kvString& a, const std::string& b);
bool operator!=(const std::string& a, const kvString& b);
bool operator<(const kvString& a, const std::string& b);
bool operator>(const kvString& a, const std::string& b);
// The same for a C text and for a plain text on the left, so that these
// comparisons are not ambiguous with the standard string's operators.
bool operator==(const std::string& a, const kvString& b);
bool operator==(const kvString& a, const char* b);
bool operator!=(const kvString& a, const char* b);
bool operator<(const kvString& a, const char* b);
bool operator>(const kvString& a, const char* b);
bool operator==(const char* a, const kvString& b);
bool operator!=(const char* a, const kvString& b);

// Case conversion of text[pos, pos + len) without range checks (a range past
// the end is clipped); with a locale through its ctype facet.
void kvToUpper(std::string& text, std::string::size_type pos,
               std::string::size_type len);
void kvToLower(std::string& text, std::string::size_type pos,
               std::string::size_type len);
void kvToUpper(std::string& text, std::string::size_type pos,
               std::string::size_type len, const std::locale& loc);
void kvToLower(std::string& text, std::string::size_type pos,
               std::string::size_type len, const std::locale& loc);
std::string kvGetUpper(const std::string& text, std::string::size_type pos,
                       std::string::size_type len);
std::string kvGetLower(const std::string& text, std::string::size_type pos,
                       std::string::size_type len);
std::string kvGetUpper(const std::string& text, std::string::size_type pos,
                       std::string::size_type len, const std::locale& loc);
std::string kvGetLower(const std::string& text, std::string::size_type pos,
                       std::string::size_type len, const std::locale& loc);
char kvToUpper(char c, const std::locale& loc);
char kvToLower(char c, const std::locale& loc);

// The backward replacement of kvString on a plain text.
std::string kvReplaceBackward(const std::string& text,
                              const std::string& needle,
                              const std::string& replacement,
                              std::string::size_type pos = std::string::npos,
                              std::string::size_type len = std::string::npos,
                              bool ignoreCase = false);

#endif  // KVOUTILS_KVSTRING_H_
