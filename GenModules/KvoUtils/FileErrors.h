#ifndef KVOUTILS_FILEERRORS_H_
#define KVOUTILS_FILEERRORS_H_

#include <string>

#include "KvoExceptLocation.h"
#include "StrVector.h"

// Throw helpers shared by the file class and the path, directory and disk
// helpers, which report under one module name.
namespace KvoFileErrors {

// The throw location of the file module at a source line.
KvoExceptLocation Here(int line);

// KvoExceptSys with a Windows error code, this module's location and args.
[[noreturn]] void ThrowSys(unsigned long error, int line, const StrVector& args);

// KvoFileExcept without a location, one path as its argument.
[[noreturn]] void ThrowFile(int code, const std::string& path);

}  // namespace KvoFileErrors

#endif  // KVOUTILS_FILEERRORS_H_
