#pragma once

#include "Connection.h"
#include "Faults.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// The library's process-wide state: the connection handles, the blocks it has
// handed out (each released by FreePtr), the fault plan (read when the state
// is made, on the process's first call), and the one lock that serialises
// every call.
namespace zd {

class Library {
 public:
  static Library& Instance();
  Library() { faults_.Reload(); }

  std::mutex& Lock() { return lock_; }
  Faults& FaultPlan() { return faults_; }

  int Create(int& handle);
  // The connection of a handle, or null.
  Connection* Find(int handle);
  bool Destroy(int handle);

  // A new block holding `bytes` (never null, also for no bytes). The form
  // that takes the bytes over hands out their own storage: a large list is
  // not copied once more.
  char* NewBlock(const std::string& bytes) { return NewBlock(std::string(bytes)); }
  char* NewBlock(std::string&& bytes);
  // A NUL-terminated text block.
  char* NewText(const std::string& text);
  bool FreeBlock(void* block);

 private:
  std::mutex lock_;
  Faults faults_;
  std::map<int, std::unique_ptr<Connection>> connections_;
  std::unordered_map<const void*, std::unique_ptr<std::string>> blocks_;  // by the address handed out
  int next_ = 1;
};

}  // namespace zd
