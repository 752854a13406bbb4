/*
 * Builds a throwaway store on disk for a test and opens logged-in connections to it. The store
 * makes a fresh directory under the temp path, publishes it in ZIDEDODO_ROOT and fills it by
 * running a provisioning program, which gets its input as arguments or as files written into that
 * directory. A session creates a handle through the loaded client library, logs in, and turns the
 * dictionary image of a tablespace into a DbDesc. The store has to exist before a session is
 * created, and should outlive it, because its destructor deletes the directory.
 */
#include "StandInStore.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "ClientFunctions.h"
#include "FunctionLoader.h"

const char kSqlInfoTables[] =
    "CREATE TABLE tables(id INTEGER, tableid INTEGER, tabname CHAR(33));\n"
    "CREATE INDEX tables_id ON tables(id);\n"
    "CREATE TABLE fields(tableid INTEGER, fldname CHAR(33), sqltype INTEGER,"
    " length SMALLINT, precision SMALLINT);\n"
    "CREATE INDEX fields_tableid ON fields(tableid);\n";

namespace {

const char kSysdbScript[] =
    "CREATE TABLE TABLESPACE(name CHAR(32) UNIQUE, dbid INTEGER UNIQUE, vermajor INTEGER,"
    " verminor INTEGER, versub INTEGER, verbuild INTEGER);\n"
    "CREATE TABLE dbuser(NAME CHAR(32) UNIQUE, PSW CHAR(32), enabled CHAR(1),"
    " userid INTEGER UNIQUE);\n";

// Keeps the trailing backslash, so a file name can be appended directly: "C:\t\a.exe" gives
// "C:\t\". With no backslash, rfind returns npos, npos + 1 wraps to 0 and the result is empty.
std::string ProgramDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.rfind('\\') + 1);
}

// Deletes depth first, since RemoveDirectoryA fails on a directory that still has entries. Results
// are ignored, so a file still held open stays behind without failing the test.
void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      // The continue goes on to the FindNextFileA condition. Without this skip the recursion would
      // enter the same directory again and then its parent.
      if (name == "." || name == "..") continue;
      const std::string path = dir + "\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find, &data));
    // The search handle is closed first because an open one keeps the directory in use.
    FindClose(find);
  }
  RemoveDirectoryA(dir.c_str());
}

using KvoClient::Fn;

const FunctionLoader& Client() { return FunctionLoader::Global(); }

// The 251-byte login record with the texts the stand-in reads.
std::string LoginRecord(const std::string& user, const std::string& password) {
  std::string block(251, '\0');
  const int size = 251, version = 4;
  std::memcpy(&block[0], &size, 4);
  std::memcpy(&block[4], &version, 4);
  auto text = [&](int offset, const std::string& value) {
    // At most 31 bytes are copied. The slots at 8, 40, 72 and 104 are 32 bytes apart, so the zero
    // fill leaves a terminator after even the longest text.
    std::memcpy(&block[offset], value.data(), value.size() < 31 ? value.size() : 31);
  };
  text(8, user);
  text(40, "HOST");
  text(72, "srv");
  text(104, "SVC");
  text(211, password);
  return block;
}

}  // namespace

StandInStore::StandInStore(const std::string& sysdbExtra) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // Tells apart stores made by one process within the same clock tick.
  static int serial = 0;
  root_ = std::string(temp) + "kvorec-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(GetTickCount()) + "-" + std::to_string(++serial);
  CreateDirectoryA(root_.c_str(), nullptr);
  CreateDirectoryA((root_ + "\\srv").c_str(), nullptr);
  SetEnvironmentVariableA("ZIDEDODO_ROOT", root_.c_str());
  Provision({"service", "srv", "SVC"});
  // SYSDB comes before the users, whose rows go into the dbuser table that this script creates.
  AddTablespace("SYSDB", kSysdbScript + sysdbExtra);
  Provision({"user", "srv", "SVC", "alice", "secret", "1"});
  Provision({"user", "srv", "SVC", "bob", "secret", "2"});
}

