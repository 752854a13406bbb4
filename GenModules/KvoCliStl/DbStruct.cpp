/*
 * Turns the binary dictionary image of a tablespace into tables of files, record types, fields,
 * sets, members, sorts and keys, and answers lookups in them by name, id or index. Parse checks
 * the image, fills a separate object and then assigns it, so lookups never see a half-read
 * dictionary. Names are kept in upper case and lead to ids: 10000 + index for a record type,
 * record index * 1000 + position for a field. FindRecord, ForEachFieldOf and FieldIndexOfId carry
 * most of the other lookups. Searches answer -1 for something unknown, while the entry getters
 * throw.
 */
#include "DbStruct.h"

#include <algorithm>
#include <cstring>

#include "DbDescError.h"
#include "KvoUtilsText.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/DbStruct";

// The code by which a damaged image is refused.
const int kDamagedImage = 10070;
// Field ids are record index * 1000 + position.
const int kFieldsPerRecord = 1000;

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// Adds this module's location to a code. The line has to be passed in, since __LINE__ written here
// would name this helper for every error.
DbDescError Error(int code, int line, const StrVector& args = StrVector()) {
  return DbDescError(code, Here(line), args);
}

// Reads the entries of one table from the image; the caller has checked that
// they lie inside it. The image is little-endian, as the entries are on the
// platform.
template <typename Entry>
void ReadTable(const char* image, std::size_t& pos, int count, std::vector<Entry>& table) {
  // The count must not be negative, as the cast would turn it into a huge size. With a count of 0
  // the copy is skipped, because data() of an empty vector may be null.
  table.resize(static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(table.data(), image + pos, sizeof(Entry) * count);
  pos += sizeof(Entry) * count;
}

// Reads one name ended by a line feed (or by the end of the image); the read
// position moves past the line feed, or by one past the end.
std::string ReadName(const char* image, std::size_t length, std::size_t& pos) {
  std::string text;
  // The position may already be past the end, and length - pos would then wrap around. For the 7
  // bytes "ID", line feed, "NAME" the calls give "ID" and move to 3, then "NAME" and move to 8,
  // then empty names.
  if (pos < length) {
    const char* start = image + pos;
    const void* feed = std::memchr(start, '\n', length - pos);
    const std::size_t n = feed ? static_cast<const char*>(feed) - start : length - pos;
    text.assign(start, n);
    pos += n;
  }
  ++pos;
  // Stored in upper case so that the searches can convert the wanted name once and compare for
  // equality.
  return KvoUtils::ToUpper(text);
}

}  // namespace

// A fresh object has number -1, empty tables and a header of zeros; the header is a plain struct
// that would otherwise hold random bytes.
DbStruct::DbStruct() : dbNumber(-1) { std::memset(&header_, 0, sizeof header_); }

// Members are listed by hand, and the last answer of FindCompoundKeyByFields is left out, so a
// copy starts with an empty one. A new member has to be added here, in the assignment and in
// Clear, or it is silently lost in copies.
DbStruct::DbStruct(const DbStruct& other)
    : dbNumber(other.dbNumber),
      name(other.name),
      header_(other.header_),
      files_(other.files_),
      records_(other.records_),
      fields_(other.fields_),
      keys_(other.keys_),
      sets_(other.sets_),
      members_(other.members_),
      sorts_(other.sorts_),
      recordNames_(other.recordNames_),
      fieldNames_(other.fieldNames_),
      sqlInfo_(other.sqlInfo_) {}

DbStruct& DbStruct::operator=(const DbStruct& other) {
  if (this == &other) return *this;
  // Copying is the step that can run out of memory, and it happens before this object changes. The
  // swaps that follow do not throw, so a failed assignment leaves the old contents whole.
  DbStruct copy(other);
  // Everything but the last answer of FindCompoundKeyByFields.
  std::swap(dbNumber, copy.dbNumber);
  name.swap(copy.name);
  header_ = copy.header_;
  files_.swap(copy.files_);
  records_.swap(copy.records_);
  fields_.swap(copy.fields_);
  keys_.swap(copy.keys_);
  sets_.swap(copy.sets_);
  members_.swap(copy.members_);
  sorts_.swap(copy.sorts_);
  recordNames_.swap(copy.recordNames_);
  fieldNames_.swap(copy.fieldNames_);
  sqlInfo_.swap(copy.sqlInfo_);
  return *this;
}

