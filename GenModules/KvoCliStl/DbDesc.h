#ifndef KVOCLISTL_DBDESC_H_
#define KVOCLISTL_DBDESC_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AggregateOp.h"
#include "DbStruct.h"
#include "KvMap.h"
#include "KvSet.h"
#include "KvoBuf.h"
#include "KvoExceptLocation.h"
#include "MoveDir.h"
#include "PendingBlob.h"
#include "RecLockEntry.h"
#include "SrvHandle.h"
#include "StrVector.h"

// Four-part version of a tablespace; each part -1 until set.
struct DbVersion {
  int vermajor = -1;
  int verminor = -1;
  int versub = -1;
  int verbuild = -1;
};

// One result list of one record type: records of recLen bytes laid end to
// end in data; cur is the list position, -1 before the first record.
struct RecList {
  KvoBuf data;
  int recLen = 0;
  int cur = -1;

  int Bytes() const { return static_cast<int>(data.GetSize()); }
};

// Per-table options of a description.
enum RecOption {
  RecOptUniqueKey = 0,    // modify and delete make the unique key current for the call
  RecOptClearOnMiss = 5,  // a failed keyed find into the record buffer zeroes it
  RecOptDeferBlobs = 6,   // blob writes by table and field wait for the next record write
};

// Key, sort and option state of one record type.
struct RecState {
  int keyField = -1;
  std::string sortField;
  KvSet options;
};

// (field, value) pairs that a list search matches; columns of texts by
// field name for building a list.
typedef std::vector<std::pair<std::string, std::string>> FieldValues;
typedef std::map<std::string, StrVector> FieldColumns;

// Record access to one tablespace: its version, its dictionary (shared with
// every copy; owned by the set of open tablespaces, or jointly by the
// descriptions when one of them filled a dictionary of its own), one
// zero-filled record buffer and two result lists per record type, the
// per-type key and option state, and the connection handle.
//
// Copies have their own record buffers and lists and share the dictionary;
// the local-list mode is not copied. When the shared dictionary is filled
// again with another record length for a type (InitFromImage on any copy, or
// the tablespace opened again), the copies made before keep their buffers,
// and every record, list and field-value operation of theirs on that type
// is refused with 10036 (the table name, and the field's for field values)
// before anything is read, written or sent; the quiet forms (ClearRec,
// SetRecord, CopyRecord, ClearList by name) answer false. A copy taken
// afterwards (or an assignment) has buffers of the new length, and starts
// the lists of the old length empty. Names of tables and fields are
// upper-cased before use. Unknown tables raise DbDescError 2002 (table),
// unknown fields 2003 (table, field), except in the quiet forms that answer
// false or -1.
class DbDesc {
 public:
  DbDesc();
  // A copy starts empty and is then assigned. Assignment takes the
  // dictionary pointer (shared), version, states and handle, and copies the
  // record buffers and both list sets; every other member (local-list mode,
  // queued work) stays the target's own.
  DbDesc(const DbDesc& other);
  DbDesc& operator=(const DbDesc& other);
  ~DbDesc();

  // Builds the description from a dictionary image; 0. A damaged image is
  // refused with DbDescError 10070 (the tablespace name as argument) and
  // the description stays as it was. catalog (the SYSDB description, or
  // null) is where the fields' SQL information comes from; what reading it
  // raises passes on, and the description stays as it was.
  int InitFromImage(const char* image, int length, const std::string& name, int dbNumber,
                    DbDesc* catalog);
  // InitFromImage from the bytes of a dictionary file, without a catalog;
  // 10011 when the file cannot be opened or read whole, 10016 when no
  // memory can be had for its contents.
  int LoadDbdFile(const char* path, const char* name, int dbNumber);
  // The dictionary's file writer and image builder; their result codes.
  int WriteDbdFile(const char* directory) const;
  int GetImage(char** image, int* length) const;
  // GetImage, throwing DbDescError with a result code that is not 0.
  int CheckImage(char** image, int* length) const;

  // The dictionary this description reads. A description that still points
  // to the shared empty dictionary gets one of its own when it is filled,
  // so that the shared one always stays empty.
  void SetDict(DbStruct* dict);
  DbStruct* GetDict() const { return dict_; }

