/*
 * Builds a throwaway store on disk, removes it again and wraps the library calls that tests make.
 * TestStore fills the service through the zd functions, without a connection, while Session and
 * TakeBlock go through ClientApi. The constructor keeps a fixed order: root, environment variable,
 * server folder, service, SYSDB, first user.
 */
#include "TestStore.h"

#include "Provisioning.h"
#include "StorePaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace zdtest {

const char kSysdbScript[] =
    "CREATE TABLE TABLESPACE(name CHAR(32) UNIQUE, dbid INTEGER UNIQUE, vermajor INTEGER, verminor INTEGER,"
    " versub INTEGER, verbuild INTEGER);"
    "CREATE TABLE dbuser(NAME CHAR(32) UNIQUE, PSW CHAR(32), enabled CHAR(1), userid INTEGER UNIQUE);";

namespace {

// Works depth first, because RemoveDirectoryW takes only an empty folder.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // The search also yields the folder itself and its parent; following them would recurse
      // without end or leave the tree.
      if (name == L"." || name == L"..") continue;
      std::wstring path = dir + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileW(path.c_str());
    } while (FindNextFileW(h, &data));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace

TestStore::TestStore() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int serial = 0;
  // The process id keeps parallel runs apart, the serial separates stores made within one tick,
  // and the temp path already ends with a backslash.
  root_ = std::wstring(temp) + L"zdtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++serial);
  CreateDirectoryW(root_.c_str(), nullptr);
  // Holds for the whole process and the programs it starts; a later store replaces it.
  SetEnvironmentVariableW(L"ZIDEDODO_ROOT", root_.c_str());
  serverDir_ = root_ + L"\\srv";
  CreateDirectoryW(serverDir_.c_str(), nullptr);
  std::string why;
  // EXPECT, since a gtest ASSERT returns from its function and cannot stand in a constructor.
  EXPECT_EQ(0, zd::CreateServiceFolder(serverDir_, "SVC", serviceDir_, why)) << why;
  AddTablespace("SYSDB", kSysdbScript);
  AddUser("alice", "secret", 1, true);
}

TestStore::~TestStore() { RemoveTree(root_); }

void TestStore::AddTablespace(const std::string& name, const std::string& sql) {
  std::string why;
  ASSERT_EQ(0, zd::CreateTablespaceFromScript(serviceDir_, name, sql, why)) << why;
}

void TestStore::AddUser(const std::string& name, const std::string& password, int id, bool enabled) {
  std::string why;
  ASSERT_EQ(0, zd::AddUser(serviceDir_, name, password, id, enabled, why)) << why;
}

void TestStore::SetCounter(const std::string& name, long long next) {
  std::string why;
  ASSERT_EQ(0, zd::SetCounter(serviceDir_, name, next, why)) << why;
}

void TestStore::StoreDataBlob(int file, int mode, int id, const std::string& data) {
  std::string why;
  ASSERT_EQ(0, zd::StoreDataBlob(serviceDir_, file, mode, id, data, why)) << why;
}

std::wstring TestStore::TablespacePath(const std::string& name) const { return zd::TablespaceFile(serviceDir_, name); }

std::string TestStore::AddFile(const std::string& name, const std::string& bytes) const {
  const std::string path = zd::ToUtf8(root_) + "\\" + name;
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Closing first flushes the buffer, so that good() also covers the last bytes.
  out.close();
  EXPECT_TRUE(out.good()) << path;
  return path;
}

Session::Session() { ClientApi::Get().CreateDbHandler(&handle_); }
Session::~Session() { Free(); }

// 10014 marks a session without a handle, so the destructor may follow an explicit Free without
// freeing twice.
void Session::Free() {
  if (handle_ != 10014) ClientApi::Get().FreeDbHandler(handle_);
  handle_ = 10014;
}

int Session::Login(const std::string& user, const std::string& password) {
  std::string block = LoginBlock(user, password);
  return ClientApi::Get().InitUserEx(handle_, block.data());
}

int Session::Open(int number, const char* name) { return ClientApi::Get().OpenDbExA(handle_, number, name, 0); }

int RunProgram(std::string command, std::string* errors) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  HANDLE errRead = nullptr, errWrite = nullptr;
  if (errors) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!CreatePipe(&errRead, &errWrite, &sa, 0)) return -1;
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = errWrite;
  }
  PROCESS_INFORMATION pi{};
  bool started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, errors != nullptr, 0, nullptr, nullptr, &si,
                                &pi) != 0;
  if (errors) {
    // A started child has its own copy of the write end. Were this one left open, ReadFile would
    // never see the end of the pipe and the loop below would hang.
    CloseHandle(errWrite);
    errors->clear();
    char buffer[512];
    DWORD got = 0;
    while (started && ReadFile(errRead, buffer, sizeof buffer, &got, nullptr) && got > 0) errors->append(buffer, got);
    CloseHandle(errRead);
  }
  if (!started) return -1;
  // The pipe is drained before this wait, as a child that fills it would block and not exit. The
  // wait ends after 60 seconds at the latest.
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return static_cast<int>(code);
}

std::string TakeBlock(char* block, int length) {
  // The explicit length keeps NUL bytes; the copy has to be made before FreePtr.
  std::string out(block, static_cast<size_t>(length));
  EXPECT_EQ(0, ClientApi::Get().FreePtr(block));
  return out;
}

// The caller keeps offset + 4 within the image. Put32(image, 8, 1) sets bytes 8 to 11 to 01 00 00
// 00.
void Put32(std::string& image, int offset, int32_t value) { std::memcpy(&image[offset], &value, 4); }
int32_t Get32(const std::string& image, int offset) {
  int32_t v;
  std::memcpy(&v, &image[offset], 4);
  return v;
}

std::string ReadFileBytes(const std::wstring& path) {
  std::string out;
  zd::ReadWholeFile(path, out);
  return out;
}

}  // namespace zdtest
