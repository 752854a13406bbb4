#ifndef KVOUTILS_STRVECTOR_H_
#define KVOUTILS_STRVECTOR_H_

#include <string>

#include "KvVector.h"

// A list of texts; the argument list of every exception. Built with a chain
// of <<: texts and characters as they are, integers as plain decimal text,
// floating-point values as KvoUtils::FormatDouble gives them with -1
// decimals and '.'.
class StrVector : public KvVector<std::string> {
 public:
  StrVector();
  StrVector(const std::string& text);  // NOLINT: one-item list
  StrVector(const char* text);         // NOLINT: one-item list
  explicit StrVector(long value);
  explicit StrVector(unsigned long value);
  explicit StrVector(double value);
  StrVector(const StrVector& other);
  StrVector& operator=(const StrVector& other);
  virtual ~StrVector();

  // The character 0 appends the empty text.
  StrVector& operator<<(char value);
  // A null pointer appends the empty text.
  StrVector& operator<<(const char* text);
  StrVector& operator<<(char* text);
  StrVector& operator<<(const std::string& text);
  StrVector& operator<<(short value);
  StrVector& operator<<(unsigned short value);
  StrVector& operator<<(int value);
  StrVector& operator<<(unsigned int value);
  StrVector& operator<<(long value);
  StrVector& operator<<(unsigned long value);
  StrVector& operator<<(long long value);
  StrVector& operator<<(unsigned long long value);
  StrVector& operator<<(double value);
  StrVector& operator<<(float value);
};

#endif  // KVOUTILS_STRVECTOR_H_
