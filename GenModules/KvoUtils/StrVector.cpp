/*
 * Turns each value into one text and hands it to Append, so a chain of << builds the list in the
 * order written. Most one-value constructors start from the empty list and reuse these operators;
 * the std::string one calls Assign. Short integers and float are widened first and share the
 * conversion of the wider type.
 */
#include "StrVector.h"

#include "KvoUtilsNumber.h"

StrVector::StrVector() = default;

StrVector::StrVector(const std::string& text) { Assign(text); }

StrVector::StrVector(const char* text) { *this << text; }

StrVector::StrVector(long value) { *this << value; }

StrVector::StrVector(unsigned long value) { *this << value; }

StrVector::StrVector(double value) { *this << value; }

StrVector::StrVector(const StrVector& other) = default;

StrVector& StrVector::operator=(const StrVector& other) = default;

StrVector::~StrVector() = default;

StrVector& StrVector::operator<<(char value) {
  // std::string(1, value) would give a text of length one holding the character 0, hence the
  // separate branch.
  Append(value == '\0' ? std::string() : std::string(1, value));
  return *this;
}

StrVector& StrVector::operator<<(const char* text) {
  // Building a std::string from a null pointer is undefined, so the test comes first.
  Append(text != nullptr ? std::string(text) : std::string());
  return *this;
}

StrVector& StrVector::operator<<(char* text) {
  // The cast selects the const char* overload; without it this operator would call itself without
  // end.
  return *this << static_cast<const char*>(text);
}

StrVector& StrVector::operator<<(const std::string& text) {
  Append(text);
  return *this;
}

StrVector& StrVector::operator<<(short value) {
  return *this << static_cast<int>(value);
}

StrVector& StrVector::operator<<(unsigned short value) {
  return *this << static_cast<unsigned int>(value);
}

StrVector& StrVector::operator<<(int value) {
  Append(KvoUtils::ToStr(value, 10));
  return *this;
}

StrVector& StrVector::operator<<(unsigned int value) {
  Append(KvoUtils::ToStr(value, 10));
  return *this;
}

StrVector& StrVector::operator<<(long value) {
  Append(KvoUtils::ToStr(value, 10));
  return *this;
}

StrVector& StrVector::operator<<(unsigned long value) {
  Append(KvoUtils::ToStr(value, 10));
  return *this;
}

StrVector& StrVector::operator<<(long long value) {
  Append(KvoUtils::ToStr(value, 10));
  return *this;
}

StrVector& StrVector::operator<<(unsigned long long value) {
  Append(KvoUtils::ToStr(value, 10));
  return *this;
}

StrVector& StrVector::operator<<(double value) {
  Append(KvoUtils::FormatDouble(value, -1));
  return *this;
}

StrVector& StrVector::operator<<(float value) {
  return *this << static_cast<double>(value);
}
