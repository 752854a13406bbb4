// Table object: binding, copying and the record operations, which forward to
// the description with the table's name.

#include "RdmTable.h"

#include "DbDescError.h"
#include "KvoUtilsText.h"

namespace {

// RdmTableFields.cpp defines the same text, so errors from both halves of the class report one
// module.
const char kModule[] = "GenModules/KvoCliStl/RdmTable";

// The line is a parameter because __LINE__ has to expand at the throwing statement; written in
// here, it would give this line for every error.
KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

}  // namespace

// An unbound table has record id -1 and no description. AddField, the aliases and the counter name
// still work on it, while whatever goes through Bound raises 2011.
RdmTable::RdmTable() : recordId(-1), desc(nullptr), recordEntry(), fieldsChanged(false) {}

// Both checks come before any member is filled from the arguments, so a failure throws without a
// half-bound table. For a table given as "Orders" in tablespace SHOP, the counter becomes
// SHOP_Orders_NextID and the name becomes ORDERS.
RdmTable::RdmTable(DbDesc* description, const std::string& table)
    : recordId(-1), desc(nullptr), recordEntry(), fieldsChanged(false) {
  if (description == nullptr) {
    throw DbDescError(2011, Here(__LINE__), StrVector());
  }
  // The lookup takes the table name as the caller wrote it; upper-casing happens only further
  // down.
  recordId = description->GetRecordId(table);
  if (recordId == -1) {
    throw DbDescError(2002, Here(__LINE__), StrVector() << description->GetDbName() << table);
  }
  // Must be set before the counter name is built: GetDbName goes through Bound, which raises 2011
  // while desc is null.
  desc = description;
  name = table;
  // Built from the argument, not from the upper-cased member, so the counter keeps the caller's
  // spelling of the table.
  nextIdName = std::string(GetDbName()) + "_" + table + "_NextID";
  name = KvoUtils::ToUpper(name);
  recordEntry = desc->GetRecordEntry(recordId);
  // Reads desc, recordId and the upper-cased name, so all three must be in place by now.
  BindFields();
  fieldsChanged = true;
}

// Each field is stored under its dictionary name with that same name as its alias. Until SetAlias
// changes something, a field is therefore reached by its own name.
void RdmTable::BindFields() {
  StrVector names;
  DbdFieldTable entries;
  desc->GetFieldNames(recordId, names, false);
  desc->GetFieldEntries(recordId, entries, false);
  fieldNames = names;
  // Names and entries are walked as parallel lists and the shorter one ends the loop. The entries
  // serve only as this bound; their contents are not read here.
  for (std::size_t i = 0; i < names.size() && i < entries.size(); ++i) {
    fields.Add(names[i], RdmFld(desc, name, names[i], false));
    aliases.Add(names[i], names[i]);
  }
}

// The copy points to the same description under the same table name, so it works on the same
// current record and lists as the original. Its changed flag starts at false, whatever the
// original's was.
RdmTable::RdmTable(const RdmTable& other)
    : name(other.name),
      recordId(other.recordId),
      desc(other.desc),
      fields(other.fields),
      recordEntry(other.recordEntry),
      fieldNames(other.fieldNames),
      nextIdName(other.nextIdName),
      aliases(other.aliases),
      fieldsChanged(false),
      bookmarks(other.bookmarks),
      cursors(other.cursors) {}

// The changed flag is neither copied nor reset: this table keeps its own, whereas the copy
// constructor starts with false.
RdmTable& RdmTable::operator=(const RdmTable& other) {
  if (this == &other) return *this;
  // Copies first, so that a failed allocation leaves this table as it was.
  KvMap<std::string, RdmFld> newFields(other.fields);
  StrVector newNames(other.fieldNames);
  KvMap<std::string, std::string> newAliases(other.aliases);
  KvMap<std::string, RdmBookmark> newBookmarks(other.bookmarks);
  KvMap<std::string, RdmCursor> newCursors(other.cursors);
  recordId = other.recordId;
  name = other.name;
  desc = other.desc;
  // The swaps move the old contents into the locals, which free them on return.
  fields.swap(newFields);
  fieldNames.swap(newNames);
  recordEntry = other.recordEntry;
  nextIdName = other.nextIdName;
  aliases.swap(newAliases);
  bookmarks.swap(newBookmarks);
  cursors.swap(newCursors);
  return *this;
}

