/*
 * Rotates the bits of each byte by the digits of a repeating key, with one routine for both
 * directions, so that Unscramble undoes Scramble under the same key.
 */
#include "Scrambler.h"

#include <cstring>

#ifndef VELMORA_LOGIN_KEY
#error "VELMORA_LOGIN_KEY must be defined by the build"
#endif

namespace zd {
namespace {

std::string Rotate(const std::string& bytes, const char* key, bool right) {
  std::string out = bytes;
  size_t keyLength = std::strlen(key);
  // The modulo below needs a length other than zero.
  if (keyLength == 0) return out;
  for (size_t i = 0; i < out.size(); ++i) {
    // Digit 3 takes 0x01 right through 0x80 and 0x40 to 0x20; three left turns restore it.
    int d = key[i % keyLength] - '0';
    unsigned char b = static_cast<unsigned char>(out[i]);
    for (int k = 0; k < d; ++k) {
      b = right ? static_cast<unsigned char>((b >> 1) | ((b & 1) << 7))
                : static_cast<unsigned char>((b << 1) | (b >> 7));
    }
    out[i] = static_cast<char>(b);
  }
  return out;
}

}  // namespace

const char* LoginKey() {
  static const char key[] = VELMORA_LOGIN_KEY;
  return key;
}

std::string Scramble(const std::string& bytes, const char* key) { return Rotate(bytes, key, true); }
std::string Unscramble(const std::string& bytes, const char* key) { return Rotate(bytes, key, false); }

}  // namespace zd
