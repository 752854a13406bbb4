// Keys, server moves and keyed finds of a DbDesc: the current key of a
// record type on the server, moves to the first, previous, next or last
// record, re-reading the current record, and the finds of the record whose
// key equals the key values in the record buffer.

#include <cstring>
#include <vector>

#include "DbDesc.h"
#include "DbDescClient.h"
#include "DbDescError.h"
#include "KvoUtilsText.h"

namespace {

// Chooses the server's current key for a record type and fetches single records by it. DefineKey
// tells the server the key and remembers it in the record's state, and the ByKey forms call it
// before they move or find. Move and RunKeyedFind switch the record type back to its server list,
// store the fetched record there as a list of one and let ListMove load it into the record buffer.
// The append forms add the record to that list instead and leave the buffer alone. A result of
// 10002 means "no such record" and mostly becomes false.
const char* const kModule = "GenModules/KvoCliStl/DbDesc";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

}  // namespace

// ---- Keys -----------------------------------------------------------------

void DbDesc::DefineKey(const std::string& table, const std::string& key) {
  // Unknown tables and key names throw before the server is asked. An empty key name gives keyId
  // -1, which goes to the server and is remembered as "no key".
  const int index = RecordIndex(table, __LINE__);
  const int keyId = KeyFieldId(table, key, __LINE__);
  // The test needs a real field, so -1 skips it; a field that exists but is no key raises 2009.
  if (keyId != -1 && GetFieldEntry(keyId).keyKind == kDbdNoKey) {
    throw DbDescError(2009, Here(__LINE__), StrVector() << table << key);
  }
  KvoClient::DefineKeyFn defineKey = Need<Fn::DefineKey>(kModule, __LINE__);
  const int rc = defineKey(handle_, GetDbNumber(), index + 10000, keyId);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  // Remembered after the server has accepted the key, so a refused one leaves the previous name in
  // GetKeyName.
  StateAt(index).keyField = keyId;
}

std::string DbDesc::GetKeyName(const std::string& table) const {
  const std::string name = KvoUtils::ToUpper(table);
  // A plain lookup, so that an unknown table raises 2002 here.
  const auto it = states_.find(name);
  if (it == states_.end()) {
    throw DbDescError(2002, Here(__LINE__), StrVector() << table);
  }
  return it->second.keyField == -1 ? std::string() : GetFieldName(it->second.keyField);
}

std::string DbDesc::GetUniqueKeyName(const std::string& table) const {
  const int keyId = GetUniqueKeyId(table);
  return keyId == -1 ? std::string() : GetFieldName(keyId);
}

bool DbDesc::DefineUniqueKey(const std::string& table) {
  const std::string key = GetUniqueKeyName(table);
  // A table without a unique key answers false, and the current key stays as it was.
  if (key.empty()) {
    return false;
  }
  DefineKey(table, key);
  return true;
}

bool DbDesc::IsUniqueKeyField(const std::string& table, const std::string& field) const {
  const int keyId = GetUniqueKeyId(table);
  if (keyId == -1) {
    return false;
  }
  // For a compound key each of its member fields counts; for a simple key the name must match
  // exactly, case included.
  if (IsCompoundKey(keyId)) {
    return IsInCompoundKey(keyId, field);
  }
  return GetFieldName(keyId) == field;
}

DbdFieldEntry DbDesc::GetUniqueKeyEntry(const std::string& table) const {
  return dict_->GetUniqueKeyFieldEntry(table);
}

bool DbDesc::IsCompoundKey(const std::string& table, const std::string& field) const {
  return dict_->IsCompoundKeyField(table, field);
}

bool DbDesc::IsCompoundKey(int fieldId) const { return dict_->IsCompoundKeyFieldId(fieldId); }

bool DbDesc::IsInCompoundKey(int keyId, const std::string& field) const {
  return dict_->IsInCompoundKey(keyId, field);
}

bool DbDesc::IsInCompoundKey(const std::string& table, const std::string& key,
                             const std::string& field) const {
  return dict_->IsFieldInCompoundKey(table, key, field);
}

void DbDesc::GetKeyFieldsOrSelf(const std::string& table, const std::string& field,
                                StrVector& names) const {
  dict_->GetKeyOrFieldNames(table, field, names);
}

// ---- Moves ----------------------------------------------------------------

bool DbDesc::Move(int dir, const std::string& table) {
  const int index = RecordIndex(table, __LINE__);
  const int recordId = index + 10000;
  // Must come before the list is touched: CurrentList then means the server list, and a local list
  // of this type is kept.
  SetLocalMode(recordId, false);
  // The five functions share one signature, so one pointer type serves all directions.
  KvoClient::FirstRecFn move = nullptr;
  switch (dir) {
    case MoveFirst:
      move = Need<Fn::FirstRec>(kModule, __LINE__);
      break;
    case MovePrev:
      move = Need<Fn::PrevRec>(kModule, __LINE__);
      break;
    case MoveNext:
      move = Need<Fn::NextRec>(kModule, __LINE__);
      break;
    case MoveLast:
      move = Need<Fn::LastRec>(kModule, __LINE__);
      break;
    case MoveCurrent:
      move = Need<Fn::ReadCurrentRec>(kModule, __LINE__);
      break;
    default:
      throw DbDescError(2005, Here(__LINE__), StrVector() << table);
  }
  ClientBlock image(kModule);
  const int recLen = RecordLength(index);
  const int rc = move(handle_, GetDbNumber(), recordId, recLen, &image.data);
  if (rc == 10002) {
    // No first or last record means that there are none, so buffer and list are emptied. A miss on
    // the other moves, such as running past the end, keeps the last record and its list.
    if (dir == MoveFirst || dir == MoveLast) {
      ZeroRecord(index);
      ClearList(index);
    }
    return false;
  }
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  // SetList copies the image, so the library's block can go back right after.
  SetList(index, image.data, recLen);
  image.Free(__LINE__);
  // Loads the single record from the list into the record buffer.
  ListMove(MoveFirst, table);
  return true;
}

