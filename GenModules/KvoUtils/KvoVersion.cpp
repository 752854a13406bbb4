/*
 * Turns dotted text into four 16-bit numbers and back, and compares them in two ways. Text
 * constructors go through Parse, which cuts at dots and hands each piece to PieceValue; malformed
 * text is not rejected there, so a caller that wants strict input asks IsValidText first. The
 * ordering operators rest on operator<, where the first differing part decides, while LessParts
 * and GreaterParts put their question to each part separately.
 */
#include "KvoVersion.h"

#include <cctype>

#include "kvString.h"

namespace {

const unsigned short kParts = 4;

unsigned short ClampCount(unsigned short count) {
  return count > kParts ? kParts : count;
}

// The value of one piece as atoi reads it (blanks, sign, digits), taken
// modulo 65536; the arithmetic wraps instead of overflowing.
unsigned short PieceValue(const std::string& piece) {
  // Characters after the digits are ignored and a piece without digits gives 0, so "7b" reads as 7
  // and "beta" as 0.
  std::string::size_type i = 0;
  while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
    ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
    negative = piece[i] == '-';
    ++i;
  }
  unsigned int value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    value = value * 10u + static_cast<unsigned int>(piece[i] - '0');
  }
  if (negative) value = 0u - value;
  // The low 16 bits survive the wrapping above: "70000" ends as 4464 and "-1" as 65535.
  return static_cast<unsigned short>(value & 0xFFFFu);
}

}  // namespace

KvoVersion::KvoVersion() : parts_{0, 0, 0, 0} {}

KvoVersion::KvoVersion(unsigned short major, unsigned short minor,
                       unsigned short release, unsigned short build)
    : parts_{major, minor, release, build} {}

KvoVersion::KvoVersion(const char* text) : parts_{0, 0, 0, 0} { Parse(text); }

KvoVersion::KvoVersion(const std::string& text) : parts_{0, 0, 0, 0} {
  Parse(text);
}

KvoVersion& KvoVersion::Parse(const char* text) {
  return Parse(std::string(text != nullptr ? text : ""));
}

KvoVersion& KvoVersion::Parse(const std::string& text) {
  unsigned short index = 0;
  std::string::size_type pos = 0;
  while (index < kParts) {
    // This also steps over the dot that ended the last piece. "1..2" gives 1, 2, 0, 0, and a fifth
    // number is never read.
    pos = text.find_first_not_of('.', pos);
    if (pos == std::string::npos) break;
    std::string::size_type end = text.find('.', pos);
    if (end == std::string::npos) end = text.size();
    parts_[index++] = PieceValue(text.substr(pos, end - pos));
    pos = end;
  }
  // An object that already held a version must not keep its old trailing parts.
  for (; index < kParts; ++index) parts_[index] = 0;
  return *this;
}

std::string KvoVersion::ToString() const {
  kvString text;
  text.Format("%d.%d.%d.%d", parts_[0], parts_[1], parts_[2], parts_[3]);
  return text;
}

std::string KvoVersion::ToString(unsigned short count) const {
  // A count of 0 gives last = -1, so the loop is skipped and the major part is still written.
  const int last = static_cast<int>(ClampCount(count)) - 1;
  kvString text;
  int i = 0;
  for (; i < last; ++i) text.AppendFormat("%d.", parts_[i]);
  text.AppendFormat("%d", parts_[i]);
  return text;
}

bool KvoVersion::IsEqual(const KvoVersion& other, unsigned short count) const {
  return EqualParts(*this, other, count);
}

bool KvoVersion::IsZeroFrom(unsigned short start) const {
  // A start of exactly 4 is left alone: the loop then tests nothing and the answer is true.
  if (start > kParts) start = 0;
  for (unsigned short i = start; i < kParts; ++i) {
    if (parts_[i] != 0) return false;
  }
  return true;
}

KvoVersion& KvoVersion::SetMajor(unsigned short value) {
  parts_[0] = value;
  return *this;
}

KvoVersion& KvoVersion::SetMinor(unsigned short value) {
  parts_[1] = value;
  return *this;
}

KvoVersion& KvoVersion::SetRelease(unsigned short value) {
  parts_[2] = value;
  return *this;
}

KvoVersion& KvoVersion::SetBuild(unsigned short value) {
  parts_[3] = value;
  return *this;
}

bool KvoVersion::EqualParts(const KvoVersion& a, const KvoVersion& b,
                            unsigned short count) {
  count = ClampCount(count);
  for (unsigned short i = 0; i < count; ++i) {
    if (a.parts_[i] != b.parts_[i]) return false;
  }
  return true;
}

// Holds only when each compared part is smaller, so 1.5 against 2.3 fails on the second part
// although operator< accepts it. A count of 0 gives true.
bool KvoVersion::LessParts(const KvoVersion& a, const KvoVersion& b,
                           unsigned short count) {
  count = ClampCount(count);
  for (unsigned short i = 0; i < count; ++i) {
    if (!(a.parts_[i] < b.parts_[i])) return false;
  }
  return true;
}

bool KvoVersion::GreaterParts(const KvoVersion& a, const KvoVersion& b,
                              unsigned short count) {
  count = ClampCount(count);
  for (unsigned short i = 0; i < count; ++i) {
    if (!(a.parts_[i] > b.parts_[i])) return false;
  }
  return true;
}

bool KvoVersion::IsValidText(const std::string& text, unsigned short count) {
  if (text.empty()) return false;
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  const bool endsWithDot = text[text.size() - 1] == '.';
  const int n = count;
  return (dots == n - 1 && !endsWithDot) || (dots == n && endsWithDot);
}

bool operator==(const KvoVersion& a, const KvoVersion& b) {
  return KvoVersion::EqualParts(a, b, 4);
}

bool operator<(const KvoVersion& a, const KvoVersion& b) {
  const unsigned short pa[4] = {a.GetMajor(), a.GetMinor(), a.GetRelease(),
                                a.GetBuild()};
  const unsigned short pb[4] = {b.GetMajor(), b.GetMinor(), b.GetRelease(),
                                b.GetBuild()};
  for (int i = 0; i < 4; ++i) {
    if (pa[i] != pb[i]) return pa[i] < pb[i];
  }
  return false;
}

bool operator>(const KvoVersion& a, const KvoVersion& b) { return b < a; }

bool operator>=(const KvoVersion& a, const KvoVersion& b) { return !(a < b); }
