/*
 * Rotates the bits of bytes by the digits of a repeating key. The constructor loads the login key
 * through SetKey, and Scramble and Unscramble share Rotate, differing in direction alone. Without
 * a key Rotate leaves the bytes as they are.
 */
#include "RotScrambler.h"

#include <cstring>
#include <new>

#ifndef VELMORA_LOGIN_KEY
#error "VELMORA_LOGIN_KEY must be defined by the build"
#endif

namespace {

const char kLoginKey[] = VELMORA_LOGIN_KEY;
// Eight digits and the closing NUL.
static_assert(sizeof kLoginKey == 9, "the login key has 8 digits");

unsigned char RotateRight(unsigned char value, int times) {
  times %= 8;
  return static_cast<unsigned char>((value >> times) | (value << (8 - times)));
}

}  // namespace

RotScrambler::RotScrambler() : keyLength_(0) { SetKey(8, kLoginKey); }

int RotScrambler::SetKey(int length, const char* text) {
  key_.clear();
  keyLength_ = 0;
  if (length <= 0) {
    keyLength_ = length;
    return 0;
  }
  try {
    key_.assign(static_cast<std::size_t>(length), '\0');
  } catch (const std::bad_alloc&) {
    return 10016;
  }
  // Places past the end of the text stay NUL, which Rotate reads as d = -48 and skips.
  if (text != nullptr) {
    for (int i = 0; i < length && text[i] != '\0'; ++i) key_[i] = text[i];
  }
  keyLength_ = length;
  return 0;
}

void RotScrambler::Scramble(unsigned length, char* bytes) const { Rotate(length, bytes, true); }

void RotScrambler::Unscramble(unsigned length, char* bytes) const { Rotate(length, bytes, false); }

void RotScrambler::Rotate(unsigned length, char* bytes, bool right) const {
  if (key_.empty() || keyLength_ <= 0) return;
  for (unsigned i = 0; i < length; ++i) {
    const int d = static_cast<unsigned char>(key_[i % keyLength_]) - '0';
    if (d <= 0) continue;
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    // A left turn by 3 is a right turn by 5; d = 8 gives 8, which RotateRight reduces to 0.
    bytes[i] = static_cast<char>(RotateRight(byte, right ? d : 8 - d % 8));
  }
}
