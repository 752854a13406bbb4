// Result lists of a DbDesc: the server list and the local list of every
// record type, the list queries, list moves and positions, searching,
// editing, sorting and aggregating a list, and building the local list.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "DbDesc.h"
#include "DbDescClient.h"
#include "DbDescError.h"
#include "KvoUtilsText.h"
#include "kvoclistl/rdmfld.h"

namespace {

// Keeps two result lists per record type, one filled from the server and one built locally, and
// localMode_ decides which of them the list methods work on. A list is a run of equally long
// record images with a position cur, where -1 means "before the first". Queries take their search
// values from the record buffer or the current list, switch to the server list and store the
// answer there; moves then copy one image into the record buffer. Searching, sorting and the
// except query also use that buffer as a workspace, so its contents must be put back or reloaded
// afterwards.
const char* const kModule = "GenModules/KvoCliStl/DbDesc";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// Whole records only: 100 bytes with a record length of 40 count as 2. A length of 0 gives 0
// instead of a division by zero.
int CountOf(const RecList& list) { return list.recLen > 0 ? list.Bytes() / list.recLen : 0; }

// False for -1, for a position past the end and for an empty list, whose cur may still be 0.
bool IsOnRecord(const RecList& list) { return list.cur >= 0 && list.cur < CountOf(list); }

// What a list query asks the server for.
enum class ListQuery { kEqual, kEqualAny, kGreater, kLess, kBetween };

using KvoClient::Fn;

}  // namespace

// ---- List storage ---------------------------------------------------------

RecList& DbDesc::CurrentList(int index) {
  // localMode_ holds record indexes, not record ids.
  return localMode_.count(index) != 0 ? localLists_[index] : serverLists_[index];
}

const RecList& DbDesc::CurrentList(int index) const {
  return localMode_.count(index) != 0 ? localLists_[index] : serverLists_[index];
}

int DbDesc::RecordIndex(const std::string& table, int line) const {
  // Record ids start at 10000, so id 10003 is index 3 in the lists and buffers. An unknown table
  // throws 2002, and the layout is checked before the caller gets an index to use. The line passed
  // in makes the error point at the caller.
  const int id = GetRecordId(table);
  if (id == -1) {
    throw DbDescError(2002, Here(line), StrVector() << table);
  }
  RequireCurrentLayout(id - 10000, line, -1);
  return id - 10000;
}

int DbDesc::KeyFieldId(const std::string& table, const std::string& key, int line) const {
  // No key name is a valid choice: the queries read -1 as "all records".
  if (key.empty()) return -1;
  const int id = GetFieldId(table, key);
  if (id == -1) {
    throw DbDescError(2003, Here(line), StrVector() << table << key);
  }
  return id;
}

int DbDesc::RecordLength(int index) const { return static_cast<int>(recordBuffers_[index].size()); }

void DbDesc::ZeroRecord(int index) {
  std::fill(recordBuffers_[index].begin(), recordBuffers_[index].end(), '\0');
}

RecState& DbDesc::StateAt(int index) { return states_.Get(GetRecordName(index + 10000)); }

const RecState& DbDesc::StateAt(int index) const {
  return states_.Get(GetRecordName(index + 10000));
}

void DbDesc::SetList(int index, const char* data, int bytes) {
  RecList& list = CurrentList(index);
  list.data.Set(data, static_cast<unsigned>(bytes));
  // The position is on the first record but the record buffer is not loaded yet; callers that need
  // it follow with ListMove.
  list.cur = 0;
}

void DbDesc::SetList(const std::string& table, const char* data, int bytes) {
  SetList(RecordIndex(table, __LINE__), data, bytes);
}

void DbDesc::AppendToList(int index, const char* data, int bytes) {
  // The position stays, so appending to a cleared list leaves cur at -1 until a move.
  CurrentList(index).data.Append(data, static_cast<unsigned>(bytes));
}

void DbDesc::AppendToList(const std::string& table, const char* data, int bytes) {
  AppendToList(RecordIndex(table, __LINE__), data, bytes);
}

void DbDesc::ClearList(int index) {
  RecList& list = CurrentList(index);
  list.data.Clear();
  list.cur = -1;
  // The remembered sort field belongs to the contents that have just gone.
  StateAt(index).sortField.clear();
}

