/*
 * Merges an exception's arguments into its text each time what() is called. The unfilled text
 * stays in the base class and the filled one goes into textCache_, so arguments changed through
 * GetArgs() after construction show up in the next what().
 */
#include "KvoExceptBaseArg.h"

#include <algorithm>
#include <vector>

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

// For the text "%2: %s" with the arguments a, b and c, FillTemplate gives "b: %s" and leaves a and
// c over; a takes the "%s" and c is appended, giving "b: a\r\n (c)".
std::string KvoExceptBaseArg::FormatText(const std::string& text) const {
  if (args_.empty()) return text;
  StrVector leftover;
  std::vector<size_t> slots;
  const std::string filled =
      KvoUtils::FillTemplate(text, args_, &leftover, &slots);
  // Each unused argument takes the text's next own "%s"; a "%s" inside an
  // inserted argument is the argument's text, never a placeholder.
  const size_t next = std::min(slots.size(), leftover.size());
  // The slots are offsets into filled, so the result is built in a second string; replacing in
  // place would shift the later offsets. Each round copies the text up to the slot, adds the
  // argument and skips the two characters of "%s".
  std::string result;
  size_t done = 0;
  for (size_t k = 0; k < next; ++k) {
    result.append(filled, done, slots[k] - done);
    result += leftover[static_cast<unsigned>(k)];
    done = slots[k] + 2;
  }
  result.append(filled, done, std::string::npos);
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
