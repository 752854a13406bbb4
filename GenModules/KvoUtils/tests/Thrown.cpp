/*
 * Runs a callable and records the details of a KvoExceptBaseArg it throws; exceptions of other
 * types pass through.
 */
#include "Thrown.h"

#include "KvoExceptBaseArg.h"

namespace kvoDate {

Thrown Throws(const std::function<void()>& call) {
  Thrown thrown;
  try {
    call();
  } catch (KvoExceptBaseArg& e) {
    thrown.code = e.GetCode();
    thrown.arg = e.GetArgs().empty() ? "" : e.GetArgs()[0];
    thrown.file = e.GetLocation().GetFile();
  }
  return thrown;
}

}  // namespace kvoDate