bool DbDesc::ClearList(const std::string& table) {
  // An unknown table or an outdated layout is answered with false here, where RecordIndex would
  // throw.
  const int id = GetRecordId(table);
  if (id == -1 || !HasCurrentLayout(id - 10000)) {
    return false;
  }
  ClearList(id - 10000);
  return true;
}

bool DbDesc::SetLocalMode(int recordId, bool on) {
  const int index = recordId - 10000;
  // Ids outside the known record types are refused, so that localMode_ holds valid indexes.
  if (index < 0 || index >= static_cast<int>(serverLists_.size())) {
    return false;
  }
  if (on) {
    localMode_.insert(index);
  } else {
    localMode_.erase(index);
  }
  return true;
}

bool DbDesc::IsLocalMode(int index) const { return localMode_.count(index) != 0; }

void DbDesc::BeginLocalList(const std::string& table) {
  const int index = RecordIndex(table, __LINE__);
  // Switched before clearing, so that the local list is emptied and the server's answer survives.
  localMode_.insert(index);
  ClearList(index);
}

void DbDesc::SetLocalList(const std::string& table, bool on) {
  // SetLocalMode takes a record id, hence the 10000 added back.
  SetLocalMode(RecordIndex(table, __LINE__) + 10000, on);
}

bool DbDesc::HasFindListOr() const { return KvoClient::Has(Fn::FindListOr); }

// ---- List queries ---------------------------------------------------------

// The list queries that ask the server by a key. Replacing forms put the
// answer in the current list and make the list move `mode`; appending forms
// add it to the current list.
bool DbDesc::RunListQuery(int query, const std::string& table, const std::string& key, bool append,
                          int mode) {
  // The functions a query may need are tested before anything else, so that a missing one throws
  // while list and buffer are still unchanged.
  const ListQuery kind = static_cast<ListQuery>(query);
  switch (kind) {
    case ListQuery::kEqual:
      Need<Fn::FindList>(kModule, __LINE__);
      Need<Fn::FreePtr>(kModule, __LINE__);
      Need<Fn::GetAllRec>(kModule, __LINE__);
      break;
    case ListQuery::kEqualAny:
      Need<Fn::FindListOr>(kModule, __LINE__);
      Need<Fn::FreePtr>(kModule, __LINE__);
      Need<Fn::GetAllRec>(kModule, __LINE__);
      break;
    case ListQuery::kGreater:
      Need<Fn::FindGreater>(kModule, __LINE__);
      break;
    case ListQuery::kLess:
      Need<Fn::FindLess>(kModule, __LINE__);
      break;
    case ListQuery::kBetween:
      Need<Fn::FindBetween>(kModule, __LINE__);
      Need<Fn::FreePtr>(kModule, __LINE__);
      break;
  }

  const int index = RecordIndex(table, __LINE__);
  const int recordId = index + 10000;
  const bool keyRequired =
      kind == ListQuery::kGreater || kind == ListQuery::kLess || kind == ListQuery::kBetween;
  // These three have no "all records" form, so an empty key is an error for them.
  if (keyRequired && key.empty()) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << table << key);
  }
  const int keyId = KeyFieldId(table, key, __LINE__);
  const int recLen = RecordLength(index);
  // Goes in as the size of the search image and comes back as the number of bytes in the answer.
  int length = recLen;
  ClientBlock result(kModule);
  int rc = 0;

  switch (kind) {
    case ListQuery::kEqual:
    case ListQuery::kGreater:
    case ListQuery::kLess:
      if (kind != ListQuery::kEqual) {
        ClearList(index);
      }
      if (keyId != -1) {
        // A copy of the record buffer carries the key value to search for.
        std::vector<char> image(RecordBuffer(index), RecordBuffer(index) + recLen);
        char* imagePtr = image.data();
        KvoClient::FindListFn fn = kind == ListQuery::kEqual ? Need<Fn::FindList>(kModule, __LINE__)
                                   : kind == ListQuery::kGreater
                                       ? Need<Fn::FindGreater>(kModule, __LINE__)
                                       : Need<Fn::FindLess>(kModule, __LINE__);
        rc = fn(handle_, &length, &imagePtr, &result.data, GetDbNumber(), recordId, keyId);
      } else {
        rc = Need<Fn::GetAllRec>(kModule, __LINE__)(handle_, GetDbNumber(), recordId, &length,
                                                    &result.data);
      }
      break;
    case ListQuery::kEqualAny:
      // Here the search values are the records already in the current list, which may be the local
      // one, so length is the size of that whole list.
      if (keyId != -1) {
        RecList& current = CurrentList(index);
        length = current.Bytes();
        char* listData = current.data.GetData();
        rc = Need<Fn::FindListOr>(kModule, __LINE__)(handle_, &length, &listData, &result.data,
                                                     GetDbNumber(), recordId, keyId);
      } else {
        rc = Need<Fn::GetAllRec>(kModule, __LINE__)(handle_, GetDbNumber(), recordId, &length,
                                                    &result.data);
      }
      break;
    case ListQuery::kBetween: {
      RecList& current = CurrentList(index);
      // The first two records of the current list are the bounds; with a record length of 40 they
      // start at bytes 0 and 40. A shorter list raises 2039.
      if (CountOf(current) < 2) {
        throw DbDescError(2039, Here(__LINE__), StrVector() << table << key);
      }
      char* first = current.data.GetData();
      char* second = current.data.GetData() + current.recLen;
      rc = Need<Fn::FindBetween>(kModule, __LINE__)(handle_, GetDbNumber(), recordId, first, second,
                                                    &result.data, keyId, &length);
      break;
    }
  }
  // Not earlier, because the two list-driven queries above may read their input from the local
  // list. The answer itself belongs in the server list.
  SetLocalMode(recordId, false);

  if (rc == 10002) {
    // An appending query that finds nothing keeps what the list already holds.
    if (!append) {
      ClearList(index);
      ZeroRecord(index);
    }
    return false;
  }
  if (rc != 0) {
    ClearList(index);
    ZeroRecord(index);
    throw DbDescError(rc, Here(__LINE__), StrVector() << table << key);
  }
  if (append) {
    // Position and record buffer stay as they are, so mode plays no part here.
    AppendToList(index, result.data, length);
  } else {
    SetList(index, result.data, length);
    // Brings the record buffer in line with the new list, or zeroes it for MoveNone.
    ListMove(mode, table);
  }
  result.Free(__LINE__);
  return true;
}

