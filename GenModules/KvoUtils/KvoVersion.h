// KvoVersion: a version of four unsigned 16-bit parts (major, minor,
// release, build), read from and written as dot-separated decimal numbers
// and compared part by part. A plain value type; the default is 0.0.0.0.
#ifndef KVOUTILS_KVOVERSION_H_
#define KVOUTILS_KVOVERSION_H_

#include <string>

class KvoVersion {
 public:
  KvoVersion();
  KvoVersion(unsigned short major, unsigned short minor, unsigned short release,
             unsigned short build);
  KvoVersion(const char* text);
  KvoVersion(const std::string& text);

  // Reads up to four dot-separated numbers; runs of dots count as one, a
  // missing part is 0 and each number is taken modulo 65536.
  KvoVersion& Parse(const char* text);
  KvoVersion& Parse(const std::string& text);

  // "major.minor.release.build".
  std::string ToString() const;
  // The first count parts (at least one, at most four) joined by ".".
  std::string ToString(unsigned short count) const;

  bool IsEqual(const KvoVersion& other, unsigned short count) const;
  // True when every part from index start (0 = major) on is 0; a start above
  // 4 tests all four parts.
  bool IsZeroFrom(unsigned short start) const;

  KvoVersion& SetMajor(unsigned short value);
  KvoVersion& SetMinor(unsigned short value);
  KvoVersion& SetRelease(unsigned short value);
  KvoVersion& SetBuild(unsigned short value);
  unsigned short GetMajor() const { return parts_[0]; }
  unsigned short GetMinor() const { return parts_[1]; }
  unsigned short GetRelease() const { return parts_[2]; }
  unsigned short GetBuild() const { return parts_[3]; }

  // Part-wise tests over the first count parts (count above 4 counts as 4).
  static bool EqualParts(const KvoVersion& a, const KvoVersion& b,
                         unsigned short count);
  static bool LessParts(const KvoVersion& a, const KvoVersion& b,
                        unsigned short count);
  static bool GreaterParts(const KvoVersion& a, const KvoVersion& b,
                           unsigned short count);
  // Digits and dots only, with count - 1 dots (or count dots and a final one).
  static bool IsValidText(const std::string& text, unsigned short count);

 private:
  unsigned short parts_[4];
};

bool operator==(const KvoVersion& a, const KvoVersion& b);
// Lexicographic from major to build.
bool operator<(const KvoVersion& a, const KvoVersion& b);
bool operator>(const KvoVersion& a, const KvoVersion& b);
bool operator>=(const KvoVersion& a, const KvoVersion& b);

#endif  // KVOUTILS_KVOVERSION_H_
