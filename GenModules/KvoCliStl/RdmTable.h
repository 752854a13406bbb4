#ifndef KVOCLISTL_RDMTABLE_H_
#define KVOCLISTL_RDMTABLE_H_

#include <string>

#include "DbDesc.h"
#include "DbStruct.h"
#include "KvMap.h"
#include "KvSet.h"
#include "KvoExceptLocation.h"
#include "RdmBookmark.h"
#include "RdmCursor.h"
#include "StrVector.h"
#include "kvoclistl/rdmfld.h"

// One table (record type) of a DbDesc, which it points to without owning:
// the description must outlive the table and every field it hands out.
//
// A bound table holds one field object per data field and an alias table
// through which callers name the fields; every field starts with its own
// name as its only alias, and an alias replaces that name. The record
// operations forward to the description with the table's name, after
// translating the names they were given: a "key" name is replaced by the
// field its alias stands for (or passed on as it is), a "field" name must
// reach a field through the aliases (else DbDescError 2003). Answers and
// failures of the description pass through unchanged. Everything that
// reaches the description raises 2011 on an unbound table. The current
// record and lists live in the description, so tables bound to the same
// table of the same description share them.
class RdmTable {
 public:
  RdmTable();
  // Binds the table; 2002 (tablespace, table) when the dictionary lacks it.
  RdmTable(DbDesc* desc, const std::string& table);
  // Copies share the bookmarks and cursors; the changed flag is not copied.
  RdmTable(const RdmTable& other);
  RdmTable& operator=(const RdmTable& other);
  virtual ~RdmTable();

  // The description, or 2011 at `where` when the table is unbound.
  DbDesc* RequireDesc(const KvoExceptLocation& where) const;

  // ---- server moves, keys and keyed finds
  virtual bool Move(int dir);
  virtual bool MoveByKey(int dir, const std::string& key);
  virtual bool GoToListPos(int pos);
  virtual bool ListMove(int dir);
  virtual void DefineKey(const std::string& key);
  // The current key as its alias; "" when there is none.
  virtual std::string GetKeyName();
  virtual std::string GetUniqueKeyName();
  virtual bool DefineUniqueKey();
  virtual bool IsUniqueKeyField(const std::string& field);
  virtual bool IsUniqueKey(const std::string& field);
  virtual bool FindRec();
  virtual bool FindRecByKey(const std::string& key);
  virtual bool FindRecNext();
  virtual bool FindRecNextByKey(const std::string& key);
  virtual bool FindRecPrev();
  virtual bool FindRecPrevByKey(const std::string& key);
  virtual bool FindRecAppend();
  virtual bool FindRecByKeyAppend(const std::string& key);
  virtual bool FindRecNextAppend();
  virtual bool FindRecNextByKeyAppend(const std::string& key);
  virtual bool FindRecPrevAppend();
  virtual bool FindRecPrevByKeyAppend(const std::string& key);

  // ---- result lists
  virtual void BeginLocalList();
  virtual bool FindList(const std::string& key, int mode);
  virtual bool FindListOr(const std::string& key, int mode);
  virtual bool FindGreater(const std::string& key, int mode);
  virtual bool FindLess(const std::string& key, int mode);
  virtual bool FindListExcept(const std::string& field, int mode);
  virtual bool FindBetween(const std::string& key, int mode);
  virtual bool FindListAppend(const std::string& key);
  virtual bool FindListOrAppend(const std::string& key);
  virtual bool FindGreaterAppend(const std::string& key);
  virtual bool FindLessAppend(const std::string& key);
  virtual bool FindListExceptAppend(const std::string& field);
  virtual bool FindBetweenAppend(const std::string& key);
  virtual bool ListNext();
  virtual std::string ListAggregate(const std::string& field, int op);

  // ---- writes and the record buffer
  virtual void NewRec();
  virtual bool ModRec(bool strict);
  virtual bool DelRec(bool strict);
  virtual void TruncateFile();
  virtual bool UpdateListItem(bool strict);
  virtual bool RemoveListItem();
  virtual int GetListPos();
  virtual bool SetListPos(int pos);
  virtual bool ClearRec();
  virtual bool ClearList();
  virtual int GetRecLen();
  virtual int GetFieldLen(const std::string& field, bool asText);
  virtual bool ReadCurrentRec(bool strict);
  virtual int GetListCount();
  virtual bool IsListEmpty();
  virtual void SortList(const std::string& field, bool descending);
  virtual std::string GetSortField();

  // ---- compound keys and list searches
  // Components of a compound key, as aliases.
  virtual void GetKeyFields(const std::string& key, StrVector& out);
  virtual bool IsCompoundKey(const std::string& field);
  virtual bool IsInCompoundKey(const std::string& key, const std::string& field);
  // Components of a compound key, or the field itself, as aliases.
  virtual void GetKeyFieldsOrSelf(const std::string& field, StrVector& out);
  virtual void GetFieldStrs(const StrVector& names, StrVector& out);
  virtual bool ListLocateMulti(const FieldValues& pairs, int start);
  virtual bool ListLocate(const std::string& field, const std::string& value, int start);
  virtual int ListFindMulti(const FieldValues& pairs, int start);
  virtual int ListFind(const std::string& field, const std::string& value, int start);
  virtual bool ListRemoveAt(int pos);
  virtual int ListFindRemove(const std::string& field, const std::string& value, int start);
  virtual void ListRemoveAll(const std::string& field, const std::string& value, int start);

