#ifndef KVOMENU_KVOEXCEPTMENU_H_
#define KVOMENU_KVOEXCEPTMENU_H_

#include <utility>

#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

// The exception of the application registry: codes 900-999, whose texts
// stand in the string table from id 20900 on (code c takes 20900 + c - 900).
// Everything else behaves as KvoExceptBaseArg.
class KvoExceptMenu : public KvoExceptBaseArg {
 public:
  KvoExceptMenu(int code, const StrVector& args);
  KvoExceptMenu(int code, const KvoExceptLocation& location,
                const StrVector& args);
  KvoExceptMenu(const KvoExceptMenu& other);
  KvoExceptMenu& operator=(const KvoExceptMenu& other);
  ~KvoExceptMenu() override;

  std::pair<int, int> GetCodeRange() const override;
  unsigned short GetResourceBase() const override;
};

#endif  // KVOMENU_KVOEXCEPTMENU_H_
