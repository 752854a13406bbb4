// A program with neither the client library beside it (it runs in a folder
// without zidedodo.dll) nor the error texts among its resources.
#include <gtest/gtest.h>

#include <string>

#include "ClientCall.h"
#include "DbDescError.h"
#include "FunctionLoader.h"

namespace {

using KvoClient::Fn;

TEST(BareProgram, EveryEntryStaysEmptyAndTheFirstCallReportsItsName) {
  FunctionLoader& global = FunctionLoader::Global();
  EXPECT_EQ(nullptr, global.GetModule());
  for (std::size_t i = 0; i < KvoClient::kFunctionCount; ++i) {
    EXPECT_FALSE(global.Has(static_cast<Fn>(i)));
  }
  int handle = 0;
  try {
    KvoClient::Call<Fn::CreateDbHandler>(
        KvoExceptLocation("GenModules/KvoCliStl/KvConn", "NULL", 1), &handle);
    FAIL() << "no error";
  } catch (const DbDescError& e) {
    EXPECT_EQ(10038, e.GetCode());
    EXPECT_EQ(StrVector("pfCreateDbHandler"), e.GetArgs());
  }
  EXPECT_EQ(0, handle);
}

TEST(BareProgram, LoadFindsNothingAndUnloadOnlyClears) {
  FunctionLoader loader(true);
  EXPECT_EQ(nullptr, loader.GetModule());
  loader.Load();
  EXPECT_EQ(nullptr, loader.GetModule());
  EXPECT_FALSE(loader.Has(Fn::FreePtr));
  loader.Unload();
  loader.Unload();
  EXPECT_EQ(nullptr, loader.GetModule());
}

// A text missing from the string table falls back to the base's lookup,
// which ends in a composed English text.
TEST(BareProgram, DbDescErrorWithoutItsTextFallsBack) {
  DbDescError e(10002, KvoExceptLocation(), StrVector("VORNIX"));
  const std::string expected =
      "Error text missing from module resource. Exception: DbDescError, "
      "ErrCode: 10002";
  EXPECT_EQ(expected, e.GetText());
  EXPECT_EQ(expected + "\r\n (VORNIX)", e.what());
}

}  // namespace
