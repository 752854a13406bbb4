#include "DbDescError.h"

#include <windows.h>

#include <memory>
#include <string>

#include "KvoWinUtils.h"

namespace {

// Gives a block that FormatMessageA allocated back to the system.
struct LocalFreer {
  void operator()(char* block) const { LocalFree(block); }
};

// The system's message for a Windows error code, empty when it has none.
std::string SystemText(DWORD code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::unique_ptr<char, LocalFreer> owned(text);
  return length != 0 && text != nullptr ? std::string(text, length)
                                        : std::string();
}

// String-table id of a library or client code; 23044 for any other code.
int ResourceIdOf(int code) {
  if (code >= 10000 && code <= 10073) return 13000 + code;
  if (code >= 2000 && code <= 2045) return 20000 + code;
  return 23044;
}

}  // namespace

DbDescError::DbDescError(int code, const KvoExceptLocation& location,
                         const StrVector& args)
    : KvoExceptBaseArg(code, location, args) {}

DbDescError::~DbDescError() = default;

bool DbDescError::IsCritical() const {
  const int code = GetCode();
  if (code == 0) return false;
  if (code < 10000 || code > 10073) return true;
  switch (code) {
    case 10001: case 10003: case 10004:
    case 10006: case 10007: case 10008: case 10009: case 10010: case 10011:
    case 10012: case 10013: case 10014: case 10015: case 10016: case 10017:
    case 10018:
    case 10021: case 10022: case 10023: case 10024: case 10025: case 10026:
    case 10027: case 10028: case 10029: case 10030: case 10031: case 10032:
    case 10033: case 10034: case 10035: case 10036: case 10037:
    case 10039:
    case 10042: case 10043: case 10044: case 10045: case 10046: case 10047:
    case 10048: case 10049: case 10050: case 10051: case 10052: case 10053:
    case 10055: case 10057: case 10065: case 10070:
      return true;
    default:
      return false;
  }
}

const char* DbDescError::GetText() const {
  const int code = GetCode();
  // The message is the (mutable) text cache of a logically constant
  // exception; SetMessage touches nothing else.
  DbDescError* self = const_cast<DbDescError*>(this);
  if (code < -20000) {
    // A socket failure -(10000 + w); the sum cannot overflow here.
    const int socketCode = -(code + 10000);
    // "Hibakód" in Windows-1250.
    self->SetMessage(SystemText(static_cast<DWORD>(socketCode)) +
                     "Hibak\xF3" "d: WSA-" + std::to_string(socketCode) + ".");
  } else {
    self->SetMessage(KvoWinUtils::LoadResString(ResourceIdOf(code), "", false,
                                                true));
  }
  // The message when it is set, else the base's own lookup.
  return KvoExceptBase::GetText();
}
