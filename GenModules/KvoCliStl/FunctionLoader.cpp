#include "FunctionLoader.h"

#include <clocale>

#include "DbDescError.h"
#include "StrVector.h"

namespace {

const char kModulePath[] = "GenModules/KvoCliStl/FunctionLoader";
const char kLibraryName[] = "zidedodo.dll";

}  // namespace

FunctionLoader::FunctionLoader(bool load) : module_(nullptr) {
  Clear();
  if (load) Load();
}

FunctionLoader::~FunctionLoader() { Unload(); }

void FunctionLoader::Load() {
  Unload();
  HMODULE module = LoadLibraryA(kLibraryName);
  if (module == nullptr) return;
  module_ = module;
  Resolve(module);
}

void FunctionLoader::Resolve(HMODULE module) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const char* name = KvoClient::NamesOf(static_cast<KvoClient::Fn>(i)).decorated;
    entries_[i] = reinterpret_cast<Entry>(GetProcAddress(module, name));
  }
}

void FunctionLoader::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  Clear();
}

void FunctionLoader::Clear() {
  entries_.fill(nullptr);
  module_ = nullptr;
}

void FunctionLoader::SetLocale(const char* name) {
  if (std::setlocale(LC_ALL, name) == nullptr) {
    throw DbDescError(0, KvoExceptLocation(kModulePath, "NULL", __LINE__),
                      StrVector());
  }
}

FunctionLoader& FunctionLoader::Global() {
  // Built on first use, so that no other global meets it unbuilt.
  static FunctionLoader loader(true);
  return loader;
}

namespace {

// Makes sure the library is bound before main, whether or not anything asks
// for it during static initialisation.
FunctionLoader& boundAtStart = FunctionLoader::Global();

}  // namespace