RdmTable::~RdmTable() = default;

// The single check for a bound table. Callers outside pass their own location, so the error points
// at them and not at this module.
DbDesc* RdmTable::RequireDesc(const KvoExceptLocation& where) const {
  if (desc == nullptr) {
    throw DbDescError(2011, where, StrVector());
  }
  return desc;
}

// Callers pass their own __LINE__, so the 2011 error tells which forwarding method was used on the
// unbound table.
DbDesc* RdmTable::Bound(int line) const { return RequireDesc(Here(line)); }

// ---- name rules -------------------------------------------------------------

std::string RdmTable::KeyName(const std::string& key) const {
  // A name that is no alias is no error: it goes on unchanged, case included, which lets names of
  // compound keys through. With NR as the alias of ORDER_NO, "nr" gives ORDER_NO, while "Key1"
  // stays "Key1".
  if (!HasField(key, false)) return key;
  // HasField upper-cases only its own copy, so the lookup has to repeat it to hit the entry just
  // tested.
  return aliases.Get(KvoUtils::ToUpper(key));
}

// Stricter than KeyName: GetField raises 2003 for a name that is no current alias. Once NR has
// replaced ORDER_NO as the alias, "nr" gives ORDER_NO, but "ORDER_NO" itself raises 2003.
std::string RdmTable::FieldName(const std::string& field) const {
  return GetField(field).GetName();
}

// Order, duplicates and values are kept; only the names change. One unknown name raises 2003
// before the description sees any pair.
FieldValues RdmTable::FieldPairs(const FieldValues& pairs) const {
  FieldValues resolved;
  for (const auto& pair : pairs) resolved.emplace_back(FieldName(pair.first), pair.second);
  return resolved;
}

// ---- server moves, keys and keyed finds --------------------------------------

bool RdmTable::Move(int dir) { return Bound(__LINE__)->Move(dir, name); }

// The key reaches the description as given, without passing through KeyName.
bool RdmTable::MoveByKey(int dir, const std::string& key) {
  return Bound(__LINE__)->MoveByKey(dir, key, name);
}

// Goes through the virtual SetListPos, so an override of that method also governs this one.
bool RdmTable::GoToListPos(int pos) { return SetListPos(pos); }

bool RdmTable::ListMove(int dir) { return Bound(__LINE__)->ListMove(dir, name); }

void RdmTable::DefineKey(const std::string& key) { Bound(__LINE__)->DefineKey(name, KeyName(key)); }

std::string RdmTable::GetUniqueKeyName() { return Bound(__LINE__)->GetUniqueKeyName(name); }

bool RdmTable::DefineUniqueKey() { return Bound(__LINE__)->DefineUniqueKey(name); }

bool RdmTable::IsUniqueKeyField(const std::string& field) {
  // The description is fetched in a statement of its own because FieldName can throw as well: an
  // unbound table thus reports 2011 before an unknown field can report 2003. The other methods
  // that call FieldName or FieldPairs do the same. KeyName raises no 2003, so its callers need
  // only one expression.
  DbDesc* d = Bound(__LINE__);
  return d->IsUniqueKeyField(name, FieldName(field));
}

bool RdmTable::IsUniqueKey(const std::string& field) {
  return Bound(__LINE__)->IsUniqueKey(name, KeyName(field));
}

bool RdmTable::FindRec() { return Bound(__LINE__)->FindRec(name); }

// An unknown key name is not refused here; the description receives it and decides the outcome.
bool RdmTable::FindRecByKey(const std::string& key) {
  return Bound(__LINE__)->FindRecByKey(name, KeyName(key));
}

