// What a process killed in the middle of a commit over several tablespaces
// leaves in the service folder, and what the next login removes of it.
#include "TestStore.h"

#include "StorePaths.h"
#include "SuperJournals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zdtest;

namespace {

// The super-journals of the service folder, sorted.
std::vector<std::wstring> SuperJournals(const std::wstring& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((dir + L"\\connection.main-mj*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName); while (FindNextFileW(h, &data));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::wstring> Without(std::vector<std::wstring> all, const std::vector<std::wstring>& gone) {
  for (const std::wstring& g : gone) all.erase(std::remove(all.begin(), all.end(), g), all.end());
  return all;
}

// The values of table T of a tablespace, read through a session.
std::vector<int> Values(Session& s, int number) {
  std::vector<int> values;
  char* all = nullptr;
  int length = 0;
  int r = ClientApi::Get().GetAllRec(s.handle(), number, 10000, &length, &all);
  if (r != 0) {
    values.push_back(-r);
    return values;
  }
  std::string block = TakeBlock(all, length);
  for (size_t at = 0; at + 4 <= block.size(); at += 4) values.push_back(Get32(block, static_cast<int>(at)));
  return values;
}

class SuperJournalsOfACrash : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A", "B", "C", "D"}) store.AddTablespace(name, "CREATE TABLE T(v INTEGER); INSERT INTO T VALUES(1);");
  }
  // Runs a stand-in process that is killed at that point of a commit to both tablespaces.
  void Crash(const std::string& point, const std::string& first, const std::string& second) {
    ASSERT_EQ(9, RunProgram("ZidedodoCrash.exe " + point + " " + first + " " + second)) << point;
  }
  TestStore store;
};

TEST_F(SuperJournalsOfACrash, TheNextLoginRemovesTheOnesNoJournalNamesAndKeepsTheData) {
  // Killed after every journal names its super-journal: the journals of A and
  // B are hot and need it to roll back.
  Crash("named", "A", "B");
  const std::vector<std::wstring> needed = SuperJournals(store.ServiceDir());
  ASSERT_EQ(1u, needed.size());
  // Killed after writing the super-journal, before a journal names it: C and
  // D roll back on their own and nothing will ever need it.
  Crash("written", "C", "D");
  const std::vector<std::wstring> orphan = Without(SuperJournals(store.ServiceDir()), needed);
  ASSERT_EQ(1u, orphan.size());

  Session s;
  ASSERT_EQ(0, s.Login());
  EXPECT_EQ(needed, SuperJournals(store.ServiceDir()));
  int number = 5;
  for (const char* name : {"A", "B", "C", "D"}) {
    ASSERT_EQ(0, s.Open(number, name)) << name;
    EXPECT_EQ(std::vector<int>{1}, Values(s, number)) << name << ": the killed commit is rolled back";
    ++number;
  }
  // Rolling back the last journal that named it removed the other one.
  EXPECT_TRUE(SuperJournals(store.ServiceDir()).empty());
}

// Rolling back a hot journal writes: one that cannot be rolled back is a write error.
TEST_F(SuperJournalsOfACrash, AHotJournalThatCannotBeRolledBackIsAWriteError) {
  Crash("named", "A", "B");
  Session s;
  ASSERT_EQ(0, s.Login());
  // The journal of A read-only, the one of B held open by another process.
  const std::wstring readOnly = store.TablespacePath("A") + L"-journal";
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(10006, s.Open(5, "A"));
  ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL));
  HANDLE held = CreateFileW((store.TablespacePath("B") + L"-journal").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  EXPECT_EQ(10006, s.Open(6, "B"));
  CloseHandle(held);
  for (int number : {5, 6}) {
    ASSERT_EQ(0, s.Open(number, number == 5 ? "A" : "B"));
    EXPECT_EQ(std::vector<int>{1}, Values(s, number));
  }
}

TEST(SuperJournals, OneThatACommitHoldsOpenIsKept) {
  TestStore store;
  const std::wstring path = store.ServiceDir() + L"\\connection.main-mj0123459AB";
  // Opened as SQLite opens it while it writes and syncs it.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  zd::RemoveOrphanSuperJournals(store.ServiceDir());
  EXPECT_TRUE(zd::FileExists(path));
  CloseHandle(h);
  zd::RemoveOrphanSuperJournals(store.ServiceDir());
  EXPECT_FALSE(zd::FileExists(path));
}

}  // namespace
