#ifndef KVOCLISTL_DBDESCCLIENT_H_
#define KVOCLISTL_DBDESCCLIENT_H_

// How the record operations of DbDesc reach the client library: an entry of
// the global function table, tested before use, and the blocks the library
// hands out, released through _FreePtr@4 when they go out of scope.

#include "ClientCall.h"
#include "ClientFunctions.h"
#include "FunctionLoader.h"
#include "KvoExceptLocation.h"

// Entry `Id` of the global table, tested (KvoClient::Get): DbDescError 10038
// with its "pf" name at the caller's place when the library does not offer it.
template <KvoClient::Fn Id>
typename KvoClient::FnType<Id>::Type Need(const char* module, int line) {
  return KvoClient::Get<Id>(KvoExceptLocation(module, "NULL", line));
}

// A block the client library returned. It goes back through _FreePtr@4 when
// the owner goes out of scope; when the library offers no _FreePtr@4 the
// operation has already raised that, and the block is left to the library.
class ClientBlock {
 public:
  explicit ClientBlock(const char* module) : module_(module) {}
  ClientBlock(const ClientBlock&) = delete;
  ClientBlock& operator=(const ClientBlock&) = delete;
  ~ClientBlock() { Release(); }

  // Hands the block back now; raises 10038 "pfFreePtr" when that is impossible.
  void Free(int line) {
    KvoClient::FreePtrFn freePtr = Need<KvoClient::Fn::FreePtr>(module_, line);
    if (data != nullptr) {
      char* block = data;
      data = nullptr;
      freePtr(block);
    }
  }

  char* data = nullptr;

 private:
  void Release() {
    if (data != nullptr && KvoClient::Has(KvoClient::Fn::FreePtr)) {
      FunctionLoader::Global().Get<KvoClient::Fn::FreePtr>()(data);
    }
    data = nullptr;
  }

  const char* module_;
};

#endif  // KVOCLISTL_DBDESCCLIENT_H_