bool RdmTable::FindRecNext() { return Bound(__LINE__)->FindRecNext(name); }

bool RdmTable::FindRecNextByKey(const std::string& key) {
  return Bound(__LINE__)->FindRecNextByKey(name, KeyName(key));
}

bool RdmTable::FindRecPrev() { return Bound(__LINE__)->FindRecPrev(name); }

bool RdmTable::FindRecPrevByKey(const std::string& key) {
  return Bound(__LINE__)->FindRecPrevByKey(name, KeyName(key));
}

bool RdmTable::FindRecAppend() { return Bound(__LINE__)->FindRecAppend(name); }

bool RdmTable::FindRecByKeyAppend(const std::string& key) {
  return Bound(__LINE__)->FindRecByKeyAppend(name, KeyName(key));
}

bool RdmTable::FindRecNextAppend() { return Bound(__LINE__)->FindRecNextAppend(name); }

bool RdmTable::FindRecNextByKeyAppend(const std::string& key) {
  return Bound(__LINE__)->FindRecNextByKeyAppend(name, KeyName(key));
}

bool RdmTable::FindRecPrevAppend() { return Bound(__LINE__)->FindRecPrevAppend(name); }

bool RdmTable::FindRecPrevByKeyAppend(const std::string& key) {
  return Bound(__LINE__)->FindRecPrevByKeyAppend(name, KeyName(key));
}

// ---- result lists ------------------------------------------------------------

void RdmTable::BeginLocalList() { Bound(__LINE__)->BeginLocalList(name); }

bool RdmTable::FindList(const std::string& key, int mode) {
  return Bound(__LINE__)->FindList(name, KeyName(key), mode);
}

bool RdmTable::FindListOr(const std::string& key, int mode) {
  return Bound(__LINE__)->FindListOr(name, KeyName(key), mode);
}

bool RdmTable::FindGreater(const std::string& key, int mode) {
  return Bound(__LINE__)->FindGreater(name, KeyName(key), mode);
}

bool RdmTable::FindLess(const std::string& key, int mode) {
  return Bound(__LINE__)->FindLess(name, KeyName(key), mode);
}

bool RdmTable::FindListExcept(const std::string& field, int mode) {
  return Bound(__LINE__)->FindListExcept(name, KeyName(field), mode);
}

bool RdmTable::FindBetween(const std::string& key, int mode) {
  return Bound(__LINE__)->FindBetween(name, KeyName(key), mode);
}

bool RdmTable::FindListAppend(const std::string& key) {
  return Bound(__LINE__)->FindListAppend(name, KeyName(key));
}

bool RdmTable::FindListOrAppend(const std::string& key) {
  return Bound(__LINE__)->FindListOrAppend(name, KeyName(key));
}

bool RdmTable::FindGreaterAppend(const std::string& key) {
  return Bound(__LINE__)->FindGreaterAppend(name, KeyName(key));
}

bool RdmTable::FindLessAppend(const std::string& key) {
  return Bound(__LINE__)->FindLessAppend(name, KeyName(key));
}

bool RdmTable::FindListExceptAppend(const std::string& field) {
  return Bound(__LINE__)->FindListExceptAppend(name, KeyName(field));
}

bool RdmTable::FindBetweenAppend(const std::string& key) {
  return Bound(__LINE__)->FindBetweenAppend(name, KeyName(key));
}

bool RdmTable::ListNext() { return Bound(__LINE__)->ListNext(name); }

std::string RdmTable::ListAggregate(const std::string& field, int op) {
  // Fetched first so that 2011 comes ahead of a 2003 from FieldName.
  DbDesc* d = Bound(__LINE__);
  return d->ListAggregate(name, FieldName(field), op);
}

// ---- writes and the record buffer --------------------------------------------

void RdmTable::NewRec() { Bound(__LINE__)->NewRec(name); }

bool RdmTable::ModRec(bool strict) { return Bound(__LINE__)->ModRec(name, strict); }

