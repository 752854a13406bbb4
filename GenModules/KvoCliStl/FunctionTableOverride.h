#ifndef KVOCLISTL_FUNCTIONTABLEOVERRIDE_H_
#define KVOCLISTL_FUNCTIONTABLEOVERRIDE_H_

#include "ClientFunctions.h"
#include "FunctionLoader.h"

// For tests that stand in for the client library: while it lives, the
// loader's table is one of the test's own, which starts empty (every call
// then fails with 10038) and receives functions through Set; the destructor
// puts the loader's previous table back. The module stays the loader's and
// is not touched. Overrides nest; each must end before the one it covers.
class FunctionTableOverride {
 public:
  explicit FunctionTableOverride(
      FunctionLoader& loader = FunctionLoader::Global())
      : loader_(loader), saved_(loader.entries_) {
    loader_.entries_.fill(nullptr);
  }
  ~FunctionTableOverride() { loader_.entries_ = saved_; }

  FunctionTableOverride(const FunctionTableOverride&) = delete;
  FunctionTableOverride& operator=(const FunctionTableOverride&) = delete;

  // Installs `fn` (null empties the entry) as entry `Id`.
  template <KvoClient::Fn Id>
  FunctionTableOverride& Set(typename KvoClient::FnType<Id>::Type fn) {
    loader_.entries_[static_cast<int>(Id)] =
        reinterpret_cast<FunctionLoader::Entry>(fn);
    return *this;
  }

 private:
  FunctionLoader& loader_;
  FunctionLoader::Table saved_;
};

#endif  // KVOCLISTL_FUNCTIONTABLEOVERRIDE_H_