bool DbDesc::FindList(const std::string& table, const std::string& key, int mode) {
  return RunListQuery(static_cast<int>(ListQuery::kEqual), table, key, false, mode);
}

bool DbDesc::FindListAppend(const std::string& table, const std::string& key) {
  return RunListQuery(static_cast<int>(ListQuery::kEqual), table, key, true, MoveNone);
}

bool DbDesc::FindListOr(const std::string& table, const std::string& key, int mode) {
  return RunListQuery(static_cast<int>(ListQuery::kEqualAny), table, key, false, mode);
}

bool DbDesc::FindListOrAppend(const std::string& table, const std::string& key) {
  return RunListQuery(static_cast<int>(ListQuery::kEqualAny), table, key, true, MoveNone);
}

bool DbDesc::FindGreater(const std::string& table, const std::string& key, int mode) {
  return RunListQuery(static_cast<int>(ListQuery::kGreater), table, key, false, mode);
}

bool DbDesc::FindGreaterAppend(const std::string& table, const std::string& key) {
  return RunListQuery(static_cast<int>(ListQuery::kGreater), table, key, true, MoveNone);
}

bool DbDesc::FindLess(const std::string& table, const std::string& key, int mode) {
  return RunListQuery(static_cast<int>(ListQuery::kLess), table, key, false, mode);
}

bool DbDesc::FindLessAppend(const std::string& table, const std::string& key) {
  return RunListQuery(static_cast<int>(ListQuery::kLess), table, key, true, MoveNone);
}

bool DbDesc::FindBetween(const std::string& table, const std::string& key, int mode) {
  return RunListQuery(static_cast<int>(ListQuery::kBetween), table, key, false, mode);
}

bool DbDesc::FindBetweenAppend(const std::string& table, const std::string& key) {
  return RunListQuery(static_cast<int>(ListQuery::kBetween), table, key, true, MoveNone);
}