DbStruct::~DbStruct() = default;

// Gives every caller the same object, created on first use. It must not be filled or changed
// through the returned pointer, since all holders would see the change.
DbStruct* DbStruct::SharedEmpty() {
  static DbStruct empty;
  return &empty;
}

// Empties the tables and names and sets the number back to -1. The header keeps its last contents,
// but lookups go by the table sizes, so they find nothing afterwards.
void DbStruct::Clear() {
  files_.clear();
  records_.clear();
  fields_.clear();
  keys_.clear();
  sets_.clear();
  members_.clear();
  sorts_.clear();
  recordNames_.clear();
  fieldNames_.clear();
  sqlInfo_.clear();
  name.clear();
  dbNumber = -1;
}

// Replaces the whole contents with those of the image, or throws 10070 and leaves the object as it
// was. The number and name do not come from the image: they are reset to -1 and empty with the
// rest, so the caller sets them after this call and not before.
void DbStruct::Parse(const char* image, int length) {
  // Check the whole layout before anything changes: the tables the header
  // counts must lie inside the image.
  if (!image || length < static_cast<int>(sizeof(DbdHeader)))
    throw Error(kDamagedImage, __LINE__);
  DbdHeader header;
  // The header is copied out because the image is a plain byte buffer with no promised alignment.
  std::memcpy(&header, image, sizeof header);
  // Paired by position with the sizes below; the two lists must keep the same order, or the end of
  // the tables is computed wrongly.
  const std::int16_t counts[] = {header.fileCount,   header.recordCount, header.fieldCount,
                                 header.setCount,    header.memberCount, header.sortCount,
                                 header.keyCount};
  const std::size_t sizes[] = {sizeof(DbdFileEntry),   sizeof(DbdRecordEntry),
                               sizeof(DbdFieldEntry),  sizeof(DbdSetEntry),
                               sizeof(DbdMemberEntry), sizeof(DbdSortEntry),
                               sizeof(DbdKeyEntry)};
  std::size_t tablesEnd = sizeof(DbdHeader);
  for (std::size_t i = 0; i < sizeof counts / sizeof counts[0]; ++i) {
    // The counts are signed in the image. A negative one would wrap in the multiplication and
    // could bring the sum back below the image size.
    if (counts[i] < 0) throw Error(kDamagedImage, __LINE__);
    tablesEnd += sizes[i] * static_cast<std::size_t>(counts[i]);
  }
  const std::size_t size = static_cast<std::size_t>(length);
  // From here on the table reads need no bounds checks of their own. The names are not covered by
  // this, so ReadName checks its own position.
  if (tablesEnd > size) throw Error(kDamagedImage, __LINE__);

  // All reading goes into this object; the checks further down can still throw, and this object is
  // then simply dropped.
  DbStruct parsed;
  parsed.header_ = header;
  std::size_t pos = sizeof(DbdHeader);
  // The tables lie one behind the other in the image and share one read position. The order of
  // these reads is the layout itself: moving one would make it and those after it read foreign
  // bytes.
  ReadTable(image, pos, header.fileCount, parsed.files_);
  ReadTable(image, pos, header.recordCount, parsed.records_);
  // Keeps totalLength - dataOffset, the data length that GetRecordDataLength returns, from being
  // negative.
  for (const DbdRecordEntry& entry : parsed.records_)
    if (entry.dataOffset < 0 || entry.totalLength < entry.dataOffset)
      throw Error(kDamagedImage, __LINE__);
  ReadTable(image, pos, header.fieldCount, parsed.fields_);
  // A field id holds its position in 3 decimal digits: a record type of
  // 1000 or more fields would give ids of the next record type.
  for (int record = 0; record < header.recordCount; ++record) {
    // Needs the records and fields read just before, as the walk uses both tables. The visitor
    // merely counts and ends the walk at 1000.
    int count = 0;
    parsed.ForEachFieldOf(record, [&](int, int) { return ++count < kFieldsPerRecord; });
    if (count >= kFieldsPerRecord) throw Error(kDamagedImage, __LINE__);
  }
  ReadTable(image, pos, header.setCount, parsed.sets_);
  ReadTable(image, pos, header.memberCount, parsed.members_);
  ReadTable(image, pos, header.sortCount, parsed.sorts_);
  ReadTable(image, pos, header.keyCount, parsed.keys_);
  // Names may be cut short: the missing ones are empty, the counts stay.
  for (int i = 0; i < header.recordCount; ++i)
    parsed.recordNames_.push_back(ReadName(image, size, pos));
  for (int i = 0; i < header.fieldCount; ++i)
    parsed.fieldNames_.push_back(ReadName(image, size, pos));
  // Gives each field a default entry, so that this table runs parallel to the fields and one index
  // serves both.
  parsed.sqlInfo_.resize(parsed.fieldNames_.size());

  *this = parsed;
}

