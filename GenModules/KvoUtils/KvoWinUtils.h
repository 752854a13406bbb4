#ifndef KVOUTILS_KVOWINUTILS_H_
#define KVOUTILS_KVOWINUTILS_H_

#include <windows.h>

#include <string>

// Windows helpers for texts: the system's message for an error code, module
// paths and handles, and strings of a module's string table, loaded into a
// buffer that grows until the text fits, optionally without the '&'
// accelerator marks. The loaders that may throw raise KvoExceptSys with the
// error of the failed load.
namespace KvoWinUtils {

// True when the platform is of the NT family.
bool IsWinNT();

// Asks the system for its message for a Windows error code (its line break
// included). False when it has none; `error` then holds the lookup's error.
bool TryGetSystemMessage(int code, std::string& text, int& error);

// The system's message for a Windows error code, its line break included.
// A code without a message gives a composed fall-back text; never fails.
std::string GetSystemErrorText(int code);

// Full path of a module (null: the program's own file); empty on failure.
std::string GetModulePath(HMODULE module);

// Handle of a loaded module; an empty name gives the program's own module.
HMODULE GetModuleHandleByName(const std::string& name);

// Loads string `id` of `module` into `out`. Answers 0 on success, else the
// Windows error of the failed load, leaving `out` unchanged.
int TryLoadResString(int id, HMODULE module, std::string& out,
                     bool stripAmpersands);

// String `id`; on failure throws KvoExceptSys or gives the empty text.
std::string LoadResString(int id, HMODULE module, bool throwOnError,
                          bool stripAmpersands);
// By module name ("" = the program itself); a name of no loaded module is a
// failed load.
std::string LoadResString(int id, const std::string& moduleName,
                          bool throwOnError, bool stripAmpersands);

// String `id`; on failure throws KvoExceptSys, or gives `defaultText`, or,
// when that is empty, the system's text of the error and the error number.
std::string LoadResStringDef(int id, const std::string& defaultText,
                             HMODULE module, bool throwOnError,
                             bool stripAmpersands);
std::string LoadResStringDef(int id, const std::string& defaultText,
                             const std::string& moduleName, bool throwOnError,
                             bool stripAmpersands);

}  // namespace KvoWinUtils

#endif  // KVOUTILS_KVOWINUTILS_H_
