#ifndef KVOCLISTL_CLIENTCALL_H_
#define KVOCLISTL_CLIENTCALL_H_

#include <utility>

#include "ClientFunctions.h"
#include "FunctionLoader.h"
#include "KvoExceptLocation.h"

// The one way the database client library reaches zidedodo.dll: every call
// goes through the global function table and first tests its entry. An empty
// entry raises DbDescError 10038 ("A függvény nem használható!") with the
// entry's "pf" name (as "pfOpenDbExA") as its one argument and the caller's
// location, before anything is sent. Non-zero results are the caller's to
// judge.
//
//   int r = KvoClient::Call<KvoClient::Fn::OpenDbExA>(
//       KvoExceptLocation(kModulePath, "NULL", __LINE__), handle, db, name, 0);
namespace KvoClient {

// Throws the error for the missing entry `id`.
[[noreturn]] void ThrowMissing(Fn id, const KvoExceptLocation& location);

// True when the client library offers entry `id`.
inline bool Has(Fn id) { return FunctionLoader::Global().Has(id); }

// Tests entry `id` without calling it; throws as described above.
inline void Require(Fn id, const KvoExceptLocation& location) {
  if (!Has(id)) ThrowMissing(id, location);
}

// Entry `Id`, tested; never null.
template <Fn Id>
typename FnType<Id>::Type Get(const KvoExceptLocation& location) {
  typename FnType<Id>::Type fn = FunctionLoader::Global().Get<Id>();
  if (fn == nullptr) ThrowMissing(Id, location);
  return fn;
}

// Tests entry `Id` and calls it with `args`; answers its result code.
template <Fn Id, typename... Args>
int Call(const KvoExceptLocation& location, Args&&... args) {
  return Get<Id>(location)(std::forward<Args>(args)...);
}

}  // namespace KvoClient

#endif  // KVOCLISTL_CLIENTCALL_H_
