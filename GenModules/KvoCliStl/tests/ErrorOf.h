#ifndef KVOCLISTL_TESTS_ERROROF_H_
#define KVOCLISTL_TESTS_ERROROF_H_

#include <functional>

#include "DbDescError.h"

// The code and arguments of the DbDescError that `call` raises; 0 when none.
int ErrorOf(const std::function<void()>& call, StrVector* args = nullptr);

#endif  // KVOCLISTL_TESTS_ERROROF_H_
