#include "KvoExceptBaseArg.h"

#include "KvoUtilsTemplate.h"

KvoExceptBaseArg::KvoExceptBaseArg(int code, const StrVector& args)
    : KvoExceptBase(code), args_(args) {}

KvoExceptBaseArg::KvoExceptBaseArg(int code, const KvoExceptLocation& location,
                                   const StrVector& args)
    : KvoExceptBase(code, location), args_(args) {}

KvoExceptBaseArg::KvoExceptBaseArg(const char* message, const StrVector& args)
    : KvoExceptBase(message), args_(args) {}

KvoExceptBaseArg::KvoExceptBaseArg(const char* message,
                                   const KvoExceptLocation& location,
                                   const StrVector& args)
    : KvoExceptBase(message, location), args_(args) {}

KvoExceptBaseArg::KvoExceptBaseArg(int code, const char* message,
                                   const KvoExceptLocation& location,
                                   const StrVector& args)
    : KvoExceptBase(code, message, location), args_(args) {}

KvoExceptBaseArg::KvoExceptBaseArg(const KvoExceptBaseArg& other) = default;
KvoExceptBaseArg& KvoExceptBaseArg::operator=(const KvoExceptBaseArg& other) =
    default;
KvoExceptBaseArg::~KvoExceptBaseArg() = default;

const char* KvoExceptBaseArg::what() const noexcept {
  try {
    const char* text = GetText();
    textCache_ = FormatText(text != nullptr ? text : "");
    return textCache_.c_str();
  } catch (...) {
    // Only allocation can fail here; what() must not throw.
    return "Unknown error";
  }
}

StrVector& KvoExceptBaseArg::GetArgs() { return args_; }

std::string KvoExceptBaseArg::FormatText(const std::string& text) const {
  if (args_.empty()) return text;
  StrVector leftover;
  std::string result = KvoUtils::FillTemplate(text, args_, &leftover);
  size_t next = 0;
  for (; next < leftover.size(); ++next) {
    const size_t at = result.find("%s");
    if (at == std::string::npos) break;
    result.replace(at, 2, leftover[static_cast<unsigned>(next)]);
  }
  if (next < leftover.size()) {
    result += "\r\n (";
    for (size_t k = next; k < leftover.size(); ++k) {
      if (k != next) result += ", ";
      result += leftover[static_cast<unsigned>(k)];
    }
    result += ")";
  }
  return result;
}
