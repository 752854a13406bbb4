/*
 * Turns an exception's code into a string-table id and a text, and decides whether the code is
 * critical. what() calls the virtual GetText, which returns the stored message or resolves one
 * through the virtual code ranges and resource bases, so a derived class gets its own texts by
 * overriding those small methods. The resolved text is written into the mutable message_ even on a
 * const object, and later calls return it from there.
 */
#include "KvoExceptBase.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

#include "KvoPrintf.h"
#include "KvoWinUtils.h"

namespace {

// Used for a code in neither range and for a text-only exception with an empty message. With the
// default base 20000 it is also the id of code 1.
const unsigned short kUnknownErrorId = 20001;
const unsigned short kTextMissingId = 20022;
const int kTextOnlyCode = -1;

bool InRange(int code, const std::pair<int, int>& range) {
  return code >= range.first && code <= range.second;
}

std::string LoadOwnText(unsigned short id) {
  return KvoWinUtils::LoadResString(id, static_cast<HMODULE>(nullptr), false,
                                    true);
}

// The readable name of a class as the run-time type information gives it;
// g++ gives the mangled form.
std::string ReadableTypeName(const std::type_info& type) {
#if defined(__GNUC__)
  int status = 0;
  // __cxa_demangle allocates with malloc, so the buffer must go back through std::free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status == 0 && name) return name.get();
#endif
  return type.name();
}

}  // namespace

KvoExceptBase::KvoExceptBase(int code) : code_(code) {}

KvoExceptBase::KvoExceptBase(int code, const KvoExceptLocation& location)
    : code_(code), location_(location) {}

// A null message becomes an empty string, because std::string must not be built from a null
// pointer; GetText then takes the text of kUnknownErrorId.
KvoExceptBase::KvoExceptBase(const char* message)
    : message_(message != nullptr ? message : ""), code_(kTextOnlyCode) {}

KvoExceptBase::KvoExceptBase(const char* message,
                             const KvoExceptLocation& location)
    : message_(message != nullptr ? message : ""),
      code_(kTextOnlyCode),
      location_(location) {}

KvoExceptBase::KvoExceptBase(int code, const char* message,
                             const KvoExceptLocation& location)
    : message_(message != nullptr ? message : ""),
      code_(code),
      location_(location) {}

KvoExceptBase::KvoExceptBase(const KvoExceptBase& other) = default;
KvoExceptBase& KvoExceptBase::operator=(const KvoExceptBase& other) = default;
KvoExceptBase::~KvoExceptBase() = default;

// The pointer refers to text held by the exception, so it must not be used after the object is
// gone.
const char* KvoExceptBase::what() const noexcept {
  try {
    const char* text = GetText();
    if (text == nullptr || *text == '\0') text = KvoExceptBase::GetText();
    return text;
  } catch (...) {
    // Only allocation can fail here; what() must not throw.
    return "Unknown error";
  }
}

// The id is the range's base plus the code's offset in the range: by default code 9 gives 20009
// and code 260 gives 20250 + 10 = 20260. The own range is tested first and wins if a derived class
// lets the two overlap.
unsigned short KvoExceptBase::GetResourceId() const {
  const std::pair<int, int> own = GetCodeRange();
  if (InRange(code_, own)) {
    return static_cast<unsigned short>(GetResourceBase() + (code_ - own.first));
  }
  const std::pair<int, int> common = GetCommonCodeRange();
  if (InRange(code_, common)) {
    return static_cast<unsigned short>(GetCommonResourceBase() +
                                       (code_ - common.first));
  }
  return 0;
}

bool KvoExceptBase::IsOutsideCommonRange() const {
  return !InRange(code_, GetCommonCodeRange());
}

// With the default ranges a text-only exception is critical too, since its code -1 lies in neither
// range.
bool KvoExceptBase::IsCritical() const {
  if (IsAlwaysCritical()) return true;
  if (IsOutsideCommonRange() && !InRange(code_, GetCodeRange())) return true;
  return IsCriticalCode();
}

bool KvoExceptBase::IsAlwaysCritical() const { return false; }

const char* KvoExceptBase::GetText() const {
  if (!message_.empty()) return message_.c_str();

  unsigned short id = kUnknownErrorId;
  if (code_ != kTextOnlyCode) {
    // The id is worked out here without calling GetResourceId, so a class that overrides
    // GetResourceId alone changes the id it reports but not its text.
    const std::pair<int, int> own = GetCodeRange();
    const std::pair<int, int> common = GetCommonCodeRange();
    if (InRange(code_, own)) {
      id = static_cast<unsigned short>(GetResourceBase() + (code_ - own.first));
    } else if (InRange(code_, common)) {
      id = static_cast<unsigned short>(GetCommonResourceBase() +
                                       (code_ - common.first));
    }
  }
  message_ = LoadOwnText(id);
  if (message_.empty()) message_ = LoadOwnText(kTextMissingId);
  if (message_.empty()) {
    // typeid on the dereferenced object gives the dynamic class, so the composed text names the
    // derived exception.
    const std::string type = ReadableTypeName(typeid(*this));
    if (location_.GetFile().empty()) {
      message_ = KvoPrintf::Format(
          "Error text missing from module resource. Exception: %s, "
          "ErrCode: %d",
          type.c_str(), code_);
    } else {
      message_ = KvoPrintf::Format(
          "Error text missing from module resource. Exception: %s, "
          "ErrCode: %d throwed from: %s",
          type.c_str(), code_, FormatLocation(false).c_str());
    }
  }
  return message_.c_str();
}

std::pair<int, int> KvoExceptBase::GetCodeRange() const { return {0, 249}; }

unsigned short KvoExceptBase::GetResourceBase() const { return 20000; }

std::pair<int, int> KvoExceptBase::GetCommonCodeRange() const {
  return {250, 499};
}

unsigned short KvoExceptBase::GetCommonResourceBase() const { return 20250; }

// These codes lie in the default range 0-249. A class with another own range has to override this
// to mark some of its own codes as critical.
bool KvoExceptBase::IsCriticalCode() const {
  switch (code_) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 9:
      return true;
    default:
      return false;
  }
}

// The three-line layout pads each label to 12 columns so that the values line up.
std::string KvoExceptBase::FormatLocation(bool multiLine) const {
  return FormatLocation(multiLine ? "%-12s%s\r\n%-12s%s\r\n%-12s%d"
                                  : "%s %s, %s %s, %s %d");
}

std::string KvoExceptBase::FormatLocation(const char* format) const {
  if (location_.GetFile().empty()) return std::string();
  const HMODULE self = nullptr;
  const std::string fileLabel =
      KvoWinUtils::LoadResStringDef(24047, "file", self, false, true);
  const std::string functionLabel =
      KvoWinUtils::LoadResStringDef(24048, "function", self, false, true);
  const std::string lineLabel =
      KvoWinUtils::LoadResStringDef(24049, "line", self, false, true);
  return KvoPrintf::Format(format, fileLabel.c_str(),
                           location_.GetFile().c_str(), functionLabel.c_str(),
                           location_.GetFunction().c_str(), lineLabel.c_str(),
                           location_.GetLine());
}