// ---- ids and indexes ------------------------------------------------------

int DbStruct::RecordIndexOfId(int recordId) const {
  // Computed in 64 bits because an id near the lower end of int would overflow in the subtraction.
  // 10002 gives index 2; 9999 gives -1, as does an id beyond the last record type.
  const long long index = static_cast<long long>(recordId) - 10000;
  return index >= 0 && index < static_cast<long long>(records_.size()) ? static_cast<int>(index)
                                                                       : -1;
}

// Parse does not check the field indexes stored inside records and keys, so code that follows such
// an index tests it here first.
bool DbStruct::IsFieldIndex(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < fields_.size();
}

int DbStruct::FieldIndexOfId(int fieldId) const {
  // For 2005 the record index is 2 and the position 5; if that record type's first field is 40,
  // the result is 45. The result is checked against the whole field table and not against the
  // record type's own fields, so the position should be one that a search such as FindField gave
  // out.
  const int recordIndex = fieldId / 1000;
  if (recordIndex < 0 || static_cast<std::size_t>(recordIndex) >= records_.size()) return -1;
  const long long index = static_cast<long long>(records_[recordIndex].firstField) +
                          (fieldId - recordIndex * 1000);
  return index >= 0 && index < static_cast<long long>(fields_.size()) ? static_cast<int>(index)
                                                                      : -1;
}

template <typename Visit>
void DbStruct::ForEachFieldOf(int recordIndex, Visit visit) const {
  // An index without a record type visits nothing, which is why callers can pass on a -1
  // unchecked. The fields of a type lie together from firstField on; the walk ends at the first
  // entry of another type, at the end of the table, or when the visitor returns false. The visitor
  // gets the index in the field table and the position within the type.
  if (recordIndex < 0 || static_cast<std::size_t>(recordIndex) >= records_.size()) return;
  int position = 0;
  for (int i = records_[recordIndex].firstField; IsFieldIndex(i) && fields_[i].record == recordIndex;
       ++i, ++position) {
    if (!visit(i, position)) return;
  }
}

int DbStruct::FieldIndexOf(const std::string& record, const std::string& field) const {
  const int id = FindField(record, field);
  return id == -1 ? -1 : FieldIndexOfId(id);
}

// ---- names and ids --------------------------------------------------------

int DbStruct::FindRecord(const std::string& record) const {
  // The given name may be in any letter case, as the stored ones are upper case. The search is
  // linear and the first match wins.
  const std::string wanted = KvoUtils::ToUpper(record);
  for (std::size_t i = 0; i < recordNames_.size(); ++i)
    if (recordNames_[i] == wanted) return 10000 + static_cast<int>(i);
  return -1;
}

int DbStruct::FindField(const std::string& record, const std::string& field) const {
  const int recordId = FindRecord(record);
  if (recordId == -1) return -1;
  const int recordIndex = recordId - 10000;
  const std::string wanted = KvoUtils::ToUpper(field);
  int found = -1;
  // Returning true goes on to the next field and false stops at the match. A match at position 3
  // of record index 2 gives the id 2003; without a match the -1 stays.
  ForEachFieldOf(recordIndex, [&](int index, int position) {
    if (fieldNames_[index] != wanted) return true;
    found = recordIndex * 1000 + position;
    return false;
  });
  return found;
}

// The location comes from the caller, so the error points to the place that asked for the name and
// not to this method.
int DbStruct::FindRecordOrThrow(const std::string& record, const KvoExceptLocation& where) const {
  const int id = FindRecord(record);
  if (id == -1) throw DbDescError(2002, where, StrVector() << record);
  return id;
}