  // ---- tablespace facts
  const char* GetDbName() const { return dict_->GetName(); }
  int GetDbNumber() const { return dict_->GetDbNumber(); }
  DbVersion& GetVersion() { return version_; }
  const DbVersion& GetVersion() const { return version_; }
  void SetVersion(int vermajor, int verminor, int versub, int verbuild);
  void SetHandle(int handle) { handle_ = handle; }
  int GetHandle() const { return handle_; }
  bool HasTable(const std::string& table) const;
  bool HasField(const std::string& table, const std::string& field) const;

  // ---- dictionary queries
  int GetRecordId(const std::string& table) const;
  std::string GetRecordName(int recordId) const;
  int GetFieldId(const std::string& table, const std::string& field) const;
  std::string GetFieldName(int fieldId, std::string* table = nullptr) const;
  DbdRecordEntry GetRecordEntry(int recordId) const;
  DbdRecordEntry GetRecordEntry(const std::string& table) const;
  DbdRecordEntry GetRecordEntryAt(std::int16_t index) const;
  DbdFieldEntry GetFieldEntry(int fieldId) const;
  DbdFieldEntry GetFieldEntry(const std::string& table, const std::string& field) const;
  DbdFieldEntry GetFieldEntryAt(std::int16_t index) const;
  DbdFileEntry GetFileEntry(std::int16_t fileNumber) const;
  DbdHeader GetHeader() const { return dict_->GetHeader(); }
  DbdFileTable GetFileTable() const { return dict_->GetFileTable(); }
  DbdRecordTable GetRecordTable() const { return dict_->GetRecordTable(); }
  DbdFieldTable GetFieldTable() const { return dict_->GetFieldTable(); }
  StrVector GetRecordNames() const { return dict_->GetRecordNames(); }
  StrVector GetAllFieldNames() const { return dict_->GetFieldNames(); }
  // Fields of a record type in order; group and compound-key fields only
  // withKeys.
  void GetFieldEntries(int recordId, DbdFieldTable& out, bool withKeys) const;
  void GetFieldEntries(const std::string& table, DbdFieldTable& out, bool withKeys) const;
  void GetFieldNames(int recordId, StrVector& out, bool withKeys) const;
  void GetFieldNames(const std::string& table, StrVector& out, bool withKeys) const;
  int GetRecLen(const std::string& table) const;
  // With asText, a signed 'c' field of two bytes or more counts without its NUL.
  int GetFieldLen(const std::string& table, const std::string& field, bool asText) const;
  // The field's offset in the record image.
  int GetFieldOffset(const std::string& table, const std::string& field) const;
  int GetFieldOffset(int recordId, int fieldId) const;
  SqlInfo GetSqlInfo(int fieldId) const;
  SqlInfo GetSqlInfo(const std::string& table, const std::string& field) const;
  int GetUniqueKeyId(int recordId) const;
  int GetUniqueKeyId(const std::string& table) const;
  bool IsUniqueKey(const std::string& table, const std::string& field) const;
  // Components of a compound key: key-table entries, field entries, names.
  void GetKeyMembers(int keyFieldId, DbdKeyTable& out) const;
  void GetKeyMembers(const std::string& table, const std::string& key, DbdKeyTable& out) const;
  void GetKeyMemberEntries(int keyFieldId, DbdFieldTable& out) const;
  void GetKeyMemberEntries(const std::string& table, const std::string& key,
                           DbdFieldTable& out) const;
  void GetKeyMemberNames(int keyFieldId, StrVector& out) const;
  void GetKeyMemberNames(const std::string& table, const std::string& key, StrVector& out) const;
  std::string FindCompoundKey(const std::string& table, const StrVector& fields) const;

  // Checked lookups; the location is the caller's.
  int RequireRecordId(const std::string& table, const KvoExceptLocation& where) const;
  int RequireFieldId(const std::string& table, const std::string& field,
                     const KvoExceptLocation& where) const;
  std::pair<int, int> RequireIds(const std::string& table, const std::string& field,
                                 const KvoExceptLocation& where) const;

