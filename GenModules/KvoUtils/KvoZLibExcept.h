#ifndef KVOUTILS_KVOZLIBEXCEPT_H_
#define KVOUTILS_KVOZLIBEXCEPT_H_

#include <utility>

#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

// The exception of the compressed block: codes 850-899 with texts from
// string-table id 20850 on. Every throw of the block's writer and reader
// carries its location.
class KvoZLibExcept : public KvoExceptBaseArg {
 public:
  KvoZLibExcept(int code, const StrVector& args);
  KvoZLibExcept(int code, const KvoExceptLocation& location,
                const StrVector& args);
  KvoZLibExcept(const KvoZLibExcept& other);
  ~KvoZLibExcept() override;

  std::pair<int, int> GetCodeRange() const override;
  unsigned short GetResourceBase() const override;
};

#endif  // KVOUTILS_KVOZLIBEXCEPT_H_
