#ifndef KVOUTILS_KVOEXCEPTSYS_H_
#define KVOUTILS_KVOEXCEPTSYS_H_

#include "KvoExceptBaseArg.h"

// The exception of a failing Windows call: its code is the Windows error
// code and its message the system's text for it, set at construction, so
// the string table is never consulted. When the system has no text for the
// code, the message says so (or gives the text of the lookup's own error,
// with the asked code as the only argument).
class KvoExceptSys : public KvoExceptBaseArg {
 public:
  KvoExceptSys(int code, const KvoExceptLocation& location,
               const StrVector& args);
  KvoExceptSys(const KvoExceptSys& other);
  ~KvoExceptSys() override;
};

#endif  // KVOUTILS_KVOEXCEPTSYS_H_
