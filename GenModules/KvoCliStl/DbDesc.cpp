/*
 * Ties a database dictionary to one data buffer, two record lists and an option set per record
 * type. InitFromImage parses a dictionary image and sizes the buffers and lists from it; the query
 * methods then pass names and ids on to the dictionary, while the buffer methods move whole
 * records or single fields. Record ids are 10000 plus the index into the buffers and lists. The
 * dictionary can be shared between descriptions and refilled by one of them, so buffer access by
 * table name first checks that the sizes still agree.
 */
#include "DbDesc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DbDescError.h"
#include "KvoUtilsText.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/DbDesc";

// __LINE__ expands where it is written, so callers pass it in; used inside this function it would
// report this line for every error.
KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// The record data length of a record entry.
int DataLength(const DbdRecordEntry& entry) { return entry.totalLength - entry.dataOffset; }

// Bytes that a value of the type letter occupies in a record image.
int StoredSize(const DbdFieldEntry& entry) {
  // The 0 for other letters, such as 'c', leaves the size to the entry's own length, because
  // PlaceOf takes the larger of the two.
  switch (entry.type) {
    case 'F': return 8;
    case 'f': case 'd': case 'i': case 'l': return 4;
    case 's': return 2;
    default: return 0;
  }
}

}  // namespace

// The handle 10014 stands for no connection, and the shared empty dictionary keeps dict_ non-null,
// so the queries need no null test.
DbDesc::DbDesc() : handle_(10014), dict_(DbStruct::SharedEmpty()) {}

// The default constructor runs first because the assignment expects valid members to replace.
DbDesc::DbDesc(const DbDesc& other) : DbDesc() { *this = other; }

// The dictionary itself is not duplicated: both descriptions then point to the same DbStruct and
// use the same connection handle. Buffers, lists and options are separate copies.
DbDesc& DbDesc::operator=(const DbDesc& other) {
  if (this == &other) return *this;
  // Build the copies first, so that a failed allocation leaves this as it was.
  const DbdRecordTable records = other.dict_->GetRecordTable();
  std::vector<std::vector<char>> buffers;
  for (std::size_t i = 0; i < records.size() && i < other.recordBuffers_.size(); ++i) {
    // Sized by the dictionary as it is now, not by the source buffer. If the source holds 40 bytes
    // and the record now has 48, the 40 are copied and the last 8 stay zero.
    std::vector<char> block(static_cast<std::size_t>(std::max(0, DataLength(records[i]))));
    const std::vector<char>& source = other.recordBuffers_[i];
    std::copy_n(source.begin(), std::min(block.size(), source.size()), block.begin());
    buffers.push_back(std::move(block));
  }
  std::vector<RecList> serverLists(other.serverLists_);
  std::vector<RecList> localLists(other.localLists_);
  // A source whose dictionary was filled again since its buffers were made
  // holds lists of the old record length: the copy starts those empty.
  for (std::vector<RecList>* lists : {&serverLists, &localLists}) {
    for (std::size_t i = 0; i < lists->size() && i < buffers.size(); ++i) {
      RecList& list = (*lists)[i];
      // Comparing with the new buffer size finds the outdated lists: 40 against 48 discards the
      // records but keeps the list usable with length 48.
      if (list.recLen != static_cast<int>(buffers[i].size())) {
        list = RecList();
        list.recLen = static_cast<int>(buffers[i].size());
      }
    }
  }
  KvMap<std::string, RecState> states(other.states_);

  // All copies exist by now, so the members can be replaced; the old buffers, lists and options
  // leave with the swapped locals.
  dict_ = other.dict_;
  ownDict_ = other.ownDict_;
  version_ = other.version_;
  states_.swap(states);
  handle_ = other.handle_;
  recordBuffers_.swap(buffers);
  serverLists_.swap(serverLists);
  localLists_.swap(localLists);
  return *this;
}

DbDesc::~DbDesc() = default;

void DbDesc::SetDict(DbStruct* dict) {
  // A dictionary passed in is not owned, so it must outlive its use here. Buffers, lists and
  // options stay as they were; HasCurrentLayout refuses them where the lengths differ.
  dict_ = dict ? dict : DbStruct::SharedEmpty();
  // Ownership is dropped only when another dictionary takes over; passing in the description's own
  // one must not destroy it.
  if (dict_ != ownDict_.get()) ownDict_.reset();
}