  // ---- record buffers
  bool ClearRec(const std::string& table);
  // Copies one record data length from the image into the record buffer.
  bool SetRecord(const char* image, const std::string& table);
  // A new block (made with new[], freed by the caller with delete[]).
  bool CopyRecord(char** out, const std::string& table) const;
  // Field bytes out of or into a record image; 'k' and 'g' fields raise 2003.
  void CopyFieldOut(const char* image, void* destination, int fieldId) const;
  void CopyFieldOut(const char* image, void* destination, const std::string& table,
                    const std::string& field) const;
  void CopyFieldIn(char* image, const void* source, int fieldId) const;
  void CopyFieldIn(char* image, const void* source, const std::string& table,
                   const std::string& field) const;

  // ---- field values as text, by the field's type letter
  // A write that the field cannot hold raises, with the table and field
  // names, and leaves the bytes as they were: 2040 for a text longer than
  // a character field holds, a number beyond a 16-bit field's range
  // (signed: -32768..32767; unsigned: up to 65535, and negative shorts as
  // their bits) or a number that would be infinite in a 'F' or 'f' field
  // (beyond the double range, or rounding beyond FLT_MAX in a float), 2004
  // for a bad one-byte character text. Integers beyond the 32-bit range are
  // clamped to it.
  std::string GetFieldStr(int fieldId) const;
  std::string GetFieldStr(const std::string& table, const std::string& field) const;
  bool SetFieldStr(const std::string& text, int fieldId);
  bool SetFieldStr(const std::string& text, const std::string& table, const std::string& field);
  bool FieldToText(const void* fieldBytes, std::string& out, int fieldId) const;
  bool TextToField(void* fieldBytes, const std::string& text, int fieldId) const;
  void GetFieldStrs(const std::string& table, const StrVector& fields, StrVector& out) const;
  static std::string ByteToHexText(unsigned char value);
  // "" -> 0, one character -> itself, two hex digits or "0x" and two -> that
  // byte; anything else raises 2004.
  static char ParseCharText(const std::string& text);

  // ---- options of a record type (KvMapExcept 8 for an unknown table)
  void AddOption(const std::string& table, int option);
  void RemoveOption(const std::string& table, int option);
  void AddOptions(const std::string& table, const KvSet& options);
  void RemoveOptions(const std::string& table, const KvSet& options);
  void SetOptions(const std::string& table, const KvSet& options);
  KvSet GetOptions(const std::string& table) const;
  void AddOptionAll(int option);
  void RemoveOptionAll(int option);
  void AddOptionsAll(const KvSet& options);
  void RemoveOptionsAll(const KvSet& options);
  void SetOptionsAll(const KvSet& options);

  // ==== Record access: keys, lists, writes, blobs, server objects =========
  // (operations defined in DbDescKeys.cpp, DbDescLists.cpp,
  // DbDescWrites.cpp, DbDescBlobs.cpp, DbDescCursors.cpp, DbDescBlobStreams.cpp)

  // ---- keys, server moves and keyed finds
  // An empty key means no key; a field that is no key raises 2009.
  void DefineKey(const std::string& table, const std::string& key);
  std::string GetKeyName(const std::string& table) const;
  std::string GetUniqueKeyName(const std::string& table) const;
  bool DefineUniqueKey(const std::string& table);
  bool IsUniqueKeyField(const std::string& table, const std::string& field) const;
  DbdFieldEntry GetUniqueKeyEntry(const std::string& table) const;
  bool IsCompoundKey(const std::string& table, const std::string& field) const;
  bool IsCompoundKey(int fieldId) const;
  bool IsInCompoundKey(int keyId, const std::string& field) const;
  bool IsInCompoundKey(const std::string& table, const std::string& key,
                       const std::string& field) const;
  void GetKeyFieldsOrSelf(const std::string& table, const std::string& field,
                          StrVector& names) const;
  bool Move(int dir, const std::string& table);
  bool MoveByKey(int dir, const std::string& key, const std::string& table);
  bool ReadCurrentRec(const std::string& table, bool strict);
  // The Append forms add the hit to the current list and leave the record
  // buffer alone; the others load it. ByKey forms define the key first.
  bool FindRec(const std::string& table);
  bool FindRecAppend(const std::string& table);
  bool FindRecByKey(const std::string& table, const std::string& key);
  bool FindRecByKeyAppend(const std::string& table, const std::string& key);
  bool FindRecNext(const std::string& table);
  bool FindRecNextAppend(const std::string& table);
  bool FindRecNextByKey(const std::string& table, const std::string& key);
  bool FindRecNextByKeyAppend(const std::string& table, const std::string& key);
  bool FindRecPrev(const std::string& table);
  bool FindRecPrevAppend(const std::string& table);
  bool FindRecPrevByKey(const std::string& table, const std::string& key);
  bool FindRecPrevByKeyAppend(const std::string& table, const std::string& key);

