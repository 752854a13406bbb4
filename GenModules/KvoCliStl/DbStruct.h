#ifndef KVOCLISTL_DBSTRUCT_H_
#define KVOCLISTL_DBSTRUCT_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DbdImage.h"
#include "KvoExceptLocation.h"
#include "StrVector.h"

class DbDesc;

typedef std::vector<DbdFileEntry> DbdFileTable;
typedef std::vector<DbdRecordEntry> DbdRecordTable;
typedef std::vector<DbdFieldEntry> DbdFieldTable;
typedef std::vector<DbdSetEntry> DbdSetTable;
typedef std::vector<DbdMemberEntry> DbdMemberTable;
typedef std::vector<DbdSortEntry> DbdSortTable;
typedef std::vector<DbdKeyEntry> DbdKeyTable;

// The dictionary of one tablespace: the tables of its dictionary image, the
// upper-case names of its record types and fields, the SQL information of
// every field, its database number and name.
//
// Record id = 10000 + record index; field id = record index * 1000 + the
// field's position in its record type; -1 stands for an unknown name. Every
// name given to a lookup is upper-cased first. Lookups never read outside
// the tables; failures are DbDescError 2001 (file), 2002 (record type) or
// 2003 (field, key, SQL information).
class DbStruct {
 public:
  DbStruct();
  DbStruct(const DbStruct& other);
  DbStruct& operator=(const DbStruct& other);
  ~DbStruct();

  // The empty dictionary every new description points to; it lives for the
  // whole run and is never filled.
  static DbStruct* SharedEmpty();

  // Empties tables, names and SQL information; name "" and number -1. The
  // header stays.
  void Clear();
  // Fills the dictionary from an image. An image that is shorter than the
  // tables its header counts, that counts negative entries, that has a
  // record type of negative length or one of 1000 or more fields (which
  // field ids cannot address) is refused with DbDescError 10070 and the
  // dictionary stays as it was.
  void Parse(const char* image, int length);
  // Fills the SQL information of the fields from the catalog tables of
  // SYSDB (given by its description; null does nothing): the current
  // catalog's tables.id and fields.tableid, or the older one's
  // tablespace.dbid and fields.tspname. Catalog rows naming an unknown table
  // or field are skipped; what the table objects raise passes on.
  void LoadSqlInfo(std::int32_t dbNumber, DbDesc* sysdb);

  // The dictionary back as an image: the header as held, the file, record,
  // field, set, member, sort and key tables, then every record and every
  // field name, each followed by a line feed. Serialize hands out a new
  // block (delete[] by the caller) and answers 0, or 10016 (image null,
  // length 0) when no memory can be had. WriteDbdFile writes the image as
  // directory + name + ".dbd" (the directory text ends with its separator),
  // emptying an existing file first; every failure of the file answers
  // 10006 and may leave a partly written file.
  int Serialize(char** image, int* length) const;
  int WriteDbdFile(const char* directory) const;
  // Parse, then number and name (upper-cased); 0. A damaged image throws as
  // Parse does.
  int InitFromImage(const char* image, int length, const std::string& tablespace,
                    std::int32_t number);
  // The file parsed, the name kept as given; 0, or 10011 when the file
  // cannot be opened or read whole, 10016 when no memory can be had for it.
  // These failures leave the dictionary as it was.
  int LoadDbdFile(const char* path, const char* tablespace, std::int32_t number);

  // Loading code sets these after Parse.
  std::int32_t dbNumber;
  std::string name;

  DbdHeader GetHeader() const { return header_; }
  int GetDbNumber() const { return dbNumber; }
  const char* GetName() const { return name.c_str(); }
  DbdFileTable GetFileTable() const { return files_; }
  DbdRecordTable GetRecordTable() const { return records_; }
  DbdFieldTable GetFieldTable() const { return fields_; }
  StrVector GetRecordNames() const { return recordNames_; }
  StrVector GetFieldNames() const { return fieldNames_; }

