/*
 * Builds and throws the exceptions of the file helpers: system errors carry the caller's line
 * under one shared module name, file errors a code and a path.
 */
#include "FileErrors.h"

#include "KvoExceptSys.h"
#include "KvoFileExcept.h"

namespace KvoFileErrors {

KvoExceptLocation Here(int line) {
  return KvoExceptLocation("GenModules/KvoUtils/File", "NULL", line);
}

void ThrowSys(unsigned long error, int line, const StrVector& args) {
  throw KvoExceptSys(static_cast<int>(error), Here(line), args);
}

void ThrowFile(int code, const std::string& path) {
  StrVector args;
  args << path;
  throw KvoFileExcept(code, args);
}

}  // namespace KvoFileErrors
