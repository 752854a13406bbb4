#ifndef KVOCLISTL_DBDESC_H_
#define KVOCLISTL_DBDESC_H_

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DbStruct.h"
#include "KvMap.h"
#include "KvSet.h"
#include "KvoBuf.h"
#include "KvoExceptLocation.h"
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

// Record access to one tablespace: its version, its dictionary (shared with
// every copy; owned by the set of open tablespaces, or jointly by the
// descriptions when one of them filled a dictionary of its own), one
// zero-filled record buffer and two result lists per record type, the
// per-type key and option state, and the connection handle.
//
// Copies have their own record buffers and lists and share the dictionary;
// the local-list mode is not copied. Names of tables and fields are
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
  // null) is where the fields' SQL information comes from.
  int InitFromImage(const char* image, int length, const std::string& name, int dbNumber,
                    DbDesc* catalog);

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

 private:
  // Where a field's bytes lie in a record image, checked against the
  // record data length.
  struct FieldPlace {
    DbdFieldEntry entry;
    int offset;
  };
  FieldPlace PlaceOf(int fieldId, int line) const;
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
};

#endif  // KVOCLISTL_DBDESC_H_
