// File blob field: reads and stores the data-file blob a table row refers
// to, plain or as a compressed block.

#include "RdmFileBlobFld.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "DbDescError.h"
#include "DbDescMap.h"
#include "KvoExceptBaseArg.h"
#include "StrVector.h"
#include "kv_z_stub.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/RdmFileBlobFld";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// Never sent to the server: GetModeFlag turns this marker into 1 or 0 by the caller's flag,
// whereas kModeByAlias goes out as it stands.
const unsigned char kModeByNumber = 255;
const unsigned char kModeByAlias = 2;
const int kCompressionLevel = 9;

// A zero-filled block of `length` bytes, null for none; 10016 when memory
// runs out.
std::unique_ptr<char[]> NewBlock(unsigned length, int line) {
  if (length == 0) return nullptr;
  // The trailing parentheses zero the block. The nothrow form gives null on shortage, so that
  // callers see DbDescError 10016 and not std::bad_alloc.
  std::unique_ptr<char[]> block(new (std::nothrow) char[length]());
  if (!block) throw DbDescError(10016, Here(line), StrVector());
  return block;
}

std::unique_ptr<char[]> CopyBlock(const char* bytes, unsigned length, int line) {
  std::unique_ptr<char[]> block = NewBlock(length, line);
  if (block) std::memcpy(block.get(), bytes, length);
  return block;
}

}  // namespace

// The three public references are declared first and so are bound before the members they name
// have values. That is allowed, as binding needs just the member's address.
RdmFileBlobFld::RdmFileBlobFld()
    : BlobId(id),
      BlobSize(size),
      BlobData(data),
      desc(nullptr),
      data(nullptr),
      fileNumber(-1),
      size(0),
      id(-1),
      fileMode(kModeByNumber),
      compressed(false) {}

RdmFileBlobFld::RdmFileBlobFld(RdmTable& table, int fileNumber, const std::string& idField,
                               const std::string& sizeField, bool compressed)
    : RdmFileBlobFld() {
  desc = table.GetDesc();
  tableName = table.GetName();
  this->table = table;
  this->fileNumber = fileNumber;
  this->idField = idField;
  this->sizeField = sizeField;
  this->compressed = compressed;
}

RdmFileBlobFld::RdmFileBlobFld(DbDesc* desc, int fileNumber, const std::string& tableName,
                               const std::string& idField, const std::string& sizeField,
                               bool compressed)
    : RdmFileBlobFld() {
  this->desc = desc;
  this->fileNumber = fileNumber;
  this->tableName = tableName;
  this->idField = idField;
  this->sizeField = sizeField;
  this->compressed = compressed;
  BindTable();
}

// Starts with file number -1 and looks the number up last, because FindFileByAlias reads both the
// description and the alias.
RdmFileBlobFld::RdmFileBlobFld(RdmTable& table, const std::string& alias,
                               const std::string& idField, const std::string& sizeField,
                               bool compressed)
    : RdmFileBlobFld(table, -1, idField, sizeField, compressed) {
  this->alias = alias;
  fileMode = kModeByAlias;
  fileNumber = FindFileByAlias();
}

RdmFileBlobFld::RdmFileBlobFld(DbDesc* desc, const std::string& alias,
                               const std::string& tableName, const std::string& idField,
                               const std::string& sizeField, bool compressed)
    : RdmFileBlobFld(desc, -1, tableName, idField, sizeField, compressed) {
  this->alias = alias;
  fileMode = kModeByAlias;
  fileNumber = FindFileByAlias();
}

// The description and table name come from the id field; the size field gives nothing but its
// name, so both must belong to the same table.
RdmFileBlobFld::RdmFileBlobFld(const std::string& alias, const RdmFld& idField,
                               const RdmFld& sizeField, bool compressed)
    : RdmFileBlobFld(idField.GetDesc(), alias, idField.GetTableName(), idField.GetName(),
                     sizeField.GetName(), compressed) {}

// Written out because a generated copy would bind the public references to the other object's
// members. The data starts as null with size 0, so TakeData has nothing to free and a failed
// allocation leaves nothing behind.
RdmFileBlobFld::RdmFileBlobFld(const RdmFileBlobFld& other)
    : BlobId(id),
      BlobSize(size),
      BlobData(data),
      desc(other.desc),
      data(nullptr),
      fileNumber(other.fileNumber),
      size(0),
      id(other.id),
      idField(other.idField),
      sizeField(other.sizeField),
      tableName(other.tableName),
      alias(other.alias),
      fileMode(other.fileMode),
      table(other.table),
      compressed(other.compressed) {
  TakeData(CopyBlock(other.data, other.size, __LINE__).release(), other.size);
}