  // ---- id counter
  // The counter is <TABLESPACE>_<table as bound>_NextID until set.
  virtual const std::string& GetNextIdName();
  virtual void SetNextIdName(const std::string& counter);
  virtual int GetNextId();
  virtual int GetCount();

  // ---- aliases
  // Replaces the field's current alias by `alias`; 2015 when the alias
  // already names another field, 2003 when `field` is no current alias.
  virtual bool SetAlias(const std::string& alias, const std::string& field);
  // SetAlias pair by pair; stops at the first pair that answers false.
  virtual bool SetAliases(const FieldValues& pairs);
  // The first alias (in alias order) of the field; "" or 2003 when none.
  virtual std::string GetAlias(const std::string& field, bool required);
  // Always DbDescError 10038.
  virtual void NotSupported();
  // Adds field name -> alias for every alias; entries already there stay.
  virtual void GetAliases(KvMap<std::string, std::string>& out);
  // The field's position in name order (not record order).
  virtual short GetFieldIndex(const std::string& field);

  // ---- bookmarks and cursors, kept by name
  virtual bool CreateBookmark(const std::string& name);
  virtual void DropBookmark(const std::string& name);
  virtual bool BookmarkOperation1(const std::string& name);
  virtual bool BookmarkOperation0(const std::string& name);
  virtual bool CreateCursor(const std::string& name, const std::string& key);
  virtual void DropCursor(const std::string& name);
  // False when the move reached no record.
  virtual bool CursorMove(const std::string& name, int dir);

  // ---- the table and its tablespace
  const char* GetName() const { return name.c_str(); }
  DbDesc* GetDesc() const { return desc; }
  int GetFieldCount() const { return static_cast<int>(fields.size()); }
  bool IsFieldsChanged() const { return fieldsChanged; }
  void SetFieldsChanged(bool changed) { fieldsChanged = changed; }
  const char* GetDbName() const;
  // "<TABLESPACE>.<TABLE>".
  std::string GetFullName() const;

  // ---- locks, transactions, lists and dictionary facts of the table
  bool LockRecord(int mode, std::string& holder);
  bool UnlockRecord(int mode);
  bool WhoMadeLock(int mode, std::string& holder);
  bool BeginTransaction(const std::string& transaction, bool strict);
  void EndTransaction(bool commit);
  void SetList(const char* data, int bytes);
  void ListAppendCurrent();
  bool ListAddValues(const std::string& field, const StrVector& texts);
  bool ListAddColumns(const FieldColumns& columns);
  // Every field entry of the table in order, compound-key and group fields
  // included.
  void GetFieldEntries(DbdFieldTable& out);
  // The compound key made of exactly those fields, or "".
  std::string FindCompoundKey(const StrVector& fieldNames);
  SqlInfo GetSqlInfo(int fieldId);
  SqlInfo GetSqlInfo(const std::string& field);
  void SetOptions(const KvSet& options);
  KvSet GetOptions();
  void AddOption(int option);
  void RemoveOption(int option);

  // ---- fields
  // By name through the aliases, case-insensitive; 2003 (table, name).
  RdmFld& GetField(const std::string& name);
  const RdmFld& GetField(const std::string& name) const;
  // By position in record order; 2003 (table, position).
  RdmFld& GetFieldAt(int position);
  const RdmFld& GetFieldAt(int position) const;
  StrVector& GetFieldNames(StrVector& out) const;
  // asField: among the field names; otherwise among the aliases.
  bool HasField(const std::string& name, bool asField) const;
  // Adds a copy of a field object, bound or detached; 2003 when its name is
  // empty or already used.
  void AddField(const RdmFld& field);
  // Rebuilds the field set from names of the table's dictionary, taken as
  // they are written (a name is found by GetField only when upper-case).
  void SetFields(StrVector names);
  // Rebuilds the field set from another table's: its names and aliases,
  // bound fields on this table, detached ones detached, each under the
  // other table's key, so that every field is reached as it was there.
  void CopyFields(const RdmTable& other);

 private:
  // RequireDesc with a location in this module.
  DbDesc* Bound(int line) const;
  // The name a "key" argument stands for: the field of an alias, or the
  // name itself.
  std::string KeyName(const std::string& key) const;
  // The field name a "field" argument reaches through the aliases.
  std::string FieldName(const std::string& field) const;
  FieldValues FieldPairs(const FieldValues& pairs) const;
  // The field behind a position in record order; 2003 (table, position).
  const RdmFld& FieldAt(int position) const;
  // Fields and aliases of the dictionary's record type.
  void BindFields();

  std::string name;
  int recordId;
  DbDesc* desc;
  KvMap<std::string, RdmFld> fields;
  DbdRecordEntry recordEntry;
  StrVector fieldNames;
  std::string nextIdName;
  KvMap<std::string, std::string> aliases;
  bool fieldsChanged;
  KvMap<std::string, RdmBookmark> bookmarks;
  KvMap<std::string, RdmCursor> cursors;
};

#endif  // KVOCLISTL_RDMTABLE_H_