// Every record of the type whose field text differs from the field's text in
// the record buffer; the filtering happens here, through the record buffer.
bool DbDesc::RunListExcept(const std::string& table, const std::string& field, bool append,
                           int mode) {
  RdmFld bound(this, table, field, false);
  Need<Fn::GetAllRec>(kModule, __LINE__);
  const int index = RecordIndex(table, __LINE__);
  const int recordId = index + 10000;
  const int recLen = RecordLength(index);
  int length = recLen;
  ClientBlock result(kModule);
  const int rc = Need<Fn::GetAllRec>(kModule, __LINE__)(handle_, GetDbNumber(), recordId, &length,
                                                        &result.data);
  SetLocalMode(recordId, false);
  if (rc == 10002) {
    if (!append) {
      ClearList(index);
      ZeroRecord(index);
    }
    return false;
  }
  if (rc != 0) {
    ClearList(index);
    ZeroRecord(index);
    throw DbDescError(rc, Here(__LINE__), StrVector() << table << field);
  }
  // Read before the loop, which overwrites the record buffer that holds this value.
  const std::string value = bound.AsString();
  std::vector<char> kept;
  // An answer of 120 bytes with a record length of 40 gives 3 records.
  const int count = recLen > 0 ? length / recLen : 0;
  for (int k = 0; k < count; ++k) {
    const char* record = result.data + k * recLen;
    // The bound field reads from the record buffer, so each record has to pass through it to be
    // compared.
    std::memcpy(RecordBuffer(index), record, recLen);
    if (bound != value) {
      kept.insert(kept.end(), record, record + recLen);
    }
  }
  const int keptBytes = static_cast<int>(kept.size());
  if (append) {
    AppendToList(index, kept.data(), keptBytes);
  } else {
    // When every record equals the value the list ends up empty, yet the method still returns true
    // because the server had records.
    SetList(index, kept.data(), keptBytes);
    ListMove(mode, table);
  }
  result.Free(__LINE__);
  return true;
}

bool DbDesc::FindListExcept(const std::string& table, const std::string& field, int mode) {
  return RunListExcept(table, field, false, mode);
}

bool DbDesc::FindListExceptAppend(const std::string& table, const std::string& field) {
  return RunListExcept(table, field, true, MoveNone);
}

// ---- Moves and positions --------------------------------------------------

void DbDesc::LoadListRecord(int index) {
  // The caller must have made sure that cur is on a record; nothing is tested here. The offset
  // uses the list's record length and the copy the buffer's, so the two must agree.
  const RecList& list = CurrentList(index);
  std::memcpy(RecordBuffer(index), list.data.GetData() + list.cur * list.recLen,
              RecordLength(index));
}

bool DbDesc::ListMove(int dir, const std::string& table) {
  const int index = RecordIndex(table, __LINE__);
  // Cleared before anything is decided, so a refused move leaves a zeroed buffer while cur keeps
  // its place.
  ZeroRecord(index);
  RecList& list = CurrentList(index);
  const int count = CountOf(list);
  if (count == 0) {
    return false;
  }
  int pos = list.cur;
  switch (dir) {
    case MoveFirst:
      pos = 0;
      break;
    case MovePrev:
      // Covers the first record as well as -1.
      if (list.cur < 1) {
        return false;
      }
      pos = list.cur - 1;
      break;
    case MoveNext:
      // With 3 records, position 2 is refused, while -1 moves on to 0.
      if (list.cur >= count - 1) {
        return false;
      }
      pos = list.cur + 1;
      break;
    case MoveLast:
      pos = count - 1;
      break;
    // Puts the position before the first record, so that a following ListNext starts at record 0.
    case MoveNone:
      list.cur = -1;
      return true;
    default:
      throw DbDescError(2005, Here(__LINE__), StrVector() << table);
  }
  list.cur = pos;
  // A position far past the end can still be outside after one step back: 5 becomes 4 in a list of
  // 3.
  if (!IsOnRecord(list)) {
    return false;
  }
  LoadListRecord(index);
  return true;
}

bool DbDesc::ListNext(const std::string& table) {
  const int index = RecordIndex(table, __LINE__);
  ZeroRecord(index);
  RecList& list = CurrentList(index);
  // The position advances even when the list is used up: after the last of 3 records cur is 3,
  // whereas ListMove with MoveNext would stay on 2. From -1 the first call lands on record 0,
  // which suits a loop over the whole list.
  ++list.cur;
  if (list.cur >= CountOf(list)) {
    return false;
  }
  LoadListRecord(index);
  return true;
}

int DbDesc::GetListPos(const std::string& table) const {
  return CurrentList(RecordIndex(table, __LINE__)).cur;
}

