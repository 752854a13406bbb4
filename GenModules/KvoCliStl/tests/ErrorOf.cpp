/*
 * Runs a call and turns its DbDescError into a code; other exceptions pass through.
 */
#include "ErrorOf.h"

int ErrorOf(const std::function<void()>& call, StrVector* args) {
  try {
    call();
  } catch (const DbDescError& e) {
    if (args != nullptr) *args = e.GetArgs();
    return e.GetCode();
  }
  return 0;
}