  // ---- result lists: the server list and the local list of each type; the
  // current list is the local one while the type is in local mode
  void SetList(int index, const char* data, int bytes);
  void SetList(const std::string& table, const char* data, int bytes);
  void AppendToList(int index, const char* data, int bytes);
  void AppendToList(const std::string& table, const char* data, int bytes);
  void ClearList(int index);
  bool ClearList(const std::string& table);
  bool SetLocalMode(int recordId, bool on);
  bool IsLocalMode(int index) const;
  void BeginLocalList(const std::string& table);
  void SetLocalList(const std::string& table, bool on);
  bool HasFindListOr() const;
  // Replacing forms make the list move `mode` afterwards; appending forms
  // keep the position. False when the server found nothing.
  bool FindList(const std::string& table, const std::string& key, int mode);
  bool FindListAppend(const std::string& table, const std::string& key);
  bool FindListOr(const std::string& table, const std::string& key, int mode);
  bool FindListOrAppend(const std::string& table, const std::string& key);
  bool FindGreater(const std::string& table, const std::string& key, int mode);
  bool FindGreaterAppend(const std::string& table, const std::string& key);
  bool FindLess(const std::string& table, const std::string& key, int mode);
  bool FindLessAppend(const std::string& table, const std::string& key);
  bool FindBetween(const std::string& table, const std::string& key, int mode);
  bool FindBetweenAppend(const std::string& table, const std::string& key);
  bool FindListExcept(const std::string& table, const std::string& field, int mode);
  bool FindListExceptAppend(const std::string& table, const std::string& field);
  bool ListMove(int dir, const std::string& table);
  bool ListNext(const std::string& table);
  int GetListPos(const std::string& table) const;
  bool SetListPos(const std::string& table, int pos);
  bool SetListPos(int pos, const std::string& table);
  int GetListCount(const std::string& table) const;
  bool IsListEmpty(const std::string& table) const;
  int ListFind(const std::string& table, const std::string& field, const std::string& value,
               int start);
  int ListFindMulti(const std::string& table, const FieldValues& pairs, int start);
  bool ListLocate(const std::string& table, const std::string& field, const std::string& value,
                  int start);
  bool ListLocateMulti(const std::string& table, const FieldValues& pairs, int start);
  bool ListRemoveAt(const std::string& table, int pos);
  bool RemoveListItem(const std::string& table);
  int ListFindRemove(const std::string& table, const std::string& field,
                     const std::string& value, int start);
  void ListRemoveAll(const std::string& table, const std::string& field,
                     const std::string& value, int start);
  bool UpdateListItem(const std::string& table, bool strict);
  // An empty field sorts by the field of the last sort again.
  void SortList(const std::string& table, const std::string& field, bool descending);
  std::string GetSortField(const std::string& table) const;
  std::string ListAggregate(const std::string& table, const std::string& field, int op);
  void ListAppendCurrent(const std::string& table);
  bool ListAddValues(const std::string& table, const std::string& field, const StrVector& texts);
  bool ListAddColumns(const std::string& table, const FieldColumns& columns);

  // ---- writes, locks, transactions, counters
  void NewRec(const std::string& table);
  bool ModRec(const std::string& table, bool strict);
  bool DelRec(const std::string& table, bool strict);
  // An empty table name sends the record id -1.
  void TruncateFile(const std::string& table);
  bool LockRecord(const std::string& table, int mode, std::string& holder);
  bool UnlockRecord(const std::string& table, int mode);
  bool WhoMadeLock(const std::string& table, int mode, std::string& holder);
  void GetLockList(std::vector<RecLockEntry>& entries);
  bool BeginTransaction(const std::string& name, bool strict);
  void EndTransaction(bool commit);
  int GetNextId(const std::string& counter);
  int GetCount(const std::string& table);
  void GetServerParam(const char* name, std::string& value);
  void SetServerParam(const char* name, int value);

