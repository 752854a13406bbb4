// Server bookmarks and cursors of a DbDesc. Creating and dropping answer the
// client library's result code and throw only for a missing function or an
// unknown name.

#include <vector>

#include "DbDesc.h"
#include "DbDescClient.h"
#include "DbDescError.h"

namespace {

// Creates, drops and moves bookmarks and cursors that live on the server and are named by an id.
// Names are resolved to a record index first, and the server is given that index plus 10000. The
// create, drop and BookmarkOperation calls leave the result code to the caller, whereas CursorMove
// interprets it and puts the record it receives into the current list.
const char* const kModule = "GenModules/KvoCliStl/DbDesc";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

}  // namespace

int DbDesc::BookmarkCreate(SrvHandle& bookmark, const std::string& table) {
  // Set before the lookups that may throw, so that no stale id survives a failure there.
  bookmark.id = -1;
  const int index = RecordIndex(table, __LINE__);
  KvoClient::BookmarkCreateFn create = Need<Fn::BookmarkCreate>(kModule, __LINE__);
  return create(handle_, GetDbNumber(), index + 10000, &bookmark);
}

int DbDesc::BookmarkDrop(int id) { return Need<Fn::BookmarkDrop>(kModule, __LINE__)(handle_, id); }

int DbDesc::BookmarkOperation(int id, int op) {
  return Need<Fn::BookmarkOperation>(kModule, __LINE__)(handle_, id, op);
}

int DbDesc::CursorCreate(int& id, const std::string& table, const std::string& key) {
  id = -1;
  const int index = RecordIndex(table, __LINE__);
  // An empty key gives -1, which is passed on as it is; an unknown key name throws 2003.
  const int keyId = KeyFieldId(table, key, __LINE__);
  KvoClient::CursorCreateFn create = Need<Fn::CursorCreate>(kModule, __LINE__);
  return create(handle_, GetDbNumber(), index + 10000, keyId, &id);
}

int DbDesc::CursorDrop(int id) { return Need<Fn::CursorDrop>(kModule, __LINE__)(handle_, id); }

bool DbDesc::CursorMove(int id, const std::string& table, int op) {
  KvoClient::CursorOperationFn operation = Need<Fn::CursorOperation>(kModule, __LINE__);
  const int index = RecordIndex(table, __LINE__);
  const int recLen = RecordLength(index);
  // The library works on a copy, so the record buffer keeps its contents when the call fails.
  std::vector<char> image(RecordBuffer(index), RecordBuffer(index) + recLen);
  const int rc = operation(handle_, id, op, recLen, image.data());
  if (rc == 10002) {
    // A miss empties buffer and list for operations 0 and 3; after other operations both stay as
    // they were.
    if (op == 0 || op == 3) {
      ZeroRecord(index);
      ClearList(index);
    }
    return false;
  }
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  SetList(index, image.data(), recLen);
  return true;
}