// Leaves dictionary and options in place. Until InitFromImage or an assignment fills the vectors
// again, RecordBuffer returns null and HasCurrentLayout is false for every index.
void DbDesc::FreeRecords() {
  recordBuffers_.clear();
  serverLists_.clear();
  localLists_.clear();
}

// The result is always 0; failures arrive as exceptions.
int DbDesc::InitFromImage(const char* image, int length, const std::string& name, int dbNumber,
                          DbDesc* catalog) {
  DbStruct parsed;
  try {
    parsed.Parse(image, length);
  } catch (const DbDescError& e) {
    // Keeps the parser's error code but replaces its arguments with the database name in upper
    // case.
    throw DbDescError(e.GetCode(), Here(__LINE__), StrVector() << KvoUtils::ToUpper(name));
  }
  // Read before anything of this description changes: a catalog that fails
  // leaves the description as it was.
  parsed.LoadSqlInfo(dbNumber, catalog);
  const DbdRecordTable records = parsed.GetRecordTable();
  const StrVector names = parsed.GetRecordNames();

  std::vector<std::vector<char>> buffers;
  std::vector<RecList> lists;
  for (const DbdRecordEntry& entry : records) {
    // The new buffers start filled with zeros.
    buffers.emplace_back(static_cast<std::size_t>(DataLength(entry)));
    RecList list;
    list.recLen = DataLength(entry);
    lists.push_back(list);
  }

  DbStruct* target = dict_;
  std::shared_ptr<DbStruct> own = ownDict_;
  // The shared empty dictionary serves every description without one, so it is never filled; a new
  // one is made instead. Any other dictionary is overwritten in place, which other descriptions
  // pointing to it see at once, and their buffers may then no longer fit.
  if (target == DbStruct::SharedEmpty()) {
    own = std::make_shared<DbStruct>();
    target = own.get();
  }
  *target = parsed;
  target->dbNumber = dbNumber;
  target->name = KvoUtils::ToUpper(name);
  dict_ = target;
  ownDict_ = own;

  FreeRecords();
  for (const std::string& record : names) {
    RecState state;
    state.options.Add(RecOptClearOnMiss);
    states_.Add(record, state);
  }
  recordBuffers_.swap(buffers);
  // Copied here and swapped below, so that the two sets of lists start equal but independent.
  serverLists_ = lists;
  localLists_.swap(lists);
  return 0;
}

void DbDesc::SetVersion(int vermajor, int verminor, int versub, int verbuild) {
  version_.vermajor = vermajor;
  version_.verminor = verminor;
  version_.versub = versub;
  version_.verbuild = verbuild;
}

bool DbDesc::HasTable(const std::string& table) const { return GetRecordId(table) != -1; }

bool DbDesc::HasField(const std::string& table, const std::string& field) const {
  return GetFieldId(table, field) != -1;
}

// ---- dictionary queries ---------------------------------------------------

int DbDesc::GetRecordId(const std::string& table) const { return dict_->FindRecord(table); }

std::string DbDesc::GetRecordName(int recordId) const { return dict_->GetRecordName(recordId); }

int DbDesc::GetFieldId(const std::string& table, const std::string& field) const {
  return dict_->FindField(table, field);
}

std::string DbDesc::GetFieldName(int fieldId, std::string* table) const {
  return dict_->GetFieldName(fieldId, table);
}

DbdRecordEntry DbDesc::GetRecordEntry(int recordId) const {
  return dict_->GetRecordEntry(recordId);
}

DbdRecordEntry DbDesc::GetRecordEntry(const std::string& table) const {
  return dict_->GetRecordEntryByName(table);
}

// Takes the plain index, where GetRecordEntry takes the id: index 3 and id 10003 mean the same
// record.
DbdRecordEntry DbDesc::GetRecordEntryAt(std::int16_t index) const {
  return dict_->GetRecordEntryAt(index);
}

DbdFieldEntry DbDesc::GetFieldEntry(int fieldId) const { return dict_->GetFieldEntry(fieldId); }