bool DbDesc::SetListPos(const std::string& table, int pos) {
  // -1 is allowed, also for an empty list, and zeroes the buffer; a lower position or one past the
  // end is refused without any change.
  if (pos < -1) {
    return false;
  }
  const int index = RecordIndex(table, __LINE__);
  RecList& list = CurrentList(index);
  if (pos >= CountOf(list)) {
    return false;
  }
  list.cur = pos;
  if (pos == -1) {
    ZeroRecord(index);
  } else {
    LoadListRecord(index);
  }
  return true;
}

bool DbDesc::SetListPos(int pos, const std::string& table) { return SetListPos(table, pos); }

int DbDesc::GetListCount(const std::string& table) const {
  return CountOf(CurrentList(RecordIndex(table, __LINE__)));
}

bool DbDesc::IsListEmpty(const std::string& table) const { return GetListCount(table) == 0; }

// ---- Searching and editing ------------------------------------------------

int DbDesc::ListFindMulti(const std::string& table, const FieldValues& pairs, int start) {
  // Returns the first position from start on where all pairs match, or -1, without moving cur.
  // With no pairs at all the record at start matches.
  if (start < 0) {
    return -1;
  }
  const int index = RecordIndex(table, __LINE__);
  ZeroRecord(index);
  RecList& list = CurrentList(index);
  const int count = CountOf(list);
  if (count == 0 || start >= count) {
    return -1;
  }
  std::vector<RdmFld> wanted;
  std::vector<RdmFld> bound;
  // Each pair gets two fields: one that holds the wanted value by itself and one that reads the
  // record buffer. Comparing them follows the field type instead of the plain text.
  for (const auto& pair : pairs) {
    wanted.emplace_back(this, table, pair.first, true);
    wanted.back().SetString(pair.second);
    bound.emplace_back(this, table, pair.first, false);
  }
  const int recLen = RecordLength(index);
  int hit = -1;
  for (int i = start; i < count && hit == -1; ++i) {
    std::memcpy(RecordBuffer(index), list.data.GetData() + i * recLen, recLen);
    bool matches = true;
    for (std::size_t p = 0; p < bound.size() && matches; ++p) {
      matches = bound[p] == wanted[p];
    }
    if (matches) {
      hit = i;
    }
  }
  // The search has overwritten the buffer, so the current record is loaded again.
  if (IsOnRecord(list)) {
    LoadListRecord(index);
  }
  return hit;
}

int DbDesc::ListFind(const std::string& table, const std::string& field, const std::string& value,
                     int start) {
  return ListFindMulti(table, FieldValues{{field, value}}, start);
}

bool DbDesc::ListLocate(const std::string& table, const std::string& field,
                        const std::string& value, int start) {
  const int hit = ListFind(table, field, value, start);
  // The position moves just on a hit; a miss leaves it where it was.
  return hit != -1 && SetListPos(table, hit);
}

bool DbDesc::ListLocateMulti(const std::string& table, const FieldValues& pairs, int start) {
  const int hit = ListFindMulti(table, pairs, start);
  return hit != -1 && SetListPos(table, hit);
}

bool DbDesc::ListRemoveAt(const std::string& table, int pos) {
  if (pos < 0) {
    return false;
  }
  const int index = RecordIndex(table, __LINE__);
  RecList& list = CurrentList(index);
  const int count = CountOf(list);
  if (count == 0 || pos >= count) {
    return false;
  }
  const int recLen = list.recLen;
  // The list is rebuilt without the bytes of record pos: with a record length of 40, removing
  // record 1 of 3 joins bytes 0-39 and 80-119.
  std::vector<char> rest(list.data.GetData(), list.data.GetData() + pos * recLen);
  rest.insert(rest.end(), list.data.GetData() + (pos + 1) * recLen,
              list.data.GetData() + count * recLen);
  list.data.Set(rest.data(), static_cast<unsigned>(rest.size()));
  const int n = count - 1;
  if (n == 0) {
    ZeroRecord(index);
  } else if (list.cur == n) {
    std::memcpy(RecordBuffer(index), list.data.GetData() + (n - 1) * recLen, RecordLength(index));
  } else if (list.cur == pos) {
    LoadListRecord(index);
  }
  if (list.cur > n) {
    list.cur = n;
  } else if (list.cur < n && pos < list.cur) {
    --list.cur;
  }
  return true;
}

bool DbDesc::RemoveListItem(const std::string& table) {
  // Without a current record the position is -1 and the answer false.
  return ListRemoveAt(table, GetListPos(table));
}

