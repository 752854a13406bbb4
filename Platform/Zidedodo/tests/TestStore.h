#pragma once

// A store of its own for each test: a temporary root with the server "srv",
// the service "SVC" (SYSDB with TABLESPACE and dbuser) and the user
// ALICE / secret; sessions log in through the loaded library.
#include "ClientApi.h"
#include "LoginRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zdtest {

extern const char kSysdbScript[];

class TestStore {
 public:
  TestStore();
  ~TestStore();
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;

  void AddTablespace(const std::string& name, const std::string& sql);
  void AddUser(const std::string& name, const std::string& password, int id, bool enabled);
  void SetCounter(const std::string& name, long long next);
  void StoreDataBlob(int file, int mode, int id, const std::string& data);
  std::wstring TablespacePath(const std::string& name) const;
  // Writes a file of the given bytes into the root; its path (UTF-8).
  std::string AddFile(const std::string& name, const std::string& bytes) const;
  const std::wstring& ServiceDir() const { return serviceDir_; }
  const std::wstring& Root() const { return root_; }

 private:
  std::wstring root_, serverDir_, serviceDir_;
};


// One connection handle, freed at the end.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  int Login(const std::string& user = "ALICE", const std::string& password = "SECRET");
  int Open(int number, const char* name);
  int handle() const { return handle_; }
  // Frees the handle now, as a program that ends normally does.
  void Free();

 private:
  int handle_ = 10014;
};

// Runs a command line (a program of the test's directory and its
// arguments) and answers the exit code, -1 when it cannot be started; what
// the program writes on standard error goes to `errors` when one is given.
int RunProgram(std::string command, std::string* errors = nullptr);

// Copies a block of the library and releases it.
std::string TakeBlock(char* block, int length);

// Little-endian helpers for record images.
void Put32(std::string& image, int offset, int32_t value);
int32_t Get32(const std::string& image, int offset);
std::string ReadFileBytes(const std::wstring& path);

}  // namespace zdtest
