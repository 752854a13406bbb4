// Writes, locks, transactions, counters, counts and server parameters of a
// DbDesc: what changes the server's data or asks it for shared state.

#include <cstring>
#include <vector>

#include "DbDesc.h"
#include "DbDescClient.h"
#include "DbDescError.h"
#include "KvoUtilsText.h"

namespace {

const char* const kModule = "GenModules/KvoCliStl/DbDesc";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

}  // namespace

// ---- Records --------------------------------------------------------------

void DbDesc::NewRec(const std::string& table) {
  const int index = RecordIndex(table, __LINE__);
  // Comes before the buffer is copied, so that whatever the flush changes in the buffer is also in
  // the image sent to the server.
  FlushBlobs(table);
  // The call works on a copy, so a refused insert does not touch the record buffer. The buffer is
  // replaced through SetRecord after the call has succeeded.
  std::vector<char> image(RecordBuffer(index), RecordBuffer(index) + RecordLength(index));
  KvoClient::NewRecFn newRec = Need<Fn::NewRec>(kModule, __LINE__);
  // The client gets the address of this pointer and may point it elsewhere. The result is
  // therefore read through imagePtr, not from the vector, which has to live until SetRecord is
  // done.
  char* imagePtr = image.data();
  // The client takes record ids, not indexes: index 2 is sent as 10002.
  const int rc = newRec(handle_, GetDbNumber(), index + 10000, RecordLength(index), &imagePtr);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << table);
  }
  SetRecord(imagePtr, table);
}

// ModRec and DelRec: the server finds the record for the record buffer by the
// type's current key, or by its unique key for the call when the type asks
// for that (RecOptUniqueKey); the key that was current is restored after the
// call, whatever its outcome.
bool DbDesc::WriteCurrent(const std::string& table, bool strict, bool remove) {
  const std::string name = KvoUtils::ToUpper(table);
  const KvSet options = states_.Get(name).options;
  // Has to be read before DefineUniqueKey changes the current key; afterwards the name to go back
  // to would be lost.
  const std::string savedKey = GetKeyName(name);
  const bool uniqueForCall = options.Contains(RecOptUniqueKey);
  // Without a unique key to define, the call ends with 10028 before anything is sent to be
  // written.
  if (uniqueForCall && !DefineUniqueKey(name)) {
    throw DbDescError(10028, Here(__LINE__), StrVector() << table);
  }
  int rc = 0;
  try {
    const int index = RecordIndex(table, __LINE__);
    FlushBlobs(name);
    std::vector<char> image(RecordBuffer(index), RecordBuffer(index) + RecordLength(index));
    // Both client functions share one signature, so a single call below serves modify and delete.
    KvoClient::ModRecFn write =
        remove ? Need<Fn::DelRec>(kModule, __LINE__) : Need<Fn::ModRec>(kModule, __LINE__);
    char* imagePtr = image.data();
    rc = write(handle_, GetDbNumber(), index + 10000, RecordLength(index), &imagePtr);
    // After a modify the buffer takes the image the client handed back. After a delete it keeps
    // the deleted record's data.
    if (rc == 0 && !remove) {
      SetRecord(imagePtr, name);
    }
  } catch (...) {
    // The failure that stopped the write is the one to report; the key is
    // put back as far as the server lets it.
    if (uniqueForCall) {
      try {
        DefineKey(name, savedKey);
      } catch (...) {
      }
    }
    throw;
  }
  // Done before rc is judged, so a refused write also leaves the type with its former key. This
  // stands outside the try block: an exception from DefineKey here goes to the caller.
  if (uniqueForCall) {
    DefineKey(name, savedKey);
  }
  if (rc == 0) {
    return true;
  }
  // The caller chooses how to hear of 10002: as a false result, or with strict as an exception.
  // Other codes are thrown in both modes.
  if (rc == 10002 && !strict) {
    return false;
  }
  throw DbDescError(rc, Here(__LINE__), StrVector() << table);
}

bool DbDesc::ModRec(const std::string& table, bool strict) {
  return WriteCurrent(table, strict, false);
}

bool DbDesc::DelRec(const std::string& table, bool strict) {
  return WriteCurrent(table, strict, true);
}

void DbDesc::TruncateFile(const std::string& table) {
  // An empty table name skips the lookup and sends -1 in place of a record id. A named table at
  // index 2 sends 10002.
  const int recordId = table.empty() ? -1 : RecordIndex(table, __LINE__) + 10000;
  KvoClient::TruncateFileFn truncate = Need<Fn::TruncateFile>(kModule, __LINE__);
  const int rc = truncate(handle_, GetDbNumber(), recordId);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
}

// ---- Record-type locks ----------------------------------------------------

bool DbDesc::LockRecord(const std::string& table, int mode, std::string& holder) {
  KvoClient::LockRecordFn lock = Need<Fn::LockRecord>(kModule, __LINE__);
  const int rc = lock(handle_, GetDbNumber(), GetRecordId(table), mode);
  if (rc == 0) {
    return true;
  }
  // The lock call does not say who stands in the way, so a second call asks for the holder. Its
  // result is not used: if WhoMadeLock answers false, the holder text stays as the caller passed
  // it. A failure with another code is thrown from there.
  if (rc == 10005) {
    WhoMadeLock(table, mode, holder);
    return false;
  }
  throw DbDescError(rc, Here(__LINE__), StrVector() << table);
}