int DbStruct::FindFieldOrThrow(const std::string& record, const std::string& field,
                               const KvoExceptLocation& where) const {
  const int id = FindField(record, field);
  if (id == -1) throw DbDescError(2003, where, StrVector() << record << field);
  return id;
}

std::pair<int, int> DbStruct::FindRecordAndField(const std::string& record,
                                                 const std::string& field,
                                                 const KvoExceptLocation& where) const {
  // The record type is checked first, so an unknown table is reported as 2002 and not as a missing
  // field with 2003.
  const int recordId = FindRecordOrThrow(record, where);
  return std::make_pair(recordId, FindFieldOrThrow(record, field, where));
}

std::string DbStruct::GetRecordName(int recordId) const {
  const int index = RecordIndexOfId(recordId);
  // Parse stores one name for each record entry, possibly an empty one, so an index valid for the
  // entries is valid here. An unknown id also gives an empty string instead of an exception.
  return index == -1 ? std::string() : recordNames_[index];
}

std::string DbStruct::GetFieldName(int fieldId, std::string* recordName) const {
  const int index = FieldIndexOfId(fieldId);
  if (index == -1) return std::string();
  // Written when the field is found; for an unknown id the caller's string keeps its old text.
  if (recordName) *recordName = recordNames_[fieldId / 1000];
  return fieldNames_[index];
}

// ---- entries --------------------------------------------------------------

DbdFileEntry DbStruct::GetFileEntry(std::int16_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= files_.size()) throw Error(2001, __LINE__);
  return files_[index];
}

DbdRecordEntry DbStruct::GetRecordEntryAt(std::int16_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= records_.size())
    throw Error(2002, __LINE__);
  return records_[index];
}

DbdRecordEntry DbStruct::GetRecordEntry(int recordId) const {
  return GetRecordEntryAt(static_cast<std::int16_t>(recordId - 10000));
}

// Differs from the lookup by id in that the error carries the name that was asked for.
DbdRecordEntry DbStruct::GetRecordEntryByName(const std::string& record) const {
  const int id = FindRecord(record);
  if (id == -1) throw Error(2002, __LINE__, StrVector() << record);
  return records_[id - 10000];
}

DbdFieldEntry DbStruct::GetFieldEntryAt(std::int16_t index) const {
  // Expects a plain index into the field table. GetFieldEntry takes a field id instead; both are
  // integers, so the compiler will not notice a mix-up.
  if (!IsFieldIndex(index)) throw Error(2003, __LINE__);
  return fields_[index];
}

DbdFieldEntry DbStruct::GetFieldEntry(int fieldId) const {
  const int index = FieldIndexOfId(fieldId);
  if (index == -1) throw Error(2003, __LINE__);
  return fields_[index];
}

DbdFieldEntry DbStruct::GetFieldEntryByNames(const std::string& record,
                                             const std::string& field) const {
  const int index = FieldIndexOf(record, field);
  if (index == -1) throw Error(2003, __LINE__, StrVector() << record << field);
  return fields_[index];
}

int DbStruct::GetRecordDataLength(const std::string& record) const {
  const DbdRecordEntry entry = GetRecordEntryByName(record);
  // The part of the record behind its data offset: a total of 120 with an offset of 20 gives 100.
  return entry.totalLength - entry.dataOffset;
}

int DbStruct::GetFieldLength(const std::string& record, const std::string& field,
                             bool asText) const {
  const DbdFieldEntry entry = GetFieldEntryByNames(record, field);
  // The length a text may have, without the byte for its terminator: a signed character field of
  // 21 gives 20. Single characters, unsigned character fields and other types keep their stored
  // length.
  if (asText && entry.type == kDbdCharType && !(entry.flags & kDbdUnsignedFlag) &&
      entry.length > 1)
    return entry.length - 1;
  return entry.length;
}

// ---- keys -----------------------------------------------------------------

int DbStruct::FindUniqueKeyField(int recordId) const {
  const int recordIndex = RecordIndexOfId(recordId);
  int found = -1;
  ForEachFieldOf(recordIndex, [&](int index, int position) {
    // The first field marked as a unique key decides, in the order of the field table. An unknown
    // record type visits no field, so it gives -1 just like a type without a unique key.
    if (fields_[index].keyKind != kDbdUniqueKey) return true;
    found = recordIndex * 1000 + position;
    return false;
  });
  return found;
}