bool RdmTable::DelRec(bool strict) { return Bound(__LINE__)->DelRec(name, strict); }

void RdmTable::TruncateFile() { Bound(__LINE__)->TruncateFile(name); }

bool RdmTable::UpdateListItem(bool strict) { return Bound(__LINE__)->UpdateListItem(name, strict); }

bool RdmTable::RemoveListItem() { return Bound(__LINE__)->RemoveListItem(name); }

int RdmTable::GetListPos() { return Bound(__LINE__)->GetListPos(name); }

bool RdmTable::SetListPos(int pos) { return Bound(__LINE__)->SetListPos(name, pos); }

bool RdmTable::ClearRec() { return Bound(__LINE__)->ClearRec(name); }

bool RdmTable::ClearList() { return Bound(__LINE__)->ClearList(name); }

int RdmTable::GetRecLen() { return Bound(__LINE__)->GetRecLen(name); }

// The field name is forwarded untranslated, so an alias is not resolved on this path.
int RdmTable::GetFieldLen(const std::string& field, bool asText) {
  return Bound(__LINE__)->GetFieldLen(name, field, asText);
}

bool RdmTable::ReadCurrentRec(bool strict) { return Bound(__LINE__)->ReadCurrentRec(name, strict); }

int RdmTable::GetListCount() { return Bound(__LINE__)->GetListCount(name); }

// Uses the virtual GetListCount, and so raises 2011 on an unbound table instead of answering true.
bool RdmTable::IsListEmpty() { return GetListCount() == 0; }

void RdmTable::SortList(const std::string& field, bool descending) {
  DbDesc* d = Bound(__LINE__);
  d->SortList(name, FieldName(field), descending);
}

std::string RdmTable::GetSortField() { return Bound(__LINE__)->GetSortField(name); }

// ---- compound keys and list searches -------------------------------------------

bool RdmTable::IsCompoundKey(const std::string& field) {
  return Bound(__LINE__)->IsCompoundKey(name, KeyName(field));
}

// Only the key is translated; the field is handed on as written.
bool RdmTable::IsInCompoundKey(const std::string& key, const std::string& field) {
  return Bound(__LINE__)->IsInCompoundKey(name, KeyName(key), field);
}

void RdmTable::GetFieldStrs(const StrVector& names, StrVector& out) {
  DbDesc* d = Bound(__LINE__);
  StrVector resolved;
  // All names are resolved, in the caller's order, before the description is called, so an unknown
  // one raises 2003 with `out` still untouched.
  for (const std::string& field : names) resolved.push_back(FieldName(field));
  d->GetFieldStrs(name, resolved, out);
}

bool RdmTable::ListLocateMulti(const FieldValues& pairs, int start) {
  DbDesc* d = Bound(__LINE__);
  return d->ListLocateMulti(name, FieldPairs(pairs), start);
}

bool RdmTable::ListLocate(const std::string& field, const std::string& value, int start) {
  DbDesc* d = Bound(__LINE__);
  return d->ListLocate(name, FieldName(field), value, start);
}

int RdmTable::ListFindMulti(const FieldValues& pairs, int start) {
  DbDesc* d = Bound(__LINE__);
  return d->ListFindMulti(name, FieldPairs(pairs), start);
}

int RdmTable::ListFind(const std::string& field, const std::string& value, int start) {
  DbDesc* d = Bound(__LINE__);
  return d->ListFind(name, FieldName(field), value, start);
}

bool RdmTable::ListRemoveAt(int pos) { return Bound(__LINE__)->ListRemoveAt(name, pos); }

int RdmTable::ListFindRemove(const std::string& field, const std::string& value, int start) {
  DbDesc* d = Bound(__LINE__);
  return d->ListFindRemove(name, FieldName(field), value, start);
}

void RdmTable::ListRemoveAll(const std::string& field, const std::string& value, int start) {
  DbDesc* d = Bound(__LINE__);
  d->ListRemoveAll(name, FieldName(field), value, start);
}

// ---- id counter ------------------------------------------------------------------