DbdFieldEntry DbDesc::GetFieldEntry(const std::string& table, const std::string& field) const {
  return dict_->GetFieldEntryByNames(table, field);
}

DbdFieldEntry DbDesc::GetFieldEntryAt(std::int16_t index) const {
  return dict_->GetFieldEntryAt(index);
}

DbdFileEntry DbDesc::GetFileEntry(std::int16_t fileNumber) const {
  return dict_->GetFileEntry(fileNumber);
}

void DbDesc::GetFieldEntries(int recordId, DbdFieldTable& out, bool withKeys) const {
  dict_->GetRecordFieldEntries(recordId, out, withKeys);
}

void DbDesc::GetFieldEntries(const std::string& table, DbdFieldTable& out, bool withKeys) const {
  dict_->GetRecordFieldEntriesByName(table, out, withKeys);
}

void DbDesc::GetFieldNames(int recordId, StrVector& out, bool withKeys) const {
  dict_->GetRecordFieldNames(recordId, out, withKeys);
}

void DbDesc::GetFieldNames(const std::string& table, StrVector& out, bool withKeys) const {
  dict_->GetRecordFieldNamesByName(table, out, withKeys);
}

int DbDesc::GetRecLen(const std::string& table) const {
  return dict_->GetRecordDataLength(table);
}

int DbDesc::GetFieldLen(const std::string& table, const std::string& field, bool asText) const {
  return dict_->GetFieldLength(table, field, asText);
}

// An unknown table or field raises an error with this location, instead of giving the -1 of
// GetRecordId and GetFieldId.
int DbDesc::GetFieldOffset(const std::string& table, const std::string& field) const {
  const std::pair<int, int> ids = RequireIds(table, field, Here(__LINE__));
  return GetFieldOffset(ids.first, ids.second);
}

int DbDesc::GetFieldOffset(int recordId, int fieldId) const {
  // Dictionary offsets count from the start of the whole record, buffers hold only its data part.
  // A field at 14 in a record whose data begins at 6 lies at byte 8 of the buffer. The field must
  // belong to the given record.
  return dict_->GetFieldEntry(fieldId).offset - dict_->GetRecordEntry(recordId).dataOffset;
}

SqlInfo DbDesc::GetSqlInfo(int fieldId) const { return dict_->GetSqlInfo(fieldId); }

SqlInfo DbDesc::GetSqlInfo(const std::string& table, const std::string& field) const {
  return dict_->GetSqlInfoByNames(table, field);
}

int DbDesc::GetUniqueKeyId(int recordId) const { return dict_->FindUniqueKeyField(recordId); }

int DbDesc::GetUniqueKeyId(const std::string& table) const {
  return dict_->FindUniqueKeyFieldByName(table);
}

bool DbDesc::IsUniqueKey(const std::string& table, const std::string& field) const {
  return dict_->IsUniqueKeyField(table, field);
}

void DbDesc::GetKeyMembers(int keyFieldId, DbdKeyTable& out) const {
  dict_->GetKeyEntries(keyFieldId, out);
}

void DbDesc::GetKeyMembers(const std::string& table, const std::string& key,
                           DbdKeyTable& out) const {
  GetKeyMembers(RequireFieldId(table, key, Here(__LINE__)), out);
}

void DbDesc::GetKeyMemberEntries(int keyFieldId, DbdFieldTable& out) const {
  dict_->GetKeyFieldEntries(keyFieldId, out);
}

void DbDesc::GetKeyMemberEntries(const std::string& table, const std::string& key,
                                 DbdFieldTable& out) const {
  GetKeyMemberEntries(RequireFieldId(table, key, Here(__LINE__)), out);
}

void DbDesc::GetKeyMemberNames(int keyFieldId, StrVector& out) const {
  dict_->GetKeyFieldNames(keyFieldId, out);
}

void DbDesc::GetKeyMemberNames(const std::string& table, const std::string& key,
                               StrVector& out) const {
  dict_->GetKeyFieldNamesByNames(table, key, out);
}

std::string DbDesc::FindCompoundKey(const std::string& table, const StrVector& fields) const {
  return dict_->FindCompoundKeyByFields(table, fields);
}

int DbDesc::RequireRecordId(const std::string& table, const KvoExceptLocation& where) const {
  return dict_->FindRecordOrThrow(table, where);
}