  // Names and ids.
  int FindRecord(const std::string& record) const;
  int FindField(const std::string& record, const std::string& field) const;
  int FindRecordOrThrow(const std::string& record, const KvoExceptLocation& where) const;
  int FindFieldOrThrow(const std::string& record, const std::string& field,
                       const KvoExceptLocation& where) const;
  std::pair<int, int> FindRecordAndField(const std::string& record, const std::string& field,
                                         const KvoExceptLocation& where) const;
  std::string GetRecordName(int recordId) const;
  // When recordName is given and the field exists, it receives the record
  // type's name.
  std::string GetFieldName(int fieldId, std::string* recordName = nullptr) const;

  // Entries.
  DbdFileEntry GetFileEntry(std::int16_t index) const;
  DbdRecordEntry GetRecordEntryAt(std::int16_t index) const;
  DbdRecordEntry GetRecordEntry(int recordId) const;
  DbdRecordEntry GetRecordEntryByName(const std::string& record) const;
  DbdFieldEntry GetFieldEntryAt(std::int16_t index) const;
  // The position is not checked against the record type's own field count:
  // a position past its last field names a field of a following record type.
  DbdFieldEntry GetFieldEntry(int fieldId) const;
  DbdFieldEntry GetFieldEntryByNames(const std::string& record, const std::string& field) const;
  int GetRecordDataLength(const std::string& record) const;
  // With asText, a signed 'c' field longer than one byte counts without its NUL.
  int GetFieldLength(const std::string& record, const std::string& field, bool asText) const;

  // Keys.
  int FindUniqueKeyField(int recordId) const;
  int FindUniqueKeyFieldByName(const std::string& record) const;
  DbdFieldEntry GetUniqueKeyFieldEntry(const std::string& record) const;
  bool IsUniqueKeyField(const std::string& record, const std::string& field) const;
  bool IsCompoundKeyField(const std::string& record, const std::string& field) const;
  bool IsCompoundKeyFieldId(int fieldId) const;
  // The key-table entries of a compound key (empty for any other field).
  void GetKeyEntries(int fieldId, DbdKeyTable& out) const;
  void GetKeyFieldEntries(int fieldId, DbdFieldTable& out) const;
  // Appends the component names; a failure empties the list.
  void GetKeyFieldNames(int fieldId, StrVector& out) const;
  void GetKeyFieldNamesByNames(const std::string& record, const std::string& keyField,
                               StrVector& out) const;
  // The name is compared exactly, without upper-casing.
  bool IsInCompoundKey(int keyFieldId, const std::string& field) const;
  bool IsFieldInCompoundKey(const std::string& record, const std::string& keyField,
                            const std::string& field) const;
  void GetKeyOrFieldNames(const std::string& record, const std::string& field,
                          StrVector& out) const;
  // The compound key made of exactly those fields (in any order), or "". The
  // text stays valid until the next call.
  const char* FindCompoundKeyByFields(const std::string& record, const StrVector& fields);

  // Fields of a record type; group and compound key fields only withKeys.
  void GetRecordFieldEntries(int recordId, DbdFieldTable& out, bool withKeys) const;
  void GetRecordFieldNames(int recordId, StrVector& out, bool withKeys) const;
  void GetRecordFieldEntriesByName(const std::string& record, DbdFieldTable& out,
                                   bool withKeys) const;
  void GetRecordFieldNamesByName(const std::string& record, StrVector& out, bool withKeys) const;

  // SQL information.
  SqlInfo GetSqlInfo(int fieldId) const;
  SqlInfo GetSqlInfoByNames(const std::string& record, const std::string& field) const;

 private:
  int RecordIndexOfId(int recordId) const;
  int FieldIndexOfId(int fieldId) const;
  int FieldIndexOf(const std::string& record, const std::string& field) const;
  bool IsFieldIndex(int index) const;
  template <typename Visit>
  void ForEachFieldOf(int recordIndex, Visit visit) const;
  // Calls write(bytes, length) for each part of the image in order; stops
  // at the first that answers false and answers false then.
  template <typename Write>
  bool WriteParts(Write write) const;

  DbdHeader header_;
  DbdFileTable files_;
  DbdRecordTable records_;
  DbdFieldTable fields_;
  DbdKeyTable keys_;
  DbdSetTable sets_;
  DbdMemberTable members_;
  DbdSortTable sorts_;
  StrVector recordNames_;
  StrVector fieldNames_;
  std::vector<SqlInfo> sqlInfo_;
  std::string keyByFieldsResult_;
};

#endif  // KVOCLISTL_DBSTRUCT_H_
