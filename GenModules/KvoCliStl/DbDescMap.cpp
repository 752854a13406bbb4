/*
 * Copies, looks up and edits the stored descriptions, and passes transaction and server parameter
 * requests to the client library. Lookups by name upper-case it and end in Find, whose null
 * GetDesc turns into error 2000; lookups by position walk the map. Clearing or removing
 * descriptions leaves dicts_ alone, because descriptions hold plain pointers into it; assignment,
 * which does replace the dictionaries, relinks the copied descriptions first. Client calls run on
 * handle_, so it has to be set beforehand, and a nonzero code is raised as DbDescError unless the
 * caller asked for leniency.
 */
#include "DbDescMap.h"

#include <iterator>

#include "DbDescClient.h"
#include "DbDescError.h"
#include "KvoUtilsText.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/DbDescMap";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

}  // namespace

DbDescMap::DbDescMap() : handle_(10014) {}

// Starts with empty maps and leaves the work to the assignment, which also replaces the handle set
// here.
DbDescMap::DbDescMap(const DbDescMap& other) : handle_(10014) { *this = other; }

DbDescMap& DbDescMap::operator=(const DbDescMap& other) {
  if (this == &other) return *this;
  // Both maps are copied into locals first, so an exception while copying leaves this map as it
  // was.
  KvMap<std::string, DbStruct> dicts(other.dicts_);
  KvMap<std::string, DbDesc> descs(other.descs_);
  // A description that read the other map's dictionary of its name reads
  // the copy of it; one with a dictionary of its own keeps sharing that.
  for (auto& entry : descs) {
    auto theirs = other.dicts_.find(entry.first);
    if (theirs != other.dicts_.end() && entry.second.GetDict() == &theirs->second) {
      entry.second.SetDict(&dicts.find(entry.first)->second);
    }
  }
  // The old descriptions go before the dictionaries they may point to. The swap relies on elements
  // keeping their addresses, since the new descriptions already point into the local dicts.
  descs_.clear();
  dicts_.swap(dicts);
  descs_.swap(descs);
  openFailures_ = other.openFailures_;
  handle_ = other.handle_;
  return *this;
}

DbDescMap::~DbDescMap() = default;

// Dictionaries stay: copies that callers took still read them.
void DbDescMap::Clear() {
  descs_.clear();
  openFailures_.clear();
}

bool DbDescMap::Add(const DbDesc& desc) {
  // The key is taken as the description gives it, so it must already be upper-case for Find to
  // match it.
  const std::string name = desc.GetDbName();
  auto it = descs_.find(name);
  if (it == descs_.end()) {
    descs_.Add(name, desc);
  } else {
    it->second = desc;
  }
  // A tablespace that is now stored must not go on reporting an earlier open failure.
  openFailures_.erase(name);
  return true;
}

bool DbDescMap::Remove(const std::string& name) {
  return descs_.erase(KvoUtils::ToUpper(name)) != 0;
}

// ---- lookup ----------------------------------------------------------------

const DbDesc* DbDescMap::Find(const std::string& upperName) const {
  auto it = descs_.find(upperName);
  return it == descs_.end() ? nullptr : &it->second;
}

DbDesc& DbDescMap::GetDesc(const std::string& name) {
  return const_cast<DbDesc&>(static_cast<const DbDescMap&>(*this).GetDesc(name));
}

const DbDesc& DbDescMap::GetDesc(const std::string& name) const {
  const DbDesc* desc = Find(KvoUtils::ToUpper(name));
  if (desc == nullptr) throw DbDescError(2000, Here(__LINE__), StrVector() << name);
  return *desc;
}

DbDesc DbDescMap::GetDescCopy(const std::string& name) const { return GetDesc(name); }

DbDesc& DbDescMap::GetDescAt(DbDesc& out, int index) const {
  // With three descriptions, index 2 gives the last and index 3 raises; the check keeps
  // std::advance from running past the end.
  if (index < 0 || index >= GetCount()) throw DbDescError(2000, Here(__LINE__), StrVector());
  auto it = descs_.begin();
  std::advance(it, index);
  out = it->second;
  return out;
}

DbDesc* DbDescMap::GetDescPtrAt(int index) {
  if (index < 0 || index >= GetCount()) throw DbDescError(2000, Here(__LINE__), StrVector());
  auto it = descs_.begin();
  std::advance(it, index);
  return &it->second;
}

bool DbDescMap::HasTablespace(const std::string& name) const {
  return Find(KvoUtils::ToUpper(name)) != nullptr;
}

// ---- options on every open tablespace ---------------------------------------

void DbDescMap::AddOptionAll(int option) {
  for (auto& entry : descs_) entry.second.AddOptionAll(option);
}

void DbDescMap::RemoveOptionAll(int option) {
  for (auto& entry : descs_) entry.second.RemoveOptionAll(option);
}

void DbDescMap::AddOptionsAll(const KvSet& options) {
  for (auto& entry : descs_) entry.second.AddOptionsAll(options);
}

void DbDescMap::RemoveOptionsAll(const KvSet& options) {
  for (auto& entry : descs_) entry.second.RemoveOptionsAll(options);
}

void DbDescMap::SetOptionsAll(const KvSet& options) {
  for (auto& entry : descs_) entry.second.SetOptionsAll(options);
}

// ---- transactions and server state -----------------------------------------

bool DbDescMap::BeginTransaction(const std::string& name, bool strict) {
  const int rc = Need<Fn::BeginTransaction>(kModule, __LINE__)(handle_, name.c_str(), 0, 0);
  if (rc == 0) return true;
  // Only 10023 can be answered with false; other nonzero codes raise even when not strict.
  if (rc == 10023 && !strict) return false;
  throw DbDescError(rc, Here(__LINE__), StrVector());
}

int DbDescMap::EndTransaction(bool commit) {
  const int rc = Need<Fn::EndTransaction>(kModule, __LINE__)(handle_, commit ? 1 : 0);
  if (rc != 0) throw DbDescError(rc, Here(__LINE__), StrVector());
  return 0;
}

void DbDescMap::GetServerParam(const char* name, std::string& value) {
  KvoClient::GetServerParamFn get = Need<Fn::GetServerParam>(kModule, __LINE__);
  // Checked before the request, so that no block is received from the client without a function to
  // release it.
  Need<Fn::FreePtr>(kModule, __LINE__);
  ClientBlock text(kModule);
  const int rc = get(handle_, name, &text.data);
  if (rc != 0) throw DbDescError(rc, Here(__LINE__), StrVector());
  // A null result becomes an empty string. The text is copied out before the block is freed.
  value = text.data != nullptr ? text.data : "";
  text.Free(__LINE__);
}

int DbDescMap::SetServerParam(const char* name, int value) {
  const int rc = Need<Fn::SetServerParam>(kModule, __LINE__)(handle_, name, value);
  if (rc != 0) throw DbDescError(rc, Here(__LINE__), StrVector() << name);
  return 0;
}