int DbDesc::RequireFieldId(const std::string& table, const std::string& field,
                           const KvoExceptLocation& where) const {
  return dict_->FindFieldOrThrow(table, field, where);
}

// The pair holds the record id first and the field id second; a failure is reported at the
// caller's location.
std::pair<int, int> DbDesc::RequireIds(const std::string& table, const std::string& field,
                                       const KvoExceptLocation& where) const {
  return dict_->FindRecordAndField(table, field, where);
}

// ---- record buffers -------------------------------------------------------

char* DbDesc::RecordBuffer(int recordIndex) {
  return const_cast<char*>(static_cast<const DbDesc*>(this)->RecordBuffer(recordIndex));
}

// Checks the index only, not the layout. The pointer is valid until the buffers are replaced by an
// assignment, InitFromImage or FreeRecords.
const char* DbDesc::RecordBuffer(int recordIndex) const {
  if (recordIndex < 0 || static_cast<std::size_t>(recordIndex) >= recordBuffers_.size())
    return nullptr;
  return recordBuffers_[recordIndex].data();
}

bool DbDesc::ClearRec(const std::string& table) {
  const int id = GetRecordId(table);
  if (id == -1 || !HasCurrentLayout(id - 10000)) return false;
  std::vector<char>& buffer = recordBuffers_[id - 10000];
  std::fill(buffer.begin(), buffer.end(), '\0');
  return true;
}

// The image must hold at least as many bytes as the record's data length, since exactly that many
// are read from it.
bool DbDesc::SetRecord(const char* image, const std::string& table) {
  const int id = GetRecordId(table);
  if (!image || id == -1 || !HasCurrentLayout(id - 10000)) return false;
  std::vector<char>& buffer = recordBuffers_[id - 10000];
  std::copy_n(image, buffer.size(), buffer.begin());
  return true;
}

bool DbDesc::CopyRecord(char** out, const std::string& table) const {
  const int id = GetRecordId(table);
  if (!out || id == -1 || !HasCurrentLayout(id - 10000)) return false;
  const std::vector<char>& buffer = recordBuffers_[id - 10000];
  // At least one byte is allocated, so a record without data also yields a block. The caller owns
  // it and releases it with delete[]; on a false result *out is unchanged.
  char* block = new (std::nothrow) char[buffer.size() ? buffer.size() : 1]();
  if (!block) return false;
  std::copy(buffer.begin(), buffer.end(), block);
  *out = block;
  return true;
}

// True when the buffer and both lists have the data length that the dictionary gives now. The
// bounds are tested first, because the dictionary may have more or fewer records than there are
// buffers.
bool DbDesc::HasCurrentLayout(int recordIndex) const {
  if (recordIndex < 0) return false;
  const std::size_t index = static_cast<std::size_t>(recordIndex);
  if (index >= recordBuffers_.size() || index >= serverLists_.size() ||
      index >= localLists_.size() || recordIndex >= dict_->GetHeader().recordCount)
    return false;
  const int length = DataLength(dict_->GetRecordEntryAt(static_cast<std::int16_t>(recordIndex)));
  return static_cast<int>(recordBuffers_[index].size()) == length &&
         serverLists_[index].recLen == length && localLists_[index].recLen == length;
}

void DbDesc::RequireCurrentLayout(int recordIndex, int line, int fieldId) const {
  if (HasCurrentLayout(recordIndex)) return;
  StrVector args;
  // A negative field id means that the whole record is concerned, and the error then names only
  // the table.
  if (fieldId >= 0) {
    std::string table;
    const std::string field = dict_->GetFieldName(fieldId, &table);
    args << table << field;
  } else {
    args << dict_->GetRecordName(recordIndex + 10000);
  }
  throw DbDescError(10036, Here(line), args);
}

