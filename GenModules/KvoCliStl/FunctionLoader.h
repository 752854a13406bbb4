#ifndef KVOCLISTL_FUNCTIONLOADER_H_
#define KVOCLISTL_FUNCTIONLOADER_H_

#include <windows.h>

#include <array>

#include "ClientFunctions.h"

class FunctionTableOverride;

// Binds the client library zidedodo.dll: loads it by file name (the Windows
// search order applies), looks each function of the table up by its
// decorated name and keeps the addresses in the order of the table. A
// function that the library does not export, or every function when the
// library cannot be loaded, leaves an empty entry; only the operations that
// need it fail, when they call it (see ClientCall.h). Owns the module handle
// and releases it on Unload and at destruction; not copyable, since two
// owners would release the module twice.
//
// The one instance the library calls through is Global(), built before
// main and released after it; its table does not change in between, except
// inside a FunctionTableOverride of a test.
class FunctionLoader {
 public:
  // Clear, then Load when `load` is set.
  explicit FunctionLoader(bool load);
  ~FunctionLoader();

  FunctionLoader(const FunctionLoader&) = delete;
  FunctionLoader& operator=(const FunctionLoader&) = delete;

  // Loads "zidedodo.dll" and resolves its functions; when it cannot be
  // loaded every entry stays empty. A module loaded before is released
  // first, so that the library is never held twice.
  void Load();
  // Fills every entry from `module`'s exports; a name it does not export
  // gives an empty entry. The module stays the caller's.
  void Resolve(HMODULE module);
  // Releases the module when one is held, then Clear.
  void Unload();
  // Empties every entry and forgets the module.
  void Clear();

  // Sets the runtime's locale for all categories; throws DbDescError 0 when
  // the runtime refuses the name.
  void SetLocale(const char* name);

  HMODULE GetModule() const { return module_; }

  // True when entry `id` holds a function.
  bool Has(KvoClient::Fn id) const {
    return entries_[static_cast<int>(id)] != nullptr;
  }

  // Entry `Id` as its own pointer type; null when empty.
  template <KvoClient::Fn Id>
  typename KvoClient::FnType<Id>::Type Get() const {
    return reinterpret_cast<typename KvoClient::FnType<Id>::Type>(
        entries_[static_cast<int>(Id)]);
  }

  // The instance built before main.
  static FunctionLoader& Global();

 private:
  friend class FunctionTableOverride;

  // An entry as stored: any function address, cast to its own type on use.
  typedef void (*Entry)();
  typedef std::array<Entry, KvoClient::kFunctionCount> Table;

  Table entries_;
  HMODULE module_;
};

#endif  // KVOCLISTL_FUNCTIONLOADER_H_