StandInStore::~StandInStore() { RemoveTree(root_); }

void StandInStore::AddTablespace(const std::string& name, const std::string& sql) {
  const std::string script = root_ + "\\" + name + ".sql";
  FILE* file = std::fopen(script.c_str(), "wb");
  // A failed ASSERT returns from this method alone: nothing is provisioned, but the calling test
  // runs on.
  ASSERT_NE(nullptr, file);
  std::fwrite(sql.data(), 1, sql.size(), file);
  std::fclose(file);
  Provision({"tablespace", "srv", "SVC", name, script});
}

void StandInStore::AddDataBlob(int file, int mode, int id, const std::string& bytes) {
  const std::string path = root_ + "\\blob-" + std::to_string(file) + "-" +
                           std::to_string(mode) + "-" + std::to_string(id) + ".bin";
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  Provision({"datablob", "srv", "SVC", std::to_string(file), std::to_string(mode),
             std::to_string(id), path});
}

void StandInStore::AddUser(const std::string& name, const std::string& password, int userId,
                           bool enabled) {
  // The flag is passed by presence: an enabled user gets no extra argument.
  std::vector<std::string> args = {"user", "srv", "SVC", name, password, std::to_string(userId)};
  if (!enabled) args.push_back("disabled");
  Provision(args);
}

void StandInStore::SetCounter(const std::string& name, int next) {
  Provision({"counter", "srv", "SVC", name, std::to_string(next)});
}

std::string StandInStore::TablespaceFile(const std::string& name) const {
  return root_ + "\\srv\\SVC\\" + name + ".sqlite";
}

// Runs the provisioning program and waits for it to end, so its result is in place when the caller
// continues. A nonzero exit code is reported with the full command line.
void StandInStore::Provision(const std::vector<std::string>& args) {
  std::string command =
      "\"" + ProgramDirectory() + "zidedodo-provision.exe\" --root \"" + root_ + "\"";
  for (const std::string& arg : args) command += " \"" + arg + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessA takes a non-const buffer, so the command is copied into a vector with its own
  // terminator.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process))
      << command;
  WaitForSingleObject(process.hProcess, INFINITE);
  // Starts as a failure, so the check below also fails if the exit code can't be read. The handles
  // are closed before that check because ASSERT_EQ returns at once.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(0u, exitCode) << command;
}

StandInSession::StandInSession(const std::string& user, const std::string& password) {
  // EXPECT is used because the ASSERT macros return from the function, which gtest doesn't support
  // in constructors.
  EXPECT_EQ(0, Client().Get<Fn::CreateDbHandler>()(&handle_));
  std::string login = LoginRecord(user, password);
  EXPECT_EQ(0, Client().Get<Fn::InitUserEx>()(handle_, reinterpret_cast<LoginBlock*>(&login[0])));
}

StandInSession::~StandInSession() { Client().Get<Fn::FreeDbHandler>()(handle_); }

DbDesc StandInSession::Open(const std::string& tablespace, int number, DbDesc* catalog) {
  DbDesc desc;
  EXPECT_EQ(0, Client().Get<Fn::OpenDbExA>()(handle_, number, tablespace.c_str(), 0));
  char* image = nullptr;
  int length = 0;
  EXPECT_EQ(0, Client().Get<Fn::GetDbDescription>()(handle_, number, &image, &length));
  if (image != nullptr) {
    desc.InitFromImage(image, length, tablespace, number, catalog);
    // The image was allocated by the library and goes back through its own FreePtr, once the
    // description has been filled from it.
    Client().Get<Fn::FreePtr>()(image);
  }
  // Set even when no image came, so after a failed open the caller gets an unfilled description
  // and a recorded test failure.
  desc.SetHandle(handle_);
  return desc;
}

FaultSetting::FaultSetting(const char* faults) {
  SetEnvironmentVariableA("ZIDEDODO_FAULTS", faults);
}

// A null value removes the variable; an earlier setting isn't restored.
FaultSetting::~FaultSetting() { SetEnvironmentVariableA("ZIDEDODO_FAULTS", nullptr); }
