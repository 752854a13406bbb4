/*
 * Drives the fault setting in ZIDEDODO_FAULTS, whose entries read function:call:code and are
 * separated by semicolons. The chosen call answers the code without doing its work, and the calls
 * around it run normally. A function may be given by its plain or its decorated name.
 */
#include "ShopFixture.h"

using namespace zdtest;

namespace {

class Faults : public ShopTest {
 protected:
  // The variable belongs to the whole process, so it is removed before another test creates a
  // handle.
  void TearDown() override { SetEnvironmentVariableA("ZIDEDODO_FAULTS", nullptr); }
};

TEST_F(Faults, TheChosenCallAnswersTheChosenCodeAndDoesNothing) {
  SetEnvironmentVariableA("ZIDEDODO_FAULTS", "_ModRec@20:2:10057;GetCount:1:10011");
  Session faulty;  // the setting is read when a handle is created
  ASSERT_EQ(0, faulty.Login());
  ASSERT_EQ(0, faulty.Open(kShop, "SHOP"));
  ASSERT_EQ(0, NewItems({Item("A", 'a', 1)}));
  ASSERT_EQ(0, api.DefineKey(faulty.handle(), kShop, kItem, kCode));
  auto mod = [&](int qty) {
    std::string image = Item("A", 'a', qty);
    char* p = &image[0];
    return api.ModRec(faulty.handle(), kShop, kItem, kItemLength, &p);
  };
  EXPECT_EQ(0, mod(2));
  // Only the second call is chosen, so the quantities 2 and 4 are written and 3 is not.
  EXPECT_EQ(10057, mod(3));
  EXPECT_EQ(0, mod(4));
  int count = -1;
  EXPECT_EQ(10011, api.GetCount(faulty.handle(), kShop, kItem, &count));
  // A failed call leaves the output argument as it was.
  EXPECT_EQ(-1, count);
  EXPECT_EQ(0, api.GetCount(faulty.handle(), kShop, kItem, &count));
  ASSERT_EQ(0, Key(kCode));
  std::string probe = Item("A");
  ASSERT_EQ(0, Call(api.FindRec, probe));
  EXPECT_EQ(4, QtyOf(probe));  // the failed write changed nothing
}

TEST_F(Faults, TheHandleThatTakesUpTheSettingCanFailItself) {
  SetEnvironmentVariableA("ZIDEDODO_FAULTS", "_CreateDbHandler@4:1:10054");
  int h = 10014;
  EXPECT_EQ(10054, api.CreateDbHandler(&h));
  // The failed creation hands out no handle, and the next call, being the second, succeeds.
  EXPECT_EQ(10014, h);
  ASSERT_EQ(0, api.CreateDbHandler(&h));
  EXPECT_EQ(0, api.FreeDbHandler(h));
}

// Runs a process whose first call of the library is `call`; its answer.
int FirstCallOfAProcess(const char* call) { return RunProgram(std::string("ZidedodoFirstCall.exe ") + call); }

// Uses a new process for each case, since this one has already called the library. The child
// inherits the setting through its environment. The third case chooses call 2, so the first call
// still answers 0.
TEST_F(Faults, TheFirstCallOfAProcessCanFail) {
  const struct { const char* call; const char* faults; int code; } cases[] = {
      {"CreateDbHandler", "_CreateDbHandler@4:1:10054", 10054},
      {"CreateDbHandler", "CreateDbHandler:1:10016", 10016},
      {"CreateDbHandler", "_CreateDbHandler@4:2:10054", 0},
      {"FreeDbHandler", "_FreeDbHandler@4:1:10057", 10057},
      {"FreePtr", "FreePtr:1:10050", 10050},
      {"FreePtr", "", 0},
  };
  for (const auto& c : cases) {
    SetEnvironmentVariableA("ZIDEDODO_FAULTS", c.faults);
    EXPECT_EQ(c.code, FirstCallOfAProcess(c.call)) << c.call << " with " << c.faults;
  }
}

TEST_F(Faults, MalformedEntriesAreIgnored) {
  // The entries lack a call and code, have a call that is not a number, choose call 0, lack a
  // name, and give 0 as the code.
  SetEnvironmentVariableA("ZIDEDODO_FAULTS", "GetCount;GetCount:x:1;GetCount:0:10011;:1:10011;GetCount:1:0");
  Session other;
  ASSERT_EQ(0, other.Login());
  ASSERT_EQ(0, other.Open(kShop, "SHOP"));
  int count = -1;
  EXPECT_EQ(0, api.GetCount(other.handle(), kShop, kItem, &count));
}

}  // namespace
