#ifndef KVOCLISTL_ROTSCRAMBLER_H_
#define KVOCLISTL_ROTSCRAMBLER_H_

#include <vector>

// Scrambles the user names and passwords kept in SYSDB's table dbuser: byte
// i is rotated right by one bit d times, d being the key character
// i mod keyLength minus '0'; d <= 0 leaves the byte. Unscramble rotates left
// and so undoes Scramble with the same key. A new scrambler holds the
// system's login key, the build setting shared with every program that reads
// or writes dbuser.
class RotScrambler {
 public:
  RotScrambler();

  // A zero-filled key of `length` characters holding at most that many of
  // `text` (up to its NUL); 0, or 10016 with no key when memory runs out.
  int SetKey(int length, const char* text);
  int GetKeyLength() const { return keyLength_; }

  void Scramble(unsigned length, char* bytes) const;
  void Unscramble(unsigned length, char* bytes) const;

 private:
  void Rotate(unsigned length, char* bytes, bool right) const;

  std::vector<char> key_;
  int keyLength_;
};

#endif  // KVOCLISTL_ROTSCRAMBLER_H_
