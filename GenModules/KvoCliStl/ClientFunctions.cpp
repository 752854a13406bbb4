#include "ClientFunctions.h"

namespace KvoClient {
namespace {

// N of a decorated name "_Name@N".
constexpr int DecoratedArgBytes(const char* name) {
  int at = -1;
  for (int i = 0; name[i] != '\0'; ++i) {
    if (name[i] == '@') at = i;
  }
  int bytes = 0;
  for (int i = at + 1; name[i] != '\0'; ++i) bytes = bytes * 10 + (name[i] - '0');
  return bytes;
}

// Byte size of the arguments of a stdcall function pointer type.
template <typename F>
struct ArgBytes;
template <typename... Args>
struct ArgBytes<int(__stdcall*)(Args...)> {
  static constexpr int value = (0 + ... + static_cast<int>(sizeof(Args)));
};

// Each pointer type must take exactly the bytes its exported name announces,
// or the callee would leave the stack unbalanced.
#define KVO_CLIENT_CHECK(id, decorated, missing, params)              \
  static_assert(ArgBytes<id##Fn>::value == DecoratedArgBytes(decorated), \
                "argument size of " decorated);
KVO_CLIENT_FUNCTIONS(KVO_CLIENT_CHECK)
#undef KVO_CLIENT_CHECK

const FnNames kNames[] = {
#define KVO_CLIENT_NAMES(id, decorated, missing, params) {decorated, missing},
    KVO_CLIENT_FUNCTIONS(KVO_CLIENT_NAMES)
#undef KVO_CLIENT_NAMES
};

static_assert(sizeof(kNames) / sizeof(kNames[0]) == kFunctionCount,
              "one name pair per entry");
static_assert(kFunctionCount == 87, "the client library has 87 functions");

}  // namespace

const FnNames& NamesOf(Fn id) { return kNames[static_cast<int>(id)]; }

}  // namespace KvoClient
