/*
 * Checks a FunctionLoader constructed with false, which has neither a module nor functions.
 * Unloading it is harmless, and a locale the runtime refuses raises DbDescError with code 0.
 */
#include "FunctionLoader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "DbDescError.h"

namespace {

bool AllEmpty(const FunctionLoader& loader) {
  for (std::size_t i = 0; i < KvoClient::kFunctionCount; ++i) {
    if (loader.Has(static_cast<KvoClient::Fn>(i))) return false;
  }
  return true;
}

TEST(FunctionLoader, UnloadOfALoaderThatNeverLoadedOnlyClears) {
  FunctionLoader loader(false);
  EXPECT_EQ(nullptr, loader.GetModule());
  EXPECT_TRUE(AllEmpty(loader));
  loader.Unload();
  // A second Unload must be as harmless as the first.
  loader.Unload();
  EXPECT_EQ(nullptr, loader.GetModule());
  EXPECT_TRUE(AllEmpty(loader));
}

TEST(FunctionLoader, SetLocaleRefusedRaisesCodeZero) {
  FunctionLoader loader(false);
  loader.SetLocale("C");
  try {
    loader.SetLocale("no such locale");
    FAIL() << "no error";
  } catch (const DbDescError& e) {
    EXPECT_EQ(0, e.GetCode());
    EXPECT_TRUE(e.GetArgs().empty());
    EXPECT_EQ("GenModules/KvoCliStl/FunctionLoader", e.GetLocation().GetFile());
    EXPECT_FALSE(e.IsCritical());
  }
  // A null locale only queries, so this shows that the refused request left "C" in force.
  EXPECT_STREQ("C", std::setlocale(LC_ALL, nullptr));
}

}  // namespace