// The public references are left out: they cannot be rebound, and they already name this object's
// own members, which receive the new values.
RdmFileBlobFld& RdmFileBlobFld::operator=(const RdmFileBlobFld& other) {
  if (this == &other) return *this;
  // Copies first, so that a failed allocation leaves this field as it was.
  std::unique_ptr<char[]> newData = CopyBlock(other.data, other.size, __LINE__);
  RdmTable newTable(other.table);
  desc = other.desc;
  fileNumber = other.fileNumber;
  id = other.id;
  idField = other.idField;
  sizeField = other.sizeField;
  tableName = other.tableName;
  alias = other.alias;
  fileMode = other.fileMode;
  table = newTable;
  compressed = other.compressed;
  TakeData(newData.release(), other.size);
  return *this;
}

RdmFileBlobFld::~RdmFileBlobFld() { delete[] data; }

// Frees the old block, so pointers handed out earlier by Read or BlobData are dead after this
// call. A null block forces the size to 0 whatever length was passed, which keeps size and data in
// step.
void RdmFileBlobFld::TakeData(char* block, unsigned length) {
  delete[] data;
  data = block;
  size = block ? length : 0;
}

void RdmFileBlobFld::BindTable() {
  if (desc != nullptr && !tableName.empty()) table = RdmTable(desc, tableName);
}

bool RdmFileBlobFld::IsBound() const {
  return desc != nullptr && !idField.empty() && !sizeField.empty() && !tableName.empty();
}

DbDesc* RdmFileBlobFld::RequireDesc(int line) const {
  if (desc == nullptr) throw DbDescError(2011, Here(line), StrVector());
  return desc;
}

void RdmFileBlobFld::RequireBound(int line) const {
  if (!IsBound()) throw DbDescError(2011, Here(line), StrVector());
}

// For a file found by alias the flag has no effect. This is also where a failed alias lookup
// surfaces, as the constructors just keep file number -1.
unsigned char RdmFileBlobFld::GetModeFlag(bool flag) const {
  if (fileMode != kModeByAlias) return flag ? 1 : 0;
  if (fileNumber == -1) throw DbDescError(2003, Here(__LINE__), StrVector() << alias);
  return kModeByAlias;
}

const char* RdmFileBlobFld::Read(int blobId, unsigned blobSize, bool flag) {
  // Set before anything can fail: if a later step throws, BlobId already names the requested blob
  // while the data and size still belong to the previous one.
  id = blobId;
  std::unique_ptr<char[]> stored = NewBlock(blobSize, __LINE__);
  const unsigned char mode = GetModeFlag(flag);
  RequireDesc(__LINE__)->FindData(blobId, static_cast<int>(blobSize), stored.get(), mode,
                                  fileNumber);
  if (!compressed) {
    TakeData(stored.release(), blobSize);
    return data;
  }
  // From here two sizes are in play: blobSize counts the stored, compressed bytes, and
  // expandedSize the bytes that BlobSize will report.
  char* expanded = nullptr;
  unsigned expandedSize = 0;
  kvUncompressBuf(expanded, expandedSize, reinterpret_cast<const unsigned char*>(stored.get()),
                  blobSize);
  std::unique_ptr<char[]> owned(expanded);
  // When nothing was expanded, the block stays with `owned`, which frees it, and the field ends
  // with null data.
  TakeData(expandedSize ? owned.release() : nullptr, expandedSize);
  return data;
}

bool RdmFileBlobFld::Read(int blobId, unsigned blobSize, KvoBuf& out, bool flag) {
  if (Read(blobId, blobSize, flag) == nullptr) return false;
  out.Set(data, size);
  return true;
}

bool RdmFileBlobFld::ReadFromRow(bool flag) {
  RequireBound(__LINE__);
  // The check stands in this overload, and the KvoBuf form inherits it by calling here.
  if (compressed) throw DbDescError(2012, Here(__LINE__), StrVector());
  const unsigned rowSize = static_cast<unsigned>(table.GetField(sizeField).AsULong());
  const int rowId = static_cast<int>(table.GetField(idField).AsLong());
  return Read(rowId, rowSize, flag) != nullptr;
}

bool RdmFileBlobFld::ReadFromRow(KvoBuf& out, bool flag) {
  if (!ReadFromRow(flag)) return false;
  out.Set(data, size);
  return true;
}

bool RdmFileBlobFld::ReadFromRow(std::string& out, bool flag) {
  RequireBound(__LINE__);
  const unsigned rowSize = static_cast<unsigned>(table.GetField(sizeField).AsULong());
  const int rowId = static_cast<int>(table.GetField(idField).AsLong());
  // Calls the read by explicit id, not ReadFromRow(flag), which would refuse a compressed field.
  // The result is ignored because a blob without data simply gives an empty text.
  Read(rowId, rowSize, flag);
  // The text ends at its first NUL, or with the data.
  out.assign(data, data ? std::find(data, data + size, '\0') : data);
  return true;
}

