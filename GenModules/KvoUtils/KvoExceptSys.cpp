#include "KvoExceptSys.h"

#include <windows.h>

#include "KvoPrintf.h"

namespace {

// The system's text for `code`; false (and the lookup's error in `error`)
// when there is none.
bool SystemText(int code, std::string& text, int& error) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&buffer), 0, nullptr);
  if (length != 0 && buffer != nullptr) {
    text.assign(buffer, length);
    LocalFree(buffer);
    return true;
  }
  error = static_cast<int>(GetLastError());
  return false;
}

std::string EscapePercents(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == '%') result += '%';
    result += c;
  }
  return result;
}

}  // namespace

KvoExceptSys::KvoExceptSys(int code, const KvoExceptLocation& location,
                           const StrVector& args)
    : KvoExceptBaseArg(code, location, args) {
  std::string text;
  int error = 0;
  if (SystemText(code, text, error)) {
    SetMessage(text);
    return;
  }
  const std::string missing =
      KvoPrintf::Format("System-error. Last ErrCodes: %d (%d)", code, error);
  if (error == code) {
    SetMessage(missing);
    return;
  }
  int ignored = 0;
  GetArgs().clear();
  if (SystemText(error, text, ignored)) {
    // The lookup error's text has placeholders of its own ("%1", "%2");
    // keep them as they stand, so that the asked code is shown behind the
    // text rather than filled into it.
    SetMessage(EscapePercents(text));
    GetArgs() << code;
  } else {
    SetMessage(missing);
  }
}

KvoExceptSys::KvoExceptSys(const KvoExceptSys& other) = default;

KvoExceptSys::~KvoExceptSys() = default;
