#ifndef KVOUTILS_KVOFILEEXCEPT_H_
#define KVOUTILS_KVOFILEEXCEPT_H_

#include <utility>

#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

// The exception of the file and directory helpers: codes 700-749 with texts
// from string-table id 20700 on, the paths involved as arguments.
class KvoFileExcept : public KvoExceptBaseArg {
 public:
  KvoFileExcept(int code, const StrVector& args);
  KvoFileExcept(int code, const KvoExceptLocation& location,
                const StrVector& args);
  KvoFileExcept(const KvoFileExcept& other);
  ~KvoFileExcept() override;

  std::pair<int, int> GetCodeRange() const override;
  unsigned short GetResourceBase() const override;
};

#endif  // KVOUTILS_KVOFILEEXCEPT_H_