int RdmFileBlobFld::Store(const char* bytes, unsigned& byteCount, bool flag) {
  // Null bytes with a count of 0 are accepted and store an empty blob; null with any other count
  // is an error.
  if (bytes == nullptr && byteCount != 0) {
    throw KvoExceptBaseArg(12, Here(__LINE__), StrVector() << byteCount);
  }
  if (compressed) {
    unsigned char* block = nullptr;
    unsigned blockLength = 0;
    kvCompressBuf(block, blockLength, bytes, byteCount, kCompressionLevel);
    TakeData(reinterpret_cast<char*>(block), blockLength);
  } else {
    // The copy is complete before TakeData frees the old block, so `bytes` may point into this
    // field's own data.
    TakeData(CopyBlock(bytes, byteCount, __LINE__).release(), byteCount);
  }
  // From here the count means stored bytes; in compressed mode that is the length of the block,
  // not of the caller's input.
  byteCount = size;
  const unsigned char mode = GetModeFlag(flag);
  // WriteData works on a local that starts as the current id, so the field's id changes after the
  // call has returned and not if it throws.
  int newId = id;
  RequireDesc(__LINE__)->WriteData(data, static_cast<int>(size), &newId, mode, fileNumber);
  id = newId;
  if (IsBound()) {
    table.GetField(idField) = static_cast<long>(id);
    table.GetField(sizeField) = static_cast<long>(size);
  }
  return id;
}

int RdmFileBlobFld::Write(const char* bytes, unsigned& byteCount, bool flag) {
  return Store(bytes, byteCount, flag);
}

int RdmFileBlobFld::Write(KvoBuf& buffer, bool flag) {
  unsigned byteCount = buffer.GetSize();
  const int newId = Store(buffer.GetData(), byteCount, flag);
  buffer.Set(data, size);
  return newId;
}

int RdmFileBlobFld::Write(const KvoBuf& buffer, bool flag) {
  // The cast selects the unsigned long overload, which rejects compressed fields. A plain unsigned
  // variable would pick the form that reports the size back.
  return Write(buffer.GetData(), static_cast<unsigned long>(buffer.GetSize()), flag);
}

// The count is passed by value, so a stored size that differs from it could not be reported; hence
// compressed fields are refused.
int RdmFileBlobFld::Write(const char* bytes, unsigned long byteCount, bool flag) {
  if (compressed) {
    throw KvoExceptBaseArg(4, Here(__LINE__), StrVector() << "Invalid in Compressing mode");
  }
  unsigned stored = static_cast<unsigned>(byteCount);
  return Store(bytes, stored, flag);
}

bool RdmFileBlobFld::WriteToRow(const char* bytes, bool flag) {
  RequireBound(__LINE__);
  // The row's size field must hold the input length before each call. Store then overwrites it
  // with the stored size, so in compressed mode an earlier value cannot be reused for the next
  // write.
  unsigned byteCount = static_cast<unsigned>(table.GetField(sizeField).AsULong());
  Store(bytes, byteCount, flag);
  return true;
}

bool RdmFileBlobFld::WriteToRow(const std::string& text, bool flag) {
  RequireBound(__LINE__);
  // Sets the length that the overload below reads back from the row: "abc" gives 4, three
  // characters and the NUL.
  table.GetField(sizeField) = static_cast<int>(text.size() + 1);
  return WriteToRow(text.c_str(), flag);
}

int RdmFileBlobFld::FindFileByAlias() const {
  if (desc == nullptr) return -1;
  // Only DbDescError is turned into -1; other exceptions pass through to the constructor's caller.
  try {
    DbDescMap tablespaces;
    tablespaces.SetHandle(desc->GetHandle());
    if (!tablespaces.OpenTablespace("SYSDB", 19, 0, true)) return -1;
    // Must be declared before `fileblobs`, which is given its address; locals are destroyed in
    // reverse order, so the table object goes first.
    DbDesc sysdb = tablespaces.GetDescCopy("SYSDB");
    RdmTable fileblobs(&sysdb, "fileblobs");
    // The key search is given just the key's name, so the value to look for has to be in the
    // record buffer beforehand.
    fileblobs.GetField("fb_alias").SetString(alias);
    if (!fileblobs.FindRecByKey("fb_alias")) return -1;
    return static_cast<int>(fileblobs.GetField("fb_id").AsLong());
  } catch (DbDescError&) {
    return -1;
  }
}
