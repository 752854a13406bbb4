#ifndef VELMORA_ARGHELPEREXCEPTION_H
#define VELMORA_ARGHELPEREXCEPTION_H

#include <exception>
#include <string>

// A fault of the command line found by ArgHlpUtl: a negative code
// (-993 ... -1000), a Hungarian text (Windows-1250) and the check that threw.
// It stands outside the KvoExceptBase family and leaves what() to the
// standard exception; callers read the parts through the accessors.
class ArgHelperException : public std::exception {
 public:
  explicit ArgHelperException(int code);
  ArgHelperException(int code, const std::string& text);
  ArgHelperException(int code, const std::string& text, const std::string& place);
  ArgHelperException(const ArgHelperException&) = default;
  ArgHelperException& operator=(const ArgHelperException&) = default;
  ~ArgHelperException() override;

  int GetCode() const { return code; }
  std::string GetText() const { return text; }
  std::string GetPlace() const { return place; }

 private:
  int code;
  std::string text;
  std::string place;
};

#endif  // VELMORA_ARGHELPEREXCEPTION_H
