#ifndef KVOUTILS_KVOEXCEPTLOCATION_H_
#define KVOUTILS_KVOEXCEPTLOCATION_H_

#include <string>

// Where an exception was thrown: the source file of the throwing module, a
// function text (throw sites pass "NULL") and the source line. A default
// location has two empty texts and line 0; an empty file means "no location".
class KvoExceptLocation {
 public:
  KvoExceptLocation();
  // Null texts are taken as empty ones.
  KvoExceptLocation(const char* file, const char* function, int line);

  const std::string& GetFile() const { return file_; }
  const std::string& GetFunction() const { return function_; }
  int GetLine() const { return line_; }

 private:
  std::string file_;
  std::string function_;
  int line_;
};

#endif  // KVOUTILS_KVOEXCEPTLOCATION_H_
