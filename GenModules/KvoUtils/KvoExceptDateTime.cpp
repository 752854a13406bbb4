/*
 * Gives the date and time codes their own range and text ids. The base's linear mapping would put
 * codes 656-658 at 20656-20658, so GetResourceId and GetText both treat them apart; the other
 * codes go through the base class unchanged.
 */
#include "KvoExceptDateTime.h"

#include "KvoWinUtils.h"

namespace kvoDate {

namespace {

// Hour, minute and second codes and where their texts stand.
const int kFirstTimeCode = 656;
const int kLastTimeCode = 658;
const unsigned short kFirstTimeTextId = 20666;

bool IsTimeCode(int code) {
  return code >= kFirstTimeCode && code <= kLastTimeCode;
}

}  // namespace

KvoExceptDateTime::KvoExceptDateTime(int code, const StrVector& args)
    : KvoExceptBaseArg(code, args) {}

KvoExceptDateTime::KvoExceptDateTime(int code,
                                     const KvoExceptLocation& location,
                                     const StrVector& args)
    : KvoExceptBaseArg(code, location, args) {}

KvoExceptDateTime::KvoExceptDateTime(const KvoExceptDateTime& other) = default;

KvoExceptDateTime::~KvoExceptDateTime() = default;

// Code 657 gives 20666 + 1 = 20667, while 651 takes the base's way to 20651.
unsigned short KvoExceptDateTime::GetResourceId() const {
  if (IsTimeCode(GetCode())) {
    return static_cast<unsigned short>(kFirstTimeTextId +
                                       (GetCode() - kFirstTimeCode));
  }
  return KvoExceptBaseArg::GetResourceId();
}

const char* KvoExceptDateTime::GetText() const {
  if (IsTimeCode(GetCode())) {
    // The text is kept in a member so that the returned pointer stays valid after the call; an
    // empty load is tried again next time.
    if (timeText_.empty()) {
      timeText_ = KvoWinUtils::LoadResString(
          GetResourceId(), static_cast<HMODULE>(nullptr), false, true);
    }
    if (!timeText_.empty()) return timeText_.c_str();
  }
  // For a time code whose own text is missing, the base lookup uses the linear id, 20656 for code
  // 656.
  return KvoExceptBaseArg::GetText();
}

std::pair<int, int> KvoExceptDateTime::GetCodeRange() const {
  return {650, 699};
}

unsigned short KvoExceptDateTime::GetResourceBase() const { return 20650; }

}  // namespace kvoDate