  // ---- blobs, deferred blobs, data-file blobs
  // Blocks handed out through char** are made with new[]; the caller frees
  // them with delete[].
  bool FindBlob(int id, char** data, int* length);
  bool FindBlob(int id, KvoBuf& data);
  bool NewBlob(int& id, const char* data, int size, bool replace);
  bool NewBlob(int& id, const KvoBuf& data, bool replace);
  bool DelBlob(int& id);
  bool FindBlob(const std::string& table, const std::string& field, char** data, int* length);
  bool NewBlob(const std::string& table, const std::string& field, const char* data, int size,
               bool replace);
  bool DelBlob(const std::string& table, const std::string& field);
  bool QueueBlob(const std::string& table, const std::string& field, const char* data, int size,
                 unsigned char flags);
  void FlushBlobs(const std::string& table);
  // A file of -1 is the tablespace's own database number; mode 2 needs a file.
  void FindData(int id, int size, char* destination, unsigned char mode, int file);
  void WriteData(const char* data, int size, int* id, unsigned char mode, int file);

  // ---- bookmarks, cursors, blob streams
  int BookmarkCreate(SrvHandle& bookmark, const std::string& table);
  int BookmarkDrop(int id);
  int BookmarkOperation(int id, int op);
  int CursorCreate(int& id, const std::string& table, const std::string& key);
  int CursorDrop(int id);
  bool CursorMove(int id, const std::string& table, int op);
  void CreateBlobStream(int a, int b);
  void WriteBlobStream(int stream, int b, int c);
  bool ReadBlobStream(int stream, int* length, char** data);
  void CloseBlobStream(int stream, bool flag);
  void DestroyBlobStream(int stream);

 private:
  // Where a field's bytes lie in a record image, checked against the
  // record data length.
  struct FieldPlace {
    DbdFieldEntry entry;
    int offset;
  };
  FieldPlace PlaceOf(int fieldId, int line) const;
  // Whether the record buffer and both lists of a record type have the
  // record data length that the dictionary gives now; the shared dictionary
  // may have been filled again (by a copy or by the set of open tablespaces)
  // since they were made.
  bool HasCurrentLayout(int recordIndex) const;
  // 10036 with the table name (and the field's, for a field id >= 0) when
  // the record type's buffers are not of the dictionary's current layout.
  void RequireCurrentLayout(int recordIndex, int line, int fieldId) const;
  char* RecordBuffer(int recordIndex);
  const char* RecordBuffer(int recordIndex) const;
  RecState& StateOf(const std::string& table);
  const RecState& StateOf(const std::string& table) const;
  void FreeRecords();

  DbVersion version_;
  std::vector<std::vector<char>> recordBuffers_;
  std::vector<RecList> serverLists_;
  std::vector<RecList> localLists_;
  std::set<int> localMode_;
  KvMap<std::string, RecState> states_;
  int handle_;
  DbStruct* dict_;
  // Set when this description filled a dictionary of its own (see SetDict);
  // copies share it.
  std::shared_ptr<DbStruct> ownDict_;

  // ==== Record access helpers
  int RecordIndex(const std::string& table, int line) const;
  // The field id of `key` in `table`, -1 for an empty key; 2003 at `line`
  // when it names no field of the table.
  int KeyFieldId(const std::string& table, const std::string& key, int line) const;
  int RecordLength(int index) const;
  void ZeroRecord(int index);
  RecState& StateAt(int index);
  const RecState& StateAt(int index) const;
  RecList& CurrentList(int index);
  const RecList& CurrentList(int index) const;
  void LoadListRecord(int index);
  bool RunListQuery(int query, const std::string& table, const std::string& key, bool append,
                    int mode);
  bool RunListExcept(const std::string& table, const std::string& field, bool append, int mode);
  bool RunKeyedFind(int which, const std::string& table, bool append);
  bool WriteCurrent(const std::string& table, bool strict, bool remove);

  std::vector<PendingBlob> pendingBlobs_;
};

#endif  // KVOCLISTL_DBDESC_H_