int DbDesc::ListFindRemove(const std::string& table, const std::string& field,
                           const std::string& value, int start) {
  const int hit = ListFind(table, field, value, start);
  if (hit != -1) {
    ListRemoveAt(table, hit);
  }
  // The place where the record was, which now belongs to its successor.
  return hit;
}

void DbDesc::ListRemoveAll(const std::string& table, const std::string& field,
                           const std::string& value, int start) {
  int i = start;
  // The search resumes at i and not at i + 1, because removal moves the next record into that
  // place; two neighbouring matches are both found.
  while ((i = ListFind(table, field, value, i)) != -1) {
    ListRemoveAt(table, i);
  }
}

bool DbDesc::UpdateListItem(const std::string& table, bool strict) {
  const int index = RecordIndex(table, __LINE__);
  RecList& list = CurrentList(index);
  // Writes the record buffer back over the current list record; this changes the list here, not
  // the server.
  if (IsOnRecord(list)) {
    std::memcpy(list.data.GetData() + list.cur * list.recLen, RecordBuffer(index),
                RecordLength(index));
    return true;
  }
  if (strict) {
    // Raises the code the library itself uses for a missing record.
    throw DbDescError(10002, Here(__LINE__), StrVector() << table);
  }
  return false;
}

namespace {

struct FieldLess {
  bool operator()(const RdmFld& a, const RdmFld& b) const { return a < b; }
};

}  // namespace

void DbDesc::SortList(const std::string& table, const std::string& field, bool descending) {
  // An empty name repeats the last sort; if there was none the name stays empty and goes through
  // the field test below.
  std::string name = field.empty() ? GetSortField(table) : field;
  name = KvoUtils::ToUpper(name);
  const int index = RecordIndex(table, __LINE__);
  if (GetFieldId(table, name) == -1) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << table << name);
  }
  RecList& list = CurrentList(index);
  const int count = CountOf(list);
  if (count > 0) {
    const int recLen = list.recLen;
    // Maps each record's value to its old position. Equal values keep their list order, as a
    // multimap inserts them after those already there.
    std::multimap<RdmFld, int, FieldLess> order;
    for (int i = 0; i < count; ++i) {
      std::memcpy(RecordBuffer(index), list.data.GetData() + i * recLen, RecordLength(index));
      RdmFld key(this, table, name, true);
      // The key takes its own copy of the value, since the buffer changes with the next record.
      key.SetString(GetFieldStr(table, name));
      order.emplace(key, i);
    }
    std::vector<char> sorted;
    sorted.reserve(static_cast<std::size_t>(count) * recLen);
    auto take = [&](int i) {
      sorted.insert(sorted.end(), list.data.GetData() + i * recLen,
                    list.data.GetData() + (i + 1) * recLen);
    };
    if (descending) {
      // Walking backwards also turns equal values round: for B, A, B the order is 2, 0, 1, while
      // ascending gives 1, 0, 2.
      for (auto it = order.rbegin(); it != order.rend(); ++it) take(it->second);
    } else {
      for (auto it = order.begin(); it != order.end(); ++it) take(it->second);
    }
    // The sorted records fill the same number of bytes, so the list is overwritten in place.
    std::memcpy(list.data.GetData(), sorted.data(), sorted.size());
  }
  // cur keeps its number and not its record, so the buffer is loaded with whichever record now
  // stands there.
  if (IsOnRecord(list)) {
    LoadListRecord(index);
  } else {
    ZeroRecord(index);
  }
  // Kept for the next call with an empty field name, until ClearList forgets it.
  StateAt(index).sortField = name;
}

std::string DbDesc::GetSortField(const std::string& table) const {
  return StateAt(RecordIndex(table, __LINE__)).sortField;
}