const std::string& RdmTable::GetNextIdName() { return nextIdName; }

// Stored exactly as given, without upper-casing or a check, and possible on an unbound table.
// Copies made later take it along.
void RdmTable::SetNextIdName(const std::string& counter) { nextIdName = counter; }

// Asks by counter name, not by table name: tables of one description that are given the same
// counter name ask for the same counter.
int RdmTable::GetNextId() { return Bound(__LINE__)->GetNextId(nextIdName); }

int RdmTable::GetCount() { return Bound(__LINE__)->GetCount(name); }

// Throws without looking at the description, so an unbound table gives 10038 here and not 2011.
void RdmTable::NotSupported() { throw DbDescError(10038, Here(__LINE__), StrVector()); }

// ---- the table and its tablespace -------------------------------------------------

const char* RdmTable::GetDbName() const { return Bound(__LINE__)->GetDbName(); }

std::string RdmTable::GetFullName() const {
  const char* db = Bound(__LINE__)->GetDbName();
  // The std::string is needed because two plain character pointers cannot be joined with +. SHOP
  // and ORDERS give "SHOP.ORDERS".
  return std::string(db) + "." + name;
}

bool RdmTable::LockRecord(int mode, std::string& holder) {
  return Bound(__LINE__)->LockRecord(name, mode, holder);
}

bool RdmTable::UnlockRecord(int mode) { return Bound(__LINE__)->UnlockRecord(name, mode); }

bool RdmTable::WhoMadeLock(int mode, std::string& holder) {
  return Bound(__LINE__)->WhoMadeLock(name, mode, holder);
}

// The table's name is not passed: the transaction is opened on the description, which other tables
// may be using too.
bool RdmTable::BeginTransaction(const std::string& transaction, bool strict) {
  return Bound(__LINE__)->BeginTransaction(transaction, strict);
}

// Like the start, this acts on the description, so it can be called through another table bound to
// the same one.
void RdmTable::EndTransaction(bool commit) { Bound(__LINE__)->EndTransaction(commit); }

void RdmTable::SetList(const char* data, int bytes) { Bound(__LINE__)->SetList(name, data, bytes); }

void RdmTable::ListAppendCurrent() { Bound(__LINE__)->ListAppendCurrent(name); }

// Neither the field here nor the columns in ListAddColumns are translated through the aliases.
bool RdmTable::ListAddValues(const std::string& field, const StrVector& texts) {
  return Bound(__LINE__)->ListAddValues(name, field, texts);
}

bool RdmTable::ListAddColumns(const FieldColumns& columns) {
  return Bound(__LINE__)->ListAddColumns(name, columns);
}

void RdmTable::GetFieldEntries(DbdFieldTable& out) {
  // Passes true where BindFields passes false, so this list can hold entries that have no field
  // object in the table.
  Bound(__LINE__)->GetFieldEntries(name, out, true);
}

// The names are compared by the description as they stand; aliases are not resolved first.
std::string RdmTable::FindCompoundKey(const StrVector& names) {
  return Bound(__LINE__)->FindCompoundKey(name, names);
}

// Looks up by field id alone, without the table's name, unlike the overload that takes a field
// name.
SqlInfo RdmTable::GetSqlInfo(int fieldId) { return Bound(__LINE__)->GetSqlInfo(fieldId); }

SqlInfo RdmTable::GetSqlInfo(const std::string& field) {
  return Bound(__LINE__)->GetSqlInfo(name, field);
}

// The options are handed to the description under the table's name and nothing is stored in this
// object, so copying a table carries no options of its own.
void RdmTable::SetOptions(const KvSet& options) { Bound(__LINE__)->SetOptions(name, options); }

KvSet RdmTable::GetOptions() { return Bound(__LINE__)->GetOptions(name); }

void RdmTable::AddOption(int option) { Bound(__LINE__)->AddOption(name, option); }

void RdmTable::RemoveOption(int option) { Bound(__LINE__)->RemoveOption(name, option); }
