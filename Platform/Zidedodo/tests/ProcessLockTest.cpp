/*
 * Checks a record lock between two processes: a helper program holds the lock while the test's own
 * session tries to take it. Holder starts the program with pipes as its standard streams, and
 * Locked must have returned true before the lock is tested. The lock then goes away in one of two
 * ways, by closing the program's input or by terminating it, and in both cases the session must
 * get it.
 */
#include "ShopFixture.h"

using namespace zdtest;

namespace {

// Runs the lock holder with pipes on its standard streams.
class Holder {
 public:
  Holder() {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE inRead, outWrite;
    CreatePipe(&inRead, &in_, &sa, 0);
    CreatePipe(&out_, &outWrite, &sa, 0);
    // The holder must not inherit this end: with a copy of its own it would never see its input
    // end.
    SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inRead;
    si.hStdOutput = outWrite;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    char command[] = "ZidedodoLockHolder.exe";
    started_ = CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_) != 0;
    // Closed here so that reading out_ fails once the holder has ended, instead of waiting
    // forever.
    CloseHandle(inRead);
    CloseHandle(outWrite);
  }
  ~Holder() {
    // Has to come before the wait, since the holder ends only when its input does.
    Release();
    if (started_) {
      WaitForSingleObject(pi_.hProcess, 10000);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
    CloseHandle(out_);
  }
  // True once the holder says that it holds the lock.
  bool Locked() {
    if (!started_) return false;
    std::string said;
    char c;
    DWORD got;
    while (said.find('\n') == std::string::npos && ReadFile(out_, &c, 1, &got, nullptr) && got == 1) said += c;
    // Compares the first six characters only, because the text still carries its line end.
    if (said.compare(0, 6, "locked") != 0) {
      DWORD code = 0;
      WaitForSingleObject(pi_.hProcess, 10000);
      GetExitCodeProcess(pi_.hProcess, &code);
      ADD_FAILURE() << "the lock holder said '" << said << "' and ended with " << code;
      return false;
    }
    return true;
  }
  // Ends its input: it releases the lock and ends.
  void Release() {
    if (in_) CloseHandle(in_);
    in_ = nullptr;
  }
  void WaitForEnd() { WaitForSingleObject(pi_.hProcess, 10000); }
  void Kill() {
    TerminateProcess(pi_.hProcess, 9);
    WaitForEnd();
  }

 private:
  HANDLE in_ = nullptr, out_ = nullptr;
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

class ProcessLocks : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    store.AddUser("bob", "pw", 2, true);
  }
};

TEST_F(ProcessLocks, ALockOfAnotherProcessIsSeenWithItsHoldersName) {
  Holder holder;
  ASSERT_TRUE(holder.Locked());
  EXPECT_EQ(10005, api.LockRecord(s.handle(), kShop, kItem, 'w'));
  char name[32];
  ASSERT_EQ(0, api.WhoMadeLock(s.handle(), kShop, kItem, 'w', name));
  EXPECT_STREQ("BOB", name);
  holder.Release();
  holder.WaitForEnd();
  EXPECT_EQ(0, api.LockRecord(s.handle(), kShop, kItem, 'w'));
}

TEST_F(ProcessLocks, TheLockOfAProcessThatEndedWithoutReleasingItIsDropped) {
  Holder holder;
  ASSERT_TRUE(holder.Locked());
  holder.Kill();
  // Tried only after Kill has waited for the process to end; until then the lock could still count
  // as held.
  EXPECT_EQ(0, api.LockRecord(s.handle(), kShop, kItem, 'w'));
  char name[32];
  ASSERT_EQ(0, api.WhoMadeLock(s.handle(), kShop, kItem, 'w', name));
  EXPECT_STREQ("ALICE", name);
}

}  // namespace
