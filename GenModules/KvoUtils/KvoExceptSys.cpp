#include "KvoExceptSys.h"

#include <windows.h>

#include "KvoPrintf.h"
#include "KvoWinUtils.h"

namespace {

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
  if (KvoWinUtils::TryGetSystemMessage(code, text, error)) {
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
  if (KvoWinUtils::TryGetSystemMessage(error, text, ignored)) {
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
