#include "TestStore.h"

#include "StorePaths.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zdtest;

namespace {

// Runs the provisioning program on the test's root; answers its exit code.
int Provision(const TestStore& store, const std::string& args) {
  std::string command = "zidedodo-provision.exe --root \"" + zd::ToUtf8(store.Root()) + "\" " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<int>(code);
}

std::string WriteFile(const TestStore& store, const std::string& name, const std::string& bytes) {
  std::string path = zd::ToUtf8(store.Root()) + "\\" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return "\"" + path + "\"";
}

TEST(Provisioning, SetsUpAServiceThatTheLibraryServes) {
  TestStore store;
  std::string sysdb = WriteFile(store, "sysdb.sql", kSysdbScript);
  std::string shop = WriteFile(store, "shop.sql", "CREATE TABLE Item(code CHAR(11) UNIQUE, qty INTEGER);");
  std::string blob = WriteFile(store, "blob.bin", std::string("te\0xt", 5));
  ASSERT_EQ(0, Provision(store, "service srv NEW"));
  ASSERT_EQ(0, Provision(store, "tablespace srv NEW SYSDB " + sysdb));
  ASSERT_EQ(0, Provision(store, "tablespace srv NEW SHOP " + shop));
  ASSERT_EQ(0, Provision(store, "user srv NEW dave Pass 7"));
  ASSERT_EQ(0, Provision(store, "user srv NEW eve x 8 disabled"));
  ASSERT_EQ(0, Provision(store, "counter srv NEW Item 41"));
  ASSERT_EQ(0, Provision(store, "datablob srv NEW 0 1 12 " + blob));

  const ClientApi& api = ClientApi::Get();
  Session s;
  std::string block = LoginBlock("DAVE", "PASS", "srv", "NEW");
  ASSERT_EQ(0, api.InitUserEx(s.handle(), block.data()));
  Session e;
  block = LoginBlock("EVE", "X", "srv", "NEW");
  EXPECT_EQ(10067, api.InitUserEx(e.handle(), block.data()));
  int v = 0;
  ASSERT_EQ(0, api.GetNextId(s.handle(), "Item", &v));
  EXPECT_EQ(41, v);
  int length = 0;
  char* data = nullptr;
  ASSERT_EQ(0, api.FindData(s.handle(), &length, &data, 5, 12, 0, 1));
  EXPECT_EQ(std::string("te\0xt", 5), TakeBlock(data, length));
  EXPECT_EQ(0, s.Open(5, "SHOP"));
}

TEST(Provisioning, RefusesBadInputWithoutChangingAnything) {
  TestStore store;
  std::string bad = WriteFile(store, "bad.sql", "CREATE TABLE Item(code TEXT);");
  std::string broken = WriteFile(store, "broken.sql", "CREATE TABLE Item(code CHAR(4)); CREATE TABLE (;");
  struct { const char* args; int code; } cases[] = {
      {"", 1},
      {"service srv", 1},
      {"frobnicate srv SVC", 1},
      {"service srv ..\\x", 2},
      {"service a\\b SVC", 2},
      {"tablespace srv NOSVC T x.sql", 2},
      {"tablespace srv SVC \"T;DROP\" x.sql", 2},
      {"user srv SVC zed pw notanumber", 1},
      {"counter srv SVC C -5", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, Provision(store, c.args)) << c.args;
  EXPECT_EQ(2, Provision(store, "tablespace srv SVC BAD " + bad));
  EXPECT_EQ(2, Provision(store, "tablespace srv SVC BROKEN " + broken));
  // A failed script leaves no tablespace behind.
  EXPECT_FALSE(zd::FileExists(store.TablespacePath("BROKEN")));
  EXPECT_FALSE(zd::FileExists(store.TablespacePath("BAD")));
}

}  // namespace
