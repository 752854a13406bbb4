// A description filled from the dictionary that the stand-in client library
// derives from an SQL schema, fetched through the global function table.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "ClientCall.h"
#include "DbDesc.h"

namespace {

const char kSysdb[] =
    "CREATE TABLE TABLESPACE(name CHAR(32) UNIQUE, dbid INTEGER UNIQUE, vermajor INTEGER,"
    " verminor INTEGER, versub INTEGER, verbuild INTEGER);\n"
    "CREATE TABLE dbuser(NAME CHAR(32) UNIQUE, PSW CHAR(32), enabled CHAR(1),"
    " userid INTEGER UNIQUE);\n";

const char kShop[] =
    "CREATE TABLE Maker(id INTEGER PRIMARY KEY, name CHAR(21) NOT NULL, country CHAR(3));\n"
    "CREATE TABLE Model(id LONG UNIQUE, maker LONG, name CHAR(31), flag UNSIGNED CHAR(1),"
    " year SMALLINT, capacity DOUBLE);\n"
    "CREATE INDEX ModelByMaker ON Model(maker, name);\n"
    "CREATE TABLE Part(code CHAR(9) UNIQUE, model LONG, price REAL);\n";

KvoExceptLocation Here(int line) { return KvoExceptLocation("DbDescFromSqlTest", "NULL", line); }

std::string ProgramDir() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of('\\'));
}

void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = dir + "\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  RemoveDirectoryA(dir.c_str());
}

// A store of its own: server "srv", service "SVC" with SYSDB, the
// tablespace SHOP and the user ALICE, made by the provisioning program.
class SqlStore : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    root_ = std::string(temp) + "velmora-dict-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount());
    ASSERT_TRUE(CreateDirectoryA(root_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root_ + "\\srv").c_str(), nullptr));
    ASSERT_EQ(0, Provision("service srv SVC"));
    ASSERT_EQ(0, Provision("tablespace srv SVC SYSDB \"" + Script("sysdb.sql", kSysdb) + "\""));
    ASSERT_EQ(0, Provision("tablespace srv SVC SHOP \"" + Script("shop.sql", kShop) + "\""));
    ASSERT_EQ(0, Provision("user srv SVC alice secret 1"));
    SetEnvironmentVariableA("ZIDEDODO_ROOT", root_.c_str());
  }

  void TearDown() override {
    if (handle_ != 10014) KvoClient::Call<KvoClient::Fn::FreeDbHandler>(Here(__LINE__), handle_);
    SetEnvironmentVariableA("ZIDEDODO_ROOT", nullptr);
    if (!root_.empty()) RemoveTree(root_);
  }

  std::string Script(const char* name, const char* sql) {
    const std::string path = root_ + "\\" + name;
    std::ofstream(path, std::ios::binary) << sql;
    return path;
  }

  int Provision(const std::string& args) {
    std::string command = "\"" + ProgramDir() + "\\zidedodo-provision.exe\" --root \"" + root_ +
                          "\" " + args;
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
      return -1;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
  }

  // Logs ALICE in and opens SHOP as database 3.
  void Open() {
    using KvoClient::Fn;
    ASSERT_EQ(0, KvoClient::Call<Fn::CreateDbHandler>(Here(__LINE__), &handle_));
    std::string login(251, '\0');
    const std::int32_t head[] = {251, 4};
    std::memcpy(&login[0], head, sizeof head);
    std::memcpy(&login[8], "ALICE", 5);
    std::memcpy(&login[72], "srv", 3);
    std::memcpy(&login[104], "SVC", 3);
    std::memcpy(&login[211], "SECRET", 6);
    ASSERT_EQ(0, KvoClient::Call<Fn::InitUserEx>(Here(__LINE__), handle_,
                                                 reinterpret_cast<LoginBlock*>(&login[0])));
    ASSERT_EQ(0, KvoClient::Call<Fn::OpenDbExA>(Here(__LINE__), handle_, 3, "shop", 0));
  }

  std::string root_;
  int handle_ = 10014;
};

TEST_F(SqlStore, DescriptionOfADictionaryDerivedFromSql) {
  ASSERT_NO_FATAL_FAILURE(Open());
  char* image = nullptr;
  int length = 0;
  ASSERT_EQ(0, KvoClient::Call<KvoClient::Fn::GetDbDescription>(Here(__LINE__), handle_, 3,
                                                                 &image, &length));
  DbDesc desc;
  const int loaded = desc.InitFromImage(image, length, "shop", 3, nullptr);
  EXPECT_EQ(0, KvoClient::Call<KvoClient::Fn::FreePtr>(Here(__LINE__), image));
  ASSERT_EQ(0, loaded);

  EXPECT_STREQ("SHOP", desc.GetDbName());
  EXPECT_EQ(3, desc.GetDbNumber());
  EXPECT_EQ(StrVector() << "MAKER" << "MODEL" << "PART", desc.GetRecordNames());
  EXPECT_EQ(10002, desc.GetRecordId("part"));
  EXPECT_EQ(1004, desc.GetFieldId("model", "year"));
  EXPECT_EQ(21 + 3 + 4, desc.GetRecLen("maker"));
  EXPECT_EQ(20, desc.GetFieldLen("maker", "name", true));
  EXPECT_EQ(0, desc.GetUniqueKeyId("maker"));
  EXPECT_TRUE(desc.IsUniqueKey("part", "code"));
  EXPECT_FALSE(desc.IsUniqueKey("model", "name"));
  EXPECT_EQ("MODELBYMAKER", desc.FindCompoundKey("model", StrVector() << "name" << "maker"));

  const struct {
    const char* field;
    const char* text;
    const char* readBack;
  } values[] = {
      {"id", "-7", "-7"},       {"name", "Astra", "Astra"}, {"flag", "0x41", "A"},
      {"year", "1999", "1999"}, {"capacity", "1.6", "1.6"},
  };
  for (const auto& v : values) {
    EXPECT_TRUE(desc.SetFieldStr(v.text, "model", v.field)) << v.field;
    EXPECT_EQ(v.readBack, desc.GetFieldStr("model", v.field)) << v.field;
  }
}

}  // namespace