bool DbDesc::MoveByKey(int dir, const std::string& key, const std::string& table) {
  // The key is defined on each call and stays current for later moves and finds.
  DefineKey(table, key);
  return Move(dir, table);
}

bool DbDesc::ReadCurrentRec(const std::string& table, bool strict) {
  const int index = RecordIndex(table, __LINE__);
  KvoClient::ReadCurrentRecFn read = Need<Fn::ReadCurrentRec>(kModule, __LINE__);
  ClientBlock image(kModule);
  const int rc = read(handle_, GetDbNumber(), index + 10000, RecordLength(index), &image.data);
  // With strict set a missing record falls through to the throw below; otherwise it is a plain
  // false.
  if (rc == 10002 && !strict) {
    return false;
  }
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << table);
  }
  // Unlike Move with MoveCurrent, this sets the record itself and calls neither SetList nor
  // SetLocalMode.
  SetRecord(image.data, table);
  image.Free(__LINE__);
  return true;
}

// ---- Keyed finds ----------------------------------------------------------

// The common steps of the twelve keyed finds: the server fills a copy of the
// record buffer with the record whose key equals the copy's key values.
bool DbDesc::RunKeyedFind(int which, const std::string& table, bool append) {
  const std::string name = KvoUtils::ToUpper(table);
  const int index = RecordIndex(table, __LINE__);
  const int recordId = index + 10000;
  const int recLen = RecordLength(index);
  // The copy carries the key values to the server and may be overwritten by the answer; the
  // caller's buffer stays intact until the result is known.
  std::vector<char> copy(RecordBuffer(index), RecordBuffer(index) + recLen);
  KvoClient::FindRecFn find = nullptr;
  switch (which) {
    case 1:
      find = Need<Fn::FindRecNext>(kModule, __LINE__);
      break;
    case -1:
      find = Need<Fn::FindRecPrev>(kModule, __LINE__);
      break;
    default:
      find = Need<Fn::FindRec>(kModule, __LINE__);
      break;
  }
  // The library gets the address of this pointer, so the answer is read through image and not
  // through copy.
  char* image = copy.data();
  const int rc = find(handle_, GetDbNumber(), recordId, recLen, &image);
  // From here on the list calls mean the server list, also for the append forms.
  SetLocalMode(recordId, false);
  if (rc != 0) {
    // Without this option a replacing find that misses leaves the searched key values in the
    // buffer.
    if (!append && StateAt(index).options.Contains(RecOptClearOnMiss)) {
      ZeroRecord(index);
    }
    ClearList(index);
  } else if (append) {
    // Neither the list position nor the record buffer changes here.
    AppendToList(index, image, recLen);
  } else {
    SetList(index, image, recLen);
    ListMove(MoveFirst, table);
  }
  if (rc == 0) {
    return true;
  }
  if (rc == 10002) {
    return false;
  }
  // Thrown last, so buffer and list are already in their final state when the caller catches it.
  throw DbDescError(rc, Here(__LINE__), StrVector() << table);
}

bool DbDesc::FindRec(const std::string& table) { return RunKeyedFind(0, table, false); }

bool DbDesc::FindRecAppend(const std::string& table) { return RunKeyedFind(0, table, true); }

bool DbDesc::FindRecByKey(const std::string& table, const std::string& key) {
  // The key values must already be in the record buffer, since DefineKey just selects the field to
  // compare.
  DefineKey(table, key);
  return RunKeyedFind(0, table, false);
}

bool DbDesc::FindRecByKeyAppend(const std::string& table, const std::string& key) {
  DefineKey(table, key);
  return RunKeyedFind(0, table, true);
}

// Searches on from the server's current record, so it normally follows an earlier find or move by
// the same key.
bool DbDesc::FindRecNext(const std::string& table) { return RunKeyedFind(1, table, false); }

bool DbDesc::FindRecNextAppend(const std::string& table) { return RunKeyedFind(1, table, true); }

bool DbDesc::FindRecNextByKey(const std::string& table, const std::string& key) {
  DefineKey(table, key);
  return RunKeyedFind(1, table, false);
}

bool DbDesc::FindRecNextByKeyAppend(const std::string& table, const std::string& key) {
  DefineKey(table, key);
  return RunKeyedFind(1, table, true);
}

bool DbDesc::FindRecPrev(const std::string& table) { return RunKeyedFind(-1, table, false); }

bool DbDesc::FindRecPrevAppend(const std::string& table) { return RunKeyedFind(-1, table, true); }

bool DbDesc::FindRecPrevByKey(const std::string& table, const std::string& key) {
  DefineKey(table, key);
  return RunKeyedFind(-1, table, false);
}

bool DbDesc::FindRecPrevByKeyAppend(const std::string& table, const std::string& key) {
  DefineKey(table, key);
  return RunKeyedFind(-1, table, true);
}
