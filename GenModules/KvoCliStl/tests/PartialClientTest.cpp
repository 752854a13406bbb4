// Runs beside a zidedodo.dll that offers only _FreePtr@4, _CreateDbHandler@4,
// _FreeDbHandler@4 and _Reindex@4.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ClientCall.h"
#include "DbDescError.h"
#include "FunctionLoader.h"

namespace {

using KvoClient::Fn;

// Checks how FunctionLoader and KvoClient::Call behave when the library exports only part of the
// functions. Calls go through the global loader's entries, and an empty entry raises an error at
// the call and not at load time. The later tests count references to the module by asking Windows
// whether it is still loaded. They share the global loader, so a test that unloads it has to load
// it again before it ends.
const KvoExceptLocation kHere("GenModules/KvoCliStl/KvConn", "NULL", 1);

TEST(PartialClient, OnlyTheExportedEntriesAreFilled) {
  const FunctionLoader& global = FunctionLoader::Global();
  ASSERT_NE(nullptr, global.GetModule());
  const std::set<Fn> offered = {Fn::FreePtr, Fn::CreateDbHandler,
                                Fn::FreeDbHandler, Fn::ReindexAll};
  // Goes through the whole table, so an entry filled by mistake is found as well as one left
  // empty.
  for (std::size_t i = 0; i < KvoClient::kFunctionCount; ++i) {
    const Fn id = static_cast<Fn>(i);
    EXPECT_EQ(offered.count(id) == 1, global.Has(id))
        << KvoClient::NamesOf(id).decorated;
  }
}

TEST(PartialClient, MissingFunctionFailsOnlyTheOperationsThatNeedIt) {
  int handle = 0;
  ASSERT_EQ(0, KvoClient::Call<Fn::CreateDbHandler>(kHere, &handle));
  EXPECT_EQ(4711, handle);
  // Rebuilding all indexes works; rebuilding one index cannot.
  EXPECT_EQ(0, KvoClient::Call<Fn::ReindexAll>(kHere, handle));
  try {
    // The missing entry raises 10038 with its name as the argument. The handle stays usable and is
    // freed below.
    KvoClient::Call<Fn::Reindex>(kHere, handle, 3);
    FAIL() << "no error";
  } catch (const DbDescError& e) {
    EXPECT_EQ(10038, e.GetCode());
    EXPECT_EQ(StrVector("pfReindex"), e.GetArgs());
  }
  EXPECT_EQ(0, KvoClient::Call<Fn::FreeDbHandler>(kHere, handle));
}

TEST(PartialClient, UnloadTwiceReleasesTheModuleOnce) {
  FunctionLoader& global = FunctionLoader::Global();
  const HMODULE module = global.GetModule();
  ASSERT_NE(nullptr, module);
  {
    // A second loader takes its own reference to the same module, so both report one module
    // handle.
    FunctionLoader second(true);
    EXPECT_EQ(module, second.GetModule());
    EXPECT_TRUE(second.Has(Fn::ReindexAll));
    second.Unload();
    EXPECT_EQ(nullptr, second.GetModule());
    EXPECT_FALSE(second.Has(Fn::ReindexAll));
    // Unloading again must do nothing, for another release would take away the global loader's
    // reference.
    second.Unload();
    // The destructor unloads a third time.
  }
  // Only the global instance's reference is left ...
  EXPECT_EQ(module, GetModuleHandleA("zidedodo.dll"));
  EXPECT_EQ(0, KvoClient::Call<Fn::ReindexAll>(kHere, 4711));
  // ... and releasing it frees the library.
  global.Unload();
  EXPECT_EQ(nullptr, GetModuleHandleA("zidedodo.dll"));
  // Later tests and the global table need the library again.
  global.Load();
  EXPECT_NE(nullptr, global.GetModule());
}

TEST(PartialClient, LoadingAgainHoldsTheLibraryOnce) {
  FunctionLoader& global = FunctionLoader::Global();
  global.Load();
  // Windows counts each load of a library. If Load did not give up or keep its earlier reference,
  // one Unload would leave the module in place.
  global.Load();
  global.Unload();
  EXPECT_EQ(nullptr, GetModuleHandleA("zidedodo.dll"));
  global.Load();
}

TEST(PartialClient, ResolveFillsTheEntriesWithoutTakingTheModule) {
  // Made with false, the loader holds no module. Resolve only looks up the entries, so Unload has
  // nothing to release and the library stays for the global loader.
  FunctionLoader loader(false);
  loader.Resolve(FunctionLoader::Global().GetModule());
  EXPECT_TRUE(loader.Has(Fn::ReindexAll));
  EXPECT_FALSE(loader.Has(Fn::Reindex));
  EXPECT_EQ(nullptr, loader.GetModule());
  loader.Unload();
  EXPECT_NE(nullptr, GetModuleHandleA("zidedodo.dll"));
}

}  // namespace
