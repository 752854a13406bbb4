#ifndef KVOUTILS_TESTS_THROWN_H_
#define KVOUTILS_TESTS_THROWN_H_

#include <functional>
#include <string>

namespace kvoDate {

// The code, first argument and location file of the KvoExceptBaseArg a
// call throws; code 0 when it throws none.
struct Thrown {
  int code = 0;
  std::string arg;
  std::string file;
};

Thrown Throws(const std::function<void()>& call);

}  // namespace kvoDate

#endif  // KVOUTILS_TESTS_THROWN_H_
