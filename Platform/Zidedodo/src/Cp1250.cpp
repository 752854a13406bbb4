/*
 * Converts text between Windows-1250 bytes and UTF-8, and compares UTF-8 texts in 1250 byte order.
 * The table kHigh drives both directions: Cp1250ToUtf8 indexes it by byte, while Reverse inverts
 * it for ToByte. Utf8ToCp1250 and CompareAsCp1250 walk UTF-8 in the same way, taking ASCII bytes
 * directly and sending the rest through NextCodePoint and ToByte, so two texts compare just as
 * their converted bytes would.
 */
#include "Cp1250.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zd {
namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr uint16_t kHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Reverse table for the code points below 0x3000 (all of 1250's lie there);
// 0 marks a code point that 1250 cannot hold.
const std::array<unsigned char, 0x3000>& Reverse() {
  // Built on the first call and shared afterwards; the language runs this initialisation once even
  // when threads race for it.
  static const std::array<unsigned char, 0x3000> table = [] {
    std::array<unsigned char, 0x3000> t{};
    for (int b = 1; b < 0x80; ++b) t[b] = static_cast<unsigned char>(b);
    for (int i = 0; i < 128; ++i) t[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    return t;
  }();
  return table;
}

// Three bytes are the longest form needed, since kHigh holds nothing above 0xFFFF: 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one character at text[i] and advances i; malformed bytes count as
// one unknown character each.
uint32_t NextCodePoint(const unsigned char* text, size_t length, size_t& i) {
  unsigned char c = text[i];
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= length) { ++i; return 0xFFFD; }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes. C5 82 gives 5, then (5 << 6) | 2 = 0x142.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = text[i + k];
    // Skips the lead byte alone, so decoding resumes at the byte right after it and a valid
    // character there is not swallowed.
    if ((n & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

unsigned char ToByte(uint32_t cp) {
  if (cp < 0x3000) {
    unsigned char b = Reverse()[cp];
    // A zero entry means unmapped, except for code point 0 itself. 0x142 finds 0xB3, while the
    // 0xFFFD of malformed input lies past the table and becomes '?'.
    if (b != 0 || cp == 0) return b;
  }
  return '?';
}

}  // namespace

std::string Cp1250ToUtf8(const char* bytes, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) out.push_back(static_cast<char>(b));
    else AppendUtf8(out, kHigh[b - 0x80]);
  }
  return out;
}

std::string Utf8ToCp1250(const char* text, size_t length, bool* exact) {
  std::string out;
  out.reserve(length);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  bool allExact = true;
  while (i < length) {
    if (p[i] < 0x80) { out.push_back(static_cast<char>(p[i++])); continue; }
    uint32_t cp = NextCodePoint(p, length, i);
    unsigned char b = ToByte(cp);
    // A plain question mark took the ASCII path above, so a '?' here comes from a lost character
    // or malformed bytes.
    if (b == '?') allExact = false;
    out.push_back(static_cast<char>(b));
  }
  if (exact) *exact = allExact;
  return out;
}

int CompareAsCp1250(const char* a, int aLength, const char* b, int bLength) {
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
  size_t na = static_cast<size_t>(aLength), nb = static_cast<size_t>(bLength);
  size_t i = 0, j = 0;
  while (i < na && j < nb) {
    unsigned char ca, cb;
    if (pa[i] < 0x80) ca = pa[i++]; else ca = ToByte(NextCodePoint(pa, na, i));
    if (pb[j] < 0x80) cb = pb[j++]; else cb = ToByte(NextCodePoint(pb, nb, j));
    // Two different characters that 1250 cannot hold both arrive as '?' and count as equal here.
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

}  // namespace zd