int DbStruct::FindUniqueKeyFieldByName(const std::string& record) const {
  // An unknown name passes -1 on as the record id, which RecordIndexOfId maps to -1 in turn, so no
  // check is needed here.
  return FindUniqueKeyField(FindRecord(record));
}

DbdFieldEntry DbStruct::GetUniqueKeyFieldEntry(const std::string& record) const {
  const int id = FindUniqueKeyFieldByName(record);
  if (id == -1) throw Error(2003, __LINE__);
  return GetFieldEntry(id);
}

bool DbStruct::IsUniqueKeyField(const std::string& record, const std::string& field) const {
  // An empty name is answered with false before the lookup, which would throw 2003 for it. Other
  // unknown names do throw.
  if (field.empty()) return false;
  return GetFieldEntryByNames(record, field).keyKind == kDbdUniqueKey;
}

bool DbStruct::IsCompoundKeyField(const std::string& record, const std::string& field) const {
  return GetFieldEntryByNames(record, field).type == kDbdCompoundKeyType;
}

bool DbStruct::IsCompoundKeyFieldId(int fieldId) const {
  return GetFieldEntry(fieldId).type == kDbdCompoundKeyType;
}

void DbStruct::GetKeyEntries(int fieldId, DbdKeyTable& out) const {
  out.clear();
  const int index = FieldIndexOfId(fieldId);
  // An unknown id or a field that is no compound key gives an empty list, not an error.
  if (index == -1 || fields_[index].type != kDbdCompoundKeyType) return;
  // For a compound key, the offset of the field entry is the index of its first entry in the key
  // table. Entries follow one another as long as they name this field as their compound field.
  // With offset 4 and entries 4 and 5 naming it, but not 6, two entries come out.
  for (int k = fields_[index].offset;
       k >= 0 && static_cast<std::size_t>(k) < keys_.size() && keys_[k].compoundField == index;
       ++k)
    out.push_back(keys_[k]);
}

void DbStruct::GetKeyFieldEntries(int fieldId, DbdFieldTable& out) const {
  out.clear();
  DbdKeyTable keys;
  GetKeyEntries(fieldId, keys);
  for (const DbdKeyEntry& key : keys) {
    // All or nothing: one component outside the field table empties the result, so that the caller
    // does not work with a key that lacks a part.
    if (!IsFieldIndex(key.componentField)) {
      out.clear();
      return;
    }
    out.push_back(fields_[key.componentField]);
  }
}

void DbStruct::GetKeyFieldNames(int fieldId, StrVector& out) const {
  // The output is not cleared at the start, unlike in GetKeyFieldEntries, so names are added
  // behind those already there. Callers that want just this key pass an empty list.
  DbdKeyTable keys;
  GetKeyEntries(fieldId, keys);
  for (const DbdKeyEntry& key : keys) {
    if (!IsFieldIndex(key.componentField)) {
      out.clear();
      return;
    }
    out.push_back(fieldNames_[key.componentField]);
  }
}

void DbStruct::GetKeyFieldNamesByNames(const std::string& record, const std::string& keyField,
                                       StrVector& out) const {
  const int id = FindField(record, keyField);
  if (id == -1) throw Error(2003, __LINE__, StrVector() << record << keyField);
  GetKeyFieldNames(id, out);
}

bool DbStruct::IsInCompoundKey(int keyFieldId, const std::string& field) const {
  if (!IsCompoundKeyFieldId(keyFieldId)) return false;
  StrVector names;
  GetKeyFieldNames(keyFieldId, names);
  // Compares exactly, so the field name has to be in upper case already; IsFieldInCompoundKey
  // converts it before calling.
  return std::find(names.begin(), names.end(), field) != names.end();
}

bool DbStruct::IsFieldInCompoundKey(const std::string& record, const std::string& keyField,
                                    const std::string& field) const {
  const int id = FindField(record, keyField);
  // An unknown key field is answered with false here, because the check by id would throw 2003.
  if (id == -1) return false;
  return IsInCompoundKey(id, KvoUtils::ToUpper(field));
}

