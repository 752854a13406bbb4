/*
 * Adds, subtracts and compares values made of a high and a low unsigned long word. Operations on
 * two values deal with the high words first and leave the low ones to AddWord and SubWord, which
 * carry or borrow one; + and - work on a copy through += and -=. Limits are tested as the room
 * left up to max or down to min before a word changes, since the sum itself could wrap unnoticed.
 */
#include "kvLongLong.h"

#include <limits>

#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

namespace {

const int kValueNotAllowed = 12;

[[noreturn]] void ThrowValue(int line, const StrVector& args) {
  throw KvoExceptBaseArg(
      kValueNotAllowed,
      KvoExceptLocation("GenModules/KvoUtils/kvLongLong", "NULL", line), args);
}

// The magnitude of a negative long, also for the smallest one.
unsigned long Magnitude(long value) {
  // Negating the smallest long would overflow, while unsigned subtraction from 0 is exact:
  // -2147483648 gives 2147483648.
  return 0UL - static_cast<unsigned long>(value);
}

// -1, 0 or 1 as the value is below, equal to or above the word.
int CompareWord(const kvLongLong& value, unsigned long word) {
  // A high word above 0 makes the value larger than any single word.
  if (value.high != 0) return 1;
  if (value.low < word) return -1;
  return value.low == word ? 0 : 1;
}

}  // namespace

kvLongLong::kvLongLong() : kvLongLong(0UL, 0UL) {}

kvLongLong::kvLongLong(unsigned long lowWord, unsigned long highWord)
    : low(lowWord),
      high(highWord),
      min(std::numeric_limits<unsigned long>::min()),
      max(std::numeric_limits<unsigned long>::max()) {}

kvLongLong::kvLongLong(unsigned long value) : kvLongLong(value, 0UL) {}

kvLongLong::kvLongLong(long value) : kvLongLong() {
  // Compared as signed values: set directly against the unsigned min, -1 would turn into the
  // largest word and pass.
  if (value < static_cast<long>(min)) {
    ThrowValue(__LINE__, StrVector() << high << value);
  }
  low = static_cast<unsigned long>(value);
}

void kvLongLong::AddWord(unsigned long value, unsigned long errorArg) {
  if (max - low >= value) {
    low += value;
    return;
  }
  // Tested before high and low are touched, so a refused carry changes neither.
  if (high == max) ThrowValue(__LINE__, StrVector() << high << errorArg);
  high += 1;
  // The carry is worth max + 1, and the low word keeps what exceeds it: low at max plus 1 gives 1
  // - 0 - 1 = 0.
  low = value - (max - low) - 1;
}

void kvLongLong::SubWord(unsigned long value, unsigned long errorArg) {
  if (low - min >= value) {
    low -= value;
    return;
  }
  if (high == min) ThrowValue(__LINE__, StrVector() << high << errorArg);
  high -= 1;
  // The borrowed one is worth max + 1. With 32-bit words, low 2 less 5 gives 4294967293; max + 2
  // wraps on the way, but unsigned arithmetic brings the result back into range.
  low = max + (low - min) - value + 1;
}

kvLongLong& kvLongLong::operator+=(const kvLongLong& other) {
  if (max - high < other.high) {
    ThrowValue(__LINE__, StrVector() << high << other.high);
  }
  // On a copy, so that a refused carry leaves the value as it was.
  kvLongLong sum(*this);
  sum.high += other.high;
  sum.AddWord(other.low, other.high);
  *this = sum;
  return *this;
}

kvLongLong& kvLongLong::operator+=(unsigned long value) {
  AddWord(value, value);
  return *this;
}

kvLongLong& kvLongLong::operator+=(long value) {
  // Split by sign, because casting -1 straight to a 32-bit unsigned long would add 4294967295
  // instead of taking 1 away.
  if (value < 0) return *this -= Magnitude(value);
  return *this += static_cast<unsigned long>(value);
}