bool DbDesc::UnlockRecord(const std::string& table, int mode) {
  KvoClient::UnlockRecordFn unlock = Need<Fn::UnlockRecord>(kModule, __LINE__);
  const int rc = unlock(handle_, GetDbNumber(), GetRecordId(table), mode);
  if (rc == 0) {
    return true;
  }
  // Answered with false instead of an exception, so the caller can tell this case from a failed
  // call.
  if (rc == 10002) {
    return false;
  }
  throw DbDescError(rc, Here(__LINE__), StrVector() << table);
}

bool DbDesc::WhoMadeLock(const std::string& table, int mode, std::string& holder) {
  KvoClient::WhoMadeLockFn who = Need<Fn::WhoMadeLock>(kModule, __LINE__);
  char name[33] = {};  // 32 bytes for the library, one more so the text always ends
  const int rc = who(handle_, GetDbNumber(), GetRecordId(table), mode, name);
  if (rc == 10002) {
    return false;
  }
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << table);
  }
  // Assigned on success alone; with a false result or an exception the caller's text is untouched.
  holder = name;
  return true;
}

void DbDesc::GetLockList(std::vector<RecLockEntry>& entries) {
  KvoClient::GetRecLocksFn getLocks = Need<Fn::GetRecLocks>(kModule, __LINE__);
  // The result is not used. Asking for the release function ahead means that its absence shows
  // before the library has handed out a block that needs it.
  Need<Fn::FreePtr>(kModule, __LINE__);
  int bytes = 0;
  ClientBlock list(kModule);
  const int rc = getLocks(handle_, &bytes, &list.data);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  // The client reports a size in bytes, not a number of entries. A trailing part of an entry is
  // dropped by the division, and a size of zero or less gives no entries, so the block is not
  // read.
  const int count = bytes > 0 ? bytes / static_cast<int>(sizeof(RecLockEntry)) : 0;
  for (int k = 0; k < count; ++k) {
    RecLockEntry entry;
    std::memcpy(entry.bytes, list.data + k * sizeof(RecLockEntry), sizeof entry.bytes);
    // Entries are added behind those already in the vector; a caller who wants just the current
    // locks clears it first.
    entries.push_back(entry);
  }
  // Comes after the loop because the entries are copied out of the library's block, which must not
  // be read once it is released.
  list.Free(__LINE__);
}

// ---- Transactions, counters, counts, server parameters --------------------

bool DbDesc::BeginTransaction(const std::string& name, bool strict) {
  KvoClient::BeginTransactionFn begin = Need<Fn::BeginTransaction>(kModule, __LINE__);
  const int rc = begin(handle_, name.c_str(), 0, 0);
  if (rc == 0) {
    return true;
  }
  // Without strict, 10023 is reported as false and the caller goes on without a transaction begun
  // by this call, so it should not end one on its account.
  if (rc == 10023 && !strict) {
    return false;
  }
  throw DbDescError(rc, Here(__LINE__), StrVector() << name);
}

// One call closes the transaction either way, passing 1 to commit and 0 otherwise. A refusal is
// thrown, so a normal return means the client accepted it.
void DbDesc::EndTransaction(bool commit) {
  KvoClient::EndTransactionFn end = Need<Fn::EndTransaction>(kModule, __LINE__);
  const int rc = end(handle_, commit ? 1 : 0);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
}

// The counter is advanced or read by the client; nothing is kept in this object. A refusal throws
// with the counter's name, so a returned 0 is a value and not a sign of failure.
int DbDesc::GetNextId(const std::string& counter) {
  KvoClient::GetNextIdFn next = Need<Fn::GetNextId>(kModule, __LINE__);
  int value = 0;
  const int rc = next(handle_, counter.c_str(), &value);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << counter);
  }
  return value;
}

int DbDesc::GetCount(const std::string& table) {
  const int index = RecordIndex(table, __LINE__);
  KvoClient::GetCountFn getCount = Need<Fn::GetCount>(kModule, __LINE__);
  int count = 0;
  const int rc = getCount(handle_, GetDbNumber(), index + 10000, &count);
  // Here 10002 means a count of 0, not an error, so callers need no special case for it.
  if (rc == 10002) {
    return 0;
  }
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  return count;
}

void DbDesc::GetServerParam(const char* name, std::string& value) {
  KvoClient::GetServerParamFn getParam = Need<Fn::GetServerParam>(kModule, __LINE__);
  ClientBlock text(kModule);
  const int rc = getParam(handle_, name, &text.data);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  // The text is copied before the block is released, because it lies in the library's memory. A
  // null pointer gives an empty string, which std::string could not be built from directly.
  value = text.data != nullptr ? std::string(text.data) : std::string();
  text.Free(__LINE__);
}

// Takes an integer, although GetServerParam gives the value back as text; a caller that compares
// the two has to convert.
void DbDesc::SetServerParam(const char* name, int value) {
  KvoClient::SetServerParamFn setParam = Need<Fn::SetServerParam>(kModule, __LINE__);
  const int rc = setParam(handle_, name, value);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << name);
  }
}
