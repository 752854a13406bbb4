/*
 * Builds a std::locale from the classic one by replacing three facets: character classes with case
 * mapping, collation, and number punctuation. The paired vowel tables drive the case mapping, the
 * class table and, through Weight, the ordering. The locale is assembled on the first call and
 * callers then share it through copies.
 */
#include "TestLocales.h"

#include <cstring>
#include <string>

namespace TestLocales {

namespace {

// Windows-1250 codes of the Hungarian accented vowels, lower and upper.
const unsigned char kLowerAccented[] = {0xE1, 0xE9, 0xED, 0xF3, 0xF6,
                                        0xF5, 0xFA, 0xFC, 0xFB};
// Index i here is the capital of index i above, so both arrays must keep one order and one length.
const unsigned char kUpperAccented[] = {0xC1, 0xC9, 0xCD, 0xD3, 0xD6,
                                        0xD5, 0xDA, 0xDC, 0xDB};
const std::size_t kAccented = sizeof(kLowerAccented);

class HungarianCtype : public std::ctype<char> {
 public:
  // Table() is static because it runs before the base is constructed; false tells the base not to
  // delete the static array.
  HungarianCtype() : std::ctype<char>(Table(), false) {}

 protected:
  char do_toupper(char c) const override {
    for (std::size_t i = 0; i < kAccented; ++i) {
      if (static_cast<unsigned char>(c) == kLowerAccented[i]) {
        return static_cast<char>(kUpperAccented[i]);
      }
    }
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const char* do_toupper(char* low, const char* high) const override {
    for (; low < high; ++low) *low = do_toupper(*low);
    return high;
  }
  char do_tolower(char c) const override {
    for (std::size_t i = 0; i < kAccented; ++i) {
      if (static_cast<unsigned char>(c) == kUpperAccented[i]) {
        return static_cast<char>(kLowerAccented[i]);
      }
    }
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const char* do_tolower(char* low, const char* high) const override {
    for (; low < high; ++low) *low = do_tolower(*low);
    return high;
  }

 private:
  static const mask* Table() {
    static mask table[table_size];
    static bool filled = false;
    if (!filled) {
      std::memcpy(table, classic_table(), sizeof(table));
      for (std::size_t i = 0; i < kAccented; ++i) {
        // Replaces the classic entry, which does not class these bytes as letters.
        table[kLowerAccented[i]] =
            static_cast<mask>(lower | alpha | print | graph);
        table[kUpperAccented[i]] =
            static_cast<mask>(upper | alpha | print | graph);
      }
      filled = true;
    }
    return table;
  }
};

// Primary weight of a character: its place in the Hungarian alphabet, case
// ignored; characters outside it keep their byte value above the letters.
int Weight(unsigned char c) {
  // The literal is split after accented bytes because a hex escape would swallow following hex
  // digits, as in \xE1 before b.
  static const std::string alphabet =
      "a\xE1"
      "bcde\xE9"
      "fghi\xED"
      "jklmno\xF3\xF6\xF5"
      "pqrstu\xFA\xFC\xFB"
      "vwxyz";
  char lower = static_cast<char>(c);
  if (c >= 'A' && c <= 'Z') lower = static_cast<char>(c - 'A' + 'a');
  for (std::size_t i = 0; i < kAccented; ++i) {
    if (c == kUpperAccented[i]) lower = static_cast<char>(kLowerAccented[i]);
  }
  const std::string::size_type at = alphabet.find(lower);
  // 'a' gives 100, \xE1 gives 101 and 'b' 102, while a space gives 1032 and so sorts after the
  // letters.
  return at == std::string::npos ? 1000 + c : 100 + static_cast<int>(at);
}

class HungarianCollate : public std::collate<char> {
 protected:
  int do_compare(const char* a, const char* aEnd, const char* b,
                 const char* bEnd) const override {
    const char* p = a;
    const char* q = b;
    for (; p < aEnd && q < bEnd; ++p, ++q) {
      const int wp = Weight(static_cast<unsigned char>(*p));
      const int wq = Weight(static_cast<unsigned char>(*q));
      if (wp != wq) return wp < wq ? -1 : 1;
    }
    if (p < aEnd) return 1;
    if (q < bEnd) return -1;
    // Equal weights and lengths fall back to bytes, so "abc" sorts after "ABC" and only identical
    // texts give 0.
    const int bytes = std::string(a, aEnd).compare(std::string(b, bEnd));
    return (bytes > 0) - (bytes < 0);
  }
};

class CommaNumpunct : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
  // Grouping is not overridden and is empty by default, so this separator does not appear in
  // output.
  char do_thousands_sep() const override { return ' '; }
};

}  // namespace

std::locale Hungarian() {
  // One locale for every caller: copies of a locale compare equal.
  static const std::locale hungarian = [] {
    // Each locale takes ownership of its new facet, which replaces the standard one whose id it
    // inherits.
    std::locale loc(std::locale::classic(), new HungarianCtype);
    loc = std::locale(loc, new HungarianCollate);
    return std::locale(loc, new CommaNumpunct);
  }();
  return hungarian;
}

}  // namespace TestLocales