DbDesc::FieldPlace DbDesc::PlaceOf(int fieldId, int line) const {
  FieldPlace place;
  place.entry = dict_->GetFieldEntry(fieldId);
  // The thousands of a field id are its record's index: field 3007 belongs to record 3.
  const DbdRecordEntry record = dict_->GetRecordEntryAt(static_cast<std::int16_t>(fieldId / 1000));
  place.offset = place.entry.offset - record.dataOffset;
  // Compound keys and groups skip the range check below; CopyFieldOut and CopyFieldIn refuse them
  // by type.
  if (place.entry.type == kDbdCompoundKeyType || place.entry.type == kDbdGroupType)
    return place;
  // A damaged dictionary must not make a field reach outside its record.
  const int size = std::max<int>(place.entry.length, StoredSize(place.entry));
  // An 'F' field at offset 20 needs 8 bytes, so with a data length of 24 it ends at 28 and raises
  // 10070, even if its entry claims a length of 4.
  if (place.offset < 0 || size < 0 || place.offset + size > DataLength(record)) {
    std::string table;
    const std::string field = dict_->GetFieldName(fieldId, &table);
    throw DbDescError(10070, Here(line), StrVector() << table << field);
  }
  return place;
}

void DbDesc::CopyFieldOut(const char* image, void* destination, int fieldId) const {
  const FieldPlace place = PlaceOf(fieldId, __LINE__);
  if (place.entry.type == kDbdCompoundKeyType || place.entry.type == kDbdGroupType)
    throw DbDescError(2003, Here(__LINE__), StrVector());
  // Copies exactly the entry's length and adds no terminator, so the destination needs that much
  // room. The image must begin at the record's data part.
  std::memcpy(destination, image + place.offset, place.entry.length);
}

void DbDesc::CopyFieldOut(const char* image, void* destination, const std::string& table,
                          const std::string& field) const {
  CopyFieldOut(image, destination, RequireFieldId(table, field, Here(__LINE__)));
}

void DbDesc::CopyFieldIn(char* image, const void* source, int fieldId) const {
  const FieldPlace place = PlaceOf(fieldId, __LINE__);
  if (place.entry.type == kDbdCompoundKeyType || place.entry.type == kDbdGroupType)
    throw DbDescError(2003, Here(__LINE__), StrVector());
  // The source must supply the entry's full length, also for a shorter text.
  std::memcpy(image + place.offset, source, place.entry.length);
}

void DbDesc::CopyFieldIn(char* image, const void* source, const std::string& table,
                         const std::string& field) const {
  CopyFieldIn(image, source, RequireFieldId(table, field, Here(__LINE__)));
}

// ---- options --------------------------------------------------------------

RecState& DbDesc::StateOf(const std::string& table) {
  // Upper-casing makes "orders" and "Orders" reach the same state. The reference leads to the
  // stored entry, so the option methods change it in place.
  return states_.Get(KvoUtils::ToUpper(table));
}

const RecState& DbDesc::StateOf(const std::string& table) const {
  return states_.Get(KvoUtils::ToUpper(table));
}

void DbDesc::AddOption(const std::string& table, int option) { StateOf(table).options.Add(option); }

void DbDesc::RemoveOption(const std::string& table, int option) {
  StateOf(table).options.Remove(option);
}

void DbDesc::AddOptions(const std::string& table, const KvSet& options) {
  StateOf(table).options.AddAll(options);
}

void DbDesc::RemoveOptions(const std::string& table, const KvSet& options) {
  StateOf(table).options.RemoveAll(options);
}

void DbDesc::SetOptions(const std::string& table, const KvSet& options) {
  // Replaces the whole set, including the RecOptClearOnMiss that InitFromImage adds, whereas
  // AddOptions keeps what is there.
  StateOf(table).options = options;
}

KvSet DbDesc::GetOptions(const std::string& table) const { return StateOf(table).options; }

void DbDesc::AddOptionAll(int option) {
  // Reaches only the records that have a state now; those added by a later InitFromImage do not
  // get the option.
  for (auto& state : states_) state.second.options.Add(option);
}

void DbDesc::RemoveOptionAll(int option) {
  for (auto& state : states_) state.second.options.Remove(option);
}

void DbDesc::AddOptionsAll(const KvSet& options) {
  for (auto& state : states_) state.second.options.AddAll(options);
}

void DbDesc::RemoveOptionsAll(const KvSet& options) {
  for (auto& state : states_) state.second.options.RemoveAll(options);
}

void DbDesc::SetOptionsAll(const KvSet& options) {
  for (auto& state : states_) state.second.options = options;
}