std::string DbDesc::ListAggregate(const std::string& table, const std::string& field, int op) {
  const int index = RecordIndex(table, __LINE__);
  const int fieldId = GetFieldId(table, field);
  // Only a count accepts "*"; for a named field the count still requires that the field exists.
  if (fieldId == -1 && !(op == AggregateCount && field == "*")) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << table << field);
  }
  const RecList& list = CurrentList(index);
  const int count = CountOf(list);
  char text[64];
  if (op == AggregateCount) {
    std::snprintf(text, sizeof text, "%d", count);
    return text;
  }
  // The range test relies on AggregateSum being the lowest and AggregateMin the highest of the
  // remaining operations.
  if (op < AggregateSum || op > AggregateMin) {
    throw DbDescError(2007, Here(__LINE__), StrVector() << table);
  }
  RdmFld running(this, table, field, true);
  RdmFld candidate(this, table, field, true);
  const int offset = GetFieldOffset(index + 10000, fieldId);
  // Values come straight from the list image, so neither the record buffer nor the position
  // changes.
  auto readInto = [&](RdmFld& target, int k) {
    std::string valueText;
    FieldToText(list.data.GetData() + k * list.recLen + offset, valueText, fieldId);
    target.SetString(valueText);
  };
  if (op == AggregateSum || op == AggregateAverage) {
    double sum = 0.0;
    for (int k = 0; k < count; ++k) {
      readInto(candidate, k);
      sum += candidate.AsDouble();
    }
    // Answered here so that an average never divides by zero.
    if (count == 0) {
      return "0";
    }
    // %g writes up to six significant digits and drops trailing zeros: the average of 2 and 3 is
    // "2.5", their sum "5".
    std::snprintf(text, sizeof text, "%g", op == AggregateSum ? sum : sum / count);
    return text;
  }
  if (count == 0) {
    // An empty list gives the field's own text for 0, which may differ from the plain "0" of a
    // sum.
    running.SetInt(0);
    return running.AsString();
  }
  readInto(running, 0);
  for (int k = 1; k < count; ++k) {
    readInto(candidate, k);
    // The comparison is strict, so among equal values the first one stays.
    const bool better = op == AggregateMax ? running < candidate : candidate < running;
    if (better) {
      running = candidate;
    }
  }
  return running.AsString();
}

// ---- Building the local list ----------------------------------------------

void DbDesc::ListAppendCurrent(const std::string& table) {
  const int index = RecordIndex(table, __LINE__);
  // Goes to whichever list is current; for a local list BeginLocalList comes first.
  AppendToList(index, RecordBuffer(index), RecordLength(index));
}

bool DbDesc::ListAddValues(const std::string& table, const std::string& field,
                           const StrVector& texts) {
  const int offset = GetFieldOffset(table, field);
  const int index = RecordIndex(table, __LINE__);
  const int recLen = RecordLength(index);
  const int fieldId = GetFieldId(table, field);
  if (fieldId == -1) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << table << field);
  }
  if (texts.empty()) {
    return false;
  }
  // One zeroed record per text, so the fields other than the given one are all zero bytes.
  std::vector<char> block(texts.size() * static_cast<std::size_t>(recLen), '\0');
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // With a record length of 40 and a field offset of 8, the text with k = 2 is written at byte
    // 88.
    TextToField(block.data() + k * recLen + offset, texts[k], fieldId);
  }
  AppendToList(index, block.data(), static_cast<int>(block.size()));
  return true;
}

bool DbDesc::ListAddColumns(const std::string& table, const FieldColumns& columns) {
  const int index = RecordIndex(table, __LINE__);
  const int recLen = RecordLength(index);
  if (columns.empty()) {
    return false;
  }
  // The first column sets the number of new records; the others must have as many texts.
  const std::size_t n = columns.begin()->second.size();
  std::vector<std::pair<int, int>> targets;  // field id, offset
  // All columns are checked before a record is built, so an unknown field or an uneven column
  // leaves the list unchanged.
  for (const auto& column : columns) {
    const int fieldId = GetFieldId(table, column.first);
    if (fieldId == -1) {
      throw DbDescError(2003, Here(__LINE__), StrVector() << table << column.first);
    }
    if (column.second.size() != n) {
      return false;
    }
    // Stored in the order of the columns; the second loop walks them in the same order and uses c
    // to find the matching entry.
    targets.emplace_back(fieldId, GetFieldOffset(index + 10000, fieldId));
  }
  if (n == 0) {
    return false;
  }
  std::vector<char> block(n * static_cast<std::size_t>(recLen), '\0');
  std::size_t c = 0;
  for (const auto& column : columns) {
    for (std::size_t k = 0; k < n; ++k) {
      // Text k of each column lands in new record k, so the columns together fill one record per
      // row.
      TextToField(block.data() + k * recLen + targets[c].second, column.second[k],
                  targets[c].first);
    }
    ++c;
  }
  AppendToList(index, block.data(), static_cast<int>(block.size()));
  return true;
}
