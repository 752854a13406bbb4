#ifndef KVOUTILS_KVOEXCEPTBASEARG_H_
#define KVOUTILS_KVOEXCEPTBASEARG_H_

#include <string>

#include "KvoExceptBase.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

// A KvoExceptBase with message arguments. what() fills them into the text:
// "%N" takes argument N, then each "%s" of the text the next unused argument
// (a "%s" inside an inserted argument is left as it is), and the ones still
// left are appended as "\r\n (a, b)". This is the exception that
// throw sites raise, and the base of the argument-carrying classes.
class KvoExceptBaseArg : public KvoExceptBase {
 public:
  KvoExceptBaseArg(int code, const StrVector& args);
  KvoExceptBaseArg(int code, const KvoExceptLocation& location,
                   const StrVector& args);
  KvoExceptBaseArg(const char* message, const StrVector& args);
  KvoExceptBaseArg(const char* message, const KvoExceptLocation& location,
                   const StrVector& args);
  KvoExceptBaseArg(int code, const char* message,
                   const KvoExceptLocation& location, const StrVector& args);
  KvoExceptBaseArg(const KvoExceptBaseArg& other);
  KvoExceptBaseArg& operator=(const KvoExceptBaseArg& other);
  ~KvoExceptBaseArg() override;

  // FormatText of GetText, both through their virtual slots; the result is
  // kept until the next call.
  const char* what() const noexcept override;

  virtual StrVector& GetArgs();
  // The text with the arguments filled in; unchanged when there are none.
  virtual std::string FormatText(const std::string& text) const;

  const StrVector& GetArgs() const { return args_; }

 private:
  mutable std::string textCache_;
  StrVector args_;
};

#endif  // KVOUTILS_KVOEXCEPTBASEARG_H_
