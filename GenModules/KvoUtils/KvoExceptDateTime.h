#ifndef KVOUTILS_KVOEXCEPTDATETIME_H_
#define KVOUTILS_KVOEXCEPTDATETIME_H_

#include <string>
#include <utility>

#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

namespace kvoDate {

// The exception of the date and time module: codes 650-699 with texts from
// string-table id 20650 on. The calendar functions throw it without a
// location, the class members with one. The time-part codes 656-658 take
// the hour, minute and second texts, which the table keeps at 20666-20668.
class KvoExceptDateTime : public KvoExceptBaseArg {
 public:
  KvoExceptDateTime(int code, const StrVector& args);
  KvoExceptDateTime(int code, const KvoExceptLocation& location,
                    const StrVector& args);
  KvoExceptDateTime(const KvoExceptDateTime& other);
  ~KvoExceptDateTime() override;

  unsigned short GetResourceId() const override;
  const char* GetText() const override;
  std::pair<int, int> GetCodeRange() const override;
  unsigned short GetResourceBase() const override;

 private:
  // Loaded text of a time-part code.
  mutable std::string timeText_;
};

}  // namespace kvoDate

#endif  // KVOUTILS_KVOEXCEPTDATETIME_H_
