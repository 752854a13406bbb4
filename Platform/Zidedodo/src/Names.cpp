/*
 * Checks and converts names byte by byte against fixed ASCII ranges, so the locale has no
 * influence and a byte above 127 fails both name checks. The checks only give a verdict; changing
 * the text is left to the other functions.
 */
#include "Names.h"

#include <cstring>

namespace zd {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 31) return false;
  if (!IsAsciiLetter(name[0]) && name[0] != '_') return false;
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_') return false;
  }
  return true;
}

bool IsServerName(const std::string& name) {
  if (name.empty() || name.size() > 31 || name[0] == '.') return false;
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A NUL in the first byte gives an empty text and true; without a NUL, `out` stays as it was.
bool FixedText(const char* field, size_t width, std::string& out) {
  const void* nul = std::memchr(field, 0, width);
  if (!nul) return false;
  out.assign(field, static_cast<const char*>(nul) - field);
  return true;
}

// For example, a"b becomes "a""b", which SQL reads back as a"b.
std::string Quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

}  // namespace zd