void DbStruct::GetKeyOrFieldNames(const std::string& record, const std::string& field,
                                  StrVector& out) const {
  const int id = FindField(record, field);
  if (id == -1) throw Error(2003, __LINE__);
  // A compound key is replaced by its components with their stored upper-case names. A plain field
  // gives its own name back, in the letter case the caller used.
  if (IsCompoundKeyFieldId(id))
    GetKeyFieldNames(id, out);
  else
    out.push_back(field);
}

const char* DbStruct::FindCompoundKeyByFields(const std::string& record,
                                              const StrVector& fields) {
  // The answer lives in this member and the returned pointer leads into it, so it holds until the
  // next call on the same object. Callers that need it longer copy it. With no matching key the
  // result is an empty string, not null.
  keyByFieldsResult_.clear();
  DbdFieldTable entries;
  StrVector names;
  // Both lists are asked for with the keys included. The two getters filter alike, so entry i and
  // name i belong to the same field.
  GetRecordFieldEntriesByName(record, entries, true);
  GetRecordFieldNamesByName(record, names, true);
  StrVector wanted;
  for (const std::string& field : fields) wanted.push_back(KvoUtils::ToUpper(field));
  for (std::size_t i = 0; i < entries.size() && i < names.size(); ++i) {
    if (entries[i].type != kDbdCompoundKeyType) continue;
    StrVector components;
    GetKeyFieldNamesByNames(record, names[i], components);
    // Equal sizes and every wanted name being found together mean the same set of fields, in
    // whatever order, provided the caller names no field twice. For a key of A and B, the list B,
    // A matches, while A alone fails on the size.
    if (components.size() != wanted.size()) continue;
    const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
      return std::find(components.begin(), components.end(), name) != components.end();
    });
    if (all) {
      keyByFieldsResult_ = names[i];
      break;
    }
  }
  return keyByFieldsResult_.c_str();
}

// ---- fields of a record type ---------------------------------------------

void DbStruct::GetRecordFieldEntries(int recordId, DbdFieldTable& out, bool withKeys) const {
  // The output is replaced, and an unknown record type leaves it empty. Without withKeys, groups
  // and compound keys are left out, so positions in the result may differ from positions in the
  // record type.
  out.clear();
  ForEachFieldOf(RecordIndexOfId(recordId), [&](int index, int) {
    const char type = fields_[index].type;
    if (withKeys || (type != kDbdGroupType && type != kDbdCompoundKeyType))
      out.push_back(fields_[index]);
    return true;
  });
}

void DbStruct::GetRecordFieldNames(int recordId, StrVector& out, bool withKeys) const {
  out.clear();
  ForEachFieldOf(RecordIndexOfId(recordId), [&](int index, int) {
    // This condition must stay the same as in GetRecordFieldEntries, because
    // FindCompoundKeyByFields pairs the two results by index.
    const char type = fields_[index].type;
    if (withKeys || (type != kDbdGroupType && type != kDbdCompoundKeyType))
      out.push_back(fieldNames_[index]);
    return true;
  });
}

void DbStruct::GetRecordFieldEntriesByName(const std::string& record, DbdFieldTable& out,
                                           bool withKeys) const {
  // An unknown name becomes -1 and ends in an empty list, so a caller cannot tell it from a type
  // without fields.
  GetRecordFieldEntries(FindRecord(record), out, withKeys);
}

void DbStruct::GetRecordFieldNamesByName(const std::string& record, StrVector& out,
                                         bool withKeys) const {
  GetRecordFieldNames(FindRecord(record), out, withKeys);
}

// ---- SQL information ------------------------------------------------------

SqlInfo DbStruct::GetSqlInfo(int fieldId) const {
  const int index = FieldIndexOfId(fieldId);
  // The second test covers the case that this table is shorter than the field table; both cases
  // are reported as an unknown field.
  if (index == -1 || static_cast<std::size_t>(index) >= sqlInfo_.size())
    throw Error(2003, __LINE__);
  return sqlInfo_[index];
}

SqlInfo DbStruct::GetSqlInfoByNames(const std::string& record, const std::string& field) const {
  const int index = FieldIndexOf(record, field);
  // Same rule as the lookup by id, but the error carries both names, as they are known here.
  if (index == -1 || static_cast<std::size_t>(index) >= sqlInfo_.size())
    throw Error(2003, __LINE__, StrVector() << record << field);
  return sqlInfo_[index];
}
