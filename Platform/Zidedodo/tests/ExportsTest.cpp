/*
 * Compares the library's export table with the list in ClientApi.h, then checks a few basic
 * answers of the handle and memory functions.
 */
#include "ClientApi.h"

#include <gtest/gtest.h>

namespace {

TEST(Exports, EveryCalledFunctionIsExportedUnderItsDecoratedName) {
  const ClientApi& api = ClientApi::Get();
  // Stops here when the library did not load, instead of reporting each function as missing.
  ASSERT_NE(nullptr, api.module);
#define ZD_CHECK(member, name, type) EXPECT_NE(nullptr, reinterpret_cast<void*>(api.member)) << name;
  ZD_CLIENT_FUNCTIONS(ZD_CHECK)
#undef ZD_CHECK
}

TEST(Exports, FunctionsNoCallerNeedsAreNotExported) {
  const ClientApi& api = ClientApi::Get();
  // The last name differs from a real export only by its missing underscore.
  for (const char* name : {"_StepToRelative@16", "_SqlOperation@12", "_CloseDb@8", "_OpenDbEx@12",
                           "_GetServerTime@8", "_GetConditionedCount@32", "_Restructure@16", "FreePtr@4"}) {
    EXPECT_EQ(nullptr, reinterpret_cast<void*>(GetProcAddress(api.module, name))) << name;
  }
}

TEST(Exports, FreePtrRefusesBlocksTheLibraryDidNotHandOut) {
  char own[4];
  EXPECT_EQ(10050, ClientApi::Get().FreePtr(own));
  EXPECT_EQ(0, ClientApi::Get().FreePtr(nullptr));
}

TEST(Exports, HandlesAreNeverTheNoHandleValue) {
  const ClientApi& api = ClientApi::Get();
  // Walk past 10014 once; every handle stays usable and distinct from it.
  for (int i = 0; i < 10020; ++i) {
    int h = 0;
    ASSERT_EQ(0, api.CreateDbHandler(&h));
    ASSERT_NE(10014, h);
    ASSERT_EQ(0, api.FreeDbHandler(h));
  }
  // 10014 is refused as a handle, which lets callers use it to mean none.
  EXPECT_EQ(10015, api.FreeDbHandler(10014));
}

}  // namespace
