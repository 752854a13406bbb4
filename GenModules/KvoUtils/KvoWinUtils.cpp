#include "KvoWinUtils.h"

#include <vector>

#include "KvoExceptSys.h"
#include "KvoPrintf.h"

namespace KvoWinUtils {

namespace {

const char kModule[] = "GenModules/KvoUtils/KvoWinUtils";
const size_t kBufferStep = 256;
// Each failed lookup asks for the text of the lookup's own error; a chain
// of failures ends here.
const int kMaxErrorTextDepth = 4;

std::string ErrorTextAtDepth(int code, int depth) {
  std::string text;
  int error = 0;
  if (TryGetSystemMessage(code, text, error)) return text;
  if (error == code || depth >= kMaxErrorTextDepth) {
    return KvoPrintf::Format("System-error. Last ErrCode: %d (%d)", code,
                             error);
  }
  return KvoPrintf::Format("%s (%d)",
                           ErrorTextAtDepth(error, depth + 1).c_str(), code);
}

std::string StripAmpersands(const char* text, size_t length) {
  std::string result;
  result.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '&') {
      if (++i == length) break;  // a closing '&' is dropped
    }
    result += text[i];
  }
  return result;
}

[[noreturn]] void ThrowLoadError(int error, int line) {
  throw KvoExceptSys(error, KvoExceptLocation(kModule, "NULL", line),
                     StrVector());
}

// The handle of a named module ("" for the program itself). A name that
// names no loaded module is a failed load, not the program's own table
// (which a null handle would select).
int ResolveModule(const std::string& name, HMODULE& module) {
  module = nullptr;
  if (name.empty()) return 0;
  SetLastError(0);
  module = GetModuleHandleA(name.c_str());
  if (module != nullptr) return 0;
  const int error = static_cast<int>(GetLastError());
  return error != 0 ? error : ERROR_MOD_NOT_FOUND;
}

std::string DefaultOrErrorText(const std::string& defaultText, int error) {
  if (!defaultText.empty()) return defaultText;
  return KvoPrintf::Format("%s (%d)", GetSystemErrorText(error).c_str(),
                           error);
}

}  // namespace

bool TryGetSystemMessage(int code, std::string& text, int& error) {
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

bool IsWinNT() { return (GetVersion() & 0x80000000u) == 0; }

std::string GetSystemErrorText(int code) { return ErrorTextAtDepth(code, 0); }

std::string GetModulePath(HMODULE module) {
  // Grows past MAX_PATH for long paths; the size limit of the API ends it.
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameA(module, buffer.data(), size);
    if (length == 0) return std::string();
    if (length < size) return std::string(buffer.data(), length);
    if (buffer.size() >= 32768) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

HMODULE GetModuleHandleByName(const std::string& name) {
  return GetModuleHandleA(name.empty() ? nullptr : name.c_str());
}

int TryLoadResString(int id, HMODULE module, std::string& out,
                     bool stripAmpersands) {
  std::vector<char> buffer(kBufferStep);
  for (;;) {
    // A missing string in an existing block of 16 answers 0 without an
    // error of its own: clear the last one first and name it ourselves.
    SetLastError(0);
    const int length = LoadStringA(module, static_cast<UINT>(id),
                                   buffer.data(),
                                   static_cast<int>(buffer.size()));
    if (length <= 0) {
      const int error = static_cast<int>(GetLastError());
      return error != 0 ? error : ERROR_RESOURCE_NAME_NOT_FOUND;
    }
    // A text that fills the buffer may have been cut: try a larger one.
    if (static_cast<size_t>(length) == buffer.size() - 1) {
      buffer.resize(buffer.size() + kBufferStep);
      continue;
    }
    const size_t size = static_cast<size_t>(length);
    out = stripAmpersands ? StripAmpersands(buffer.data(), size)
                          : std::string(buffer.data(), size);
    return 0;
  }
}

std::string LoadResString(int id, HMODULE module, bool throwOnError,
                          bool stripAmpersands) {
  std::string text;
  const int error = TryLoadResString(id, module, text, stripAmpersands);
  if (error != 0) {
    if (throwOnError) ThrowLoadError(error, __LINE__);
    return std::string();
  }
  return text;
}

std::string LoadResString(int id, const std::string& moduleName,
                          bool throwOnError, bool stripAmpersands) {
  HMODULE module = nullptr;
  const int error = ResolveModule(moduleName, module);
  if (error != 0) {
    if (throwOnError) ThrowLoadError(error, __LINE__);
    return std::string();
  }
  return LoadResString(id, module, throwOnError, stripAmpersands);
}

std::string LoadResStringDef(int id, const std::string& defaultText,
                             HMODULE module, bool throwOnError,
                             bool stripAmpersands) {
  std::string text;
  const int error = TryLoadResString(id, module, text, stripAmpersands);
  if (error != 0) {
    if (throwOnError) ThrowLoadError(error, __LINE__);
    return DefaultOrErrorText(defaultText, error);
  }
  return text;
}

std::string LoadResStringDef(int id, const std::string& defaultText,
                             const std::string& moduleName, bool throwOnError,
                             bool stripAmpersands) {
  HMODULE module = nullptr;
  const int error = ResolveModule(moduleName, module);
  if (error != 0) {
    if (throwOnError) ThrowLoadError(error, __LINE__);
    return DefaultOrErrorText(defaultText, error);
  }
  return LoadResStringDef(id, defaultText, module, throwOnError,
                          stripAmpersands);
}

}  // namespace KvoWinUtils