kvLongLong& kvLongLong::operator-=(const kvLongLong& other) {
  if (high - min < other.high) {
    ThrowValue(__LINE__, StrVector() << high << other.high);
  }
  kvLongLong difference(*this);
  // Working on the copy also keeps x -= x right: other is then this object, and its words must
  // still be unchanged when they are read.
  difference.high -= other.high;
  difference.SubWord(other.low, other.high);
  *this = difference;
  return *this;
}

kvLongLong& kvLongLong::operator-=(unsigned long value) {
  SubWord(value, value);
  return *this;
}

kvLongLong& kvLongLong::operator-=(long value) {
  if (value < 0) return *this += Magnitude(value);
  return *this -= static_cast<unsigned long>(value);
}

kvLongLong kvLongLong::operator+(const kvLongLong& other) const {
  kvLongLong result(*this);
  return result += other;
}

kvLongLong kvLongLong::operator+(unsigned long value) const {
  kvLongLong result(*this);
  return result += value;
}

kvLongLong kvLongLong::operator+(long value) const {
  kvLongLong result(*this);
  return result += value;
}

kvLongLong kvLongLong::operator-(const kvLongLong& other) const {
  kvLongLong result(*this);
  return result -= other;
}

kvLongLong kvLongLong::operator-(unsigned long value) const {
  kvLongLong result(*this);
  return result -= value;
}

kvLongLong kvLongLong::operator-(long value) const {
  kvLongLong result(*this);
  return result -= value;
}

kvLongLong::operator unsigned long() const {
  if (high != 0) ThrowValue(__LINE__, StrVector() << high);
  return low;
}

kvLongLong::operator long() const {
  // A low word above the largest long would come out negative, so it is refused just like a high
  // word in use.
  if (high != 0 ||
      low > static_cast<unsigned long>(std::numeric_limits<long>::max())) {
    ThrowValue(__LINE__, StrVector() << high << low);
  }
  return static_cast<long>(low);
}

int kvLongLong::Compare(const kvLongLong& other) const {
  // The high words decide whenever they differ; the low words count only when the high ones are
  // equal.
  if (high != other.high) return high < other.high ? -1 : 1;
  if (low != other.low) return low < other.low ? -1 : 1;
  return 0;
}

bool kvLongLong::operator==(const kvLongLong& other) const {
  return Compare(other) == 0;
}
bool kvLongLong::operator!=(const kvLongLong& other) const {
  return Compare(other) != 0;
}
bool kvLongLong::operator<(const kvLongLong& other) const {
  return Compare(other) < 0;
}
bool kvLongLong::operator>(const kvLongLong& other) const {
  return Compare(other) > 0;
}
bool kvLongLong::operator<=(const kvLongLong& other) const {
  return Compare(other) <= 0;
}
bool kvLongLong::operator>=(const kvLongLong& other) const {
  return Compare(other) >= 0;
}

bool operator==(const kvLongLong& a, unsigned long b) {
  return CompareWord(a, b) == 0;
}
bool operator!=(const kvLongLong& a, unsigned long b) {
  return CompareWord(a, b) != 0;
}
bool operator<(const kvLongLong& a, unsigned long b) {
  return CompareWord(a, b) < 0;
}
bool operator>(const kvLongLong& a, unsigned long b) {
  return CompareWord(a, b) > 0;
}
bool operator<=(const kvLongLong& a, unsigned long b) {
  return CompareWord(a, b) <= 0;
}
bool operator>=(const kvLongLong& a, unsigned long b) {
  return CompareWord(a, b) >= 0;
}
// The operands change places and the relation is turned round with them: a < b asks b > a.
bool operator==(unsigned long a, const kvLongLong& b) { return b == a; }
bool operator!=(unsigned long a, const kvLongLong& b) { return b != a; }
bool operator<(unsigned long a, const kvLongLong& b) { return b > a; }
bool operator>(unsigned long a, const kvLongLong& b) { return b < a; }
bool operator<=(unsigned long a, const kvLongLong& b) { return b >= a; }
bool operator>=(unsigned long a, const kvLongLong& b) { return b <= a; }
