#include "Library.h"

#include "ReadLease.h"
#include "ResultCodes.h"

#include <cstdlib>
#include <cstring>

namespace zd {

Library& Library::Instance() {
  static Library library;
  return library;
}

int Library::Create(int& handle) {
  ReadLease::Enable(lock_);
  int h = next_++;
  if (h == kNoSuchUser) h = next_++;  // 10014 means "no handle" to every caller
  connections_[h] = std::make_unique<Connection>(h);
  handle = h;
  return kOk;
}

Connection* Library::Find(int handle) {
  auto at = connections_.find(handle);
  return at == connections_.end() ? nullptr : at->second.get();
}

bool Library::Destroy(int handle) { return connections_.erase(handle) > 0; }

char* Library::NewBlock(const std::string& bytes) {
  char* block = static_cast<char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!block) return nullptr;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  else block[0] = 0;
  blocks_.insert(block);
  return block;
}

char* Library::NewText(const std::string& text) { return NewBlock(std::string(text.c_str(), text.size() + 1)); }

bool Library::FreeBlock(void* block) {
  auto at = blocks_.find(block);
  if (at == blocks_.end()) return false;
  blocks_.erase(at);
  std::free(block);
  return true;
}

}  // namespace zd
