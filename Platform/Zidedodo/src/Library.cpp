/*
 * Owns the connections and handed-out blocks of the process, each in a map keyed by the handle or
 * address the caller holds. Erasing a map entry is what frees the object, so an unknown or already
 * released key is simply reported as false or null.
 */
#include "Library.h"

#include "ReadLease.h"
#include "ResultCodes.h"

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

char* Library::NewBlock(std::string&& bytes) {
  // The string object lives on the heap, so its bytes keep their address when the owner moves into
  // the map, even for a short text stored inside the object.
  auto owner = std::make_unique<std::string>(std::move(bytes));
  if (owner->empty()) owner->push_back('\0');  // a block of its own also for no bytes
  char* block = &(*owner)[0];
  blocks_.emplace(block, std::move(owner));
  return block;
}

char* Library::NewText(const std::string& text) { return NewBlock(std::string(text.c_str(), text.size() + 1)); }

bool Library::FreeBlock(void* block) {
  auto at = blocks_.find(block);
  if (at == blocks_.end()) return false;
  blocks_.erase(at);
  return true;
}

}  // namespace zd
