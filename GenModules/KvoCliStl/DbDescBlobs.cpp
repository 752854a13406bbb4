// Blobs of a DbDesc: server blobs by id and by the table field that holds
// the id, the queue that defers blob writes to the next write of the record,
// and blobs kept in the data files of a tablespace.

#include <algorithm>
#include <cstring>

#include "DbDesc.h"
#include "DbDescClient.h"
#include "DbDescError.h"
#include "KvoUtilsText.h"
#include "kvoclistl/rdmfld.h"

namespace {

// Reads, stores and deletes blobs through three layers. The calls by id talk to the client library
// and use -1 for "no blob". The calls by table and field read the id from the record's field, run
// the call by id and write the id back, unless the record type has RecOptDeferBlobs set; then the
// work goes into pendingBlobs_. FlushBlobs later takes that option off for a while and sends the
// queued entries through the same calls, which now reach the library. The data-file calls stand
// apart and address a file number.
const char* const kModule = "GenModules/KvoCliStl/DbDesc";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

}  // namespace

// ---- Blobs by id ----------------------------------------------------------

bool DbDesc::FindBlob(int id, char** data, int* length) {
  KvoBuf bytes;
  if (!FindBlob(id, bytes)) {
    return false;
  }
  // The caller owns this array and frees it with delete[]; an empty blob still gets one byte, with
  // *length 0. When the blob is not found neither output is written.
  char* block = new char[bytes.GetSize() > 0 ? bytes.GetSize() : 1];
  if (bytes.GetSize() > 0) {
    std::memcpy(block, bytes.GetData(), bytes.GetSize());
  }
  *data = block;
  *length = static_cast<int>(bytes.GetSize());
  return true;
}

bool DbDesc::FindBlob(int id, KvoBuf& data) {
  // An id of -1 answers before the library function is even looked up.
  if (id == -1) {
    return false;
  }
  KvoClient::FindBlobFn find = Need<Fn::FindBlob>(kModule, __LINE__);
  int length = 0;
  ClientBlock block(kModule);
  const int rc = find(handle_, id, &length, &block.data);
  if (rc == 10002) {
    return false;
  }
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  // The bytes are copied before the block goes back, and the caller's buffer is set last, so a
  // throw from Free leaves it as it was. A negative length counts as 0.
  KvoBuf copy(block.data, length > 0 ? static_cast<unsigned>(length) : 0u);
  block.Free(__LINE__);
  data.Set(copy.GetData(), copy.GetSize());
  return true;
}

bool DbDesc::NewBlob(int& id, const char* data, int size, bool replace) {
  // Tested before the old blob goes, so that a missing function loses nothing.
  KvoClient::NewBlobFn newBlob = Need<Fn::NewBlob>(kModule, __LINE__);
  if (replace) {
    // A blob that is already gone makes DelBlob answer false, which is ignored here: the new blob
    // is stored all the same and its id overwrites the old one.
    DelBlob(id);
  }
  const int rc = newBlob(handle_, &id, size, data);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  return true;
}

bool DbDesc::NewBlob(int& id, const KvoBuf& data, bool replace) {
  return NewBlob(id, data.GetData(), static_cast<int>(data.GetSize()), replace);
}

bool DbDesc::DelBlob(int& id) {
  // Nothing to delete counts as success.
  if (id == -1) {
    return true;
  }
  KvoClient::DelBlobFn del = Need<Fn::DelBlob>(kModule, __LINE__);
  const int rc = del(handle_, id);
  // The server has no such blob: the answer is false and the id keeps its value, while a
  // successful delete sets it to -1.
  if (rc == 10002) {
    return false;
  }
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  id = -1;
  return true;
}

// ---- Blobs by table and field ---------------------------------------------

bool DbDesc::FindBlob(const std::string& table, const std::string& field, char** data,
                      int* length) {
  RdmFld holder(this, table, field, false);
  // This reads straight from the server; a blob write still waiting in the queue is not seen.
  return FindBlob(holder.AsInt(), data, length);
}

bool DbDesc::NewBlob(const std::string& table, const std::string& field, const char* data, int size,
                     bool replace) {
  const std::string name = KvoUtils::ToUpper(table);
  // A deferred call answers true as soon as it is queued; a failure of the library shows up in
  // FlushBlobs. The id field of the record also stays unchanged until then.
  if (states_.Get(name).options.Contains(RecOptDeferBlobs)) {
    QueueBlob(name, field, data, size, replace ? PendingBlob::kReplace : PendingBlob::kStore);
    return true;
  }
  RdmFld holder(this, name, field, false);
  int id = holder.AsInt();
  const bool done = NewBlob(id, data, size, replace);
  // The new id goes into the record's field, which would otherwise still name the previous blob.
  holder.SetInt(id);
  return done;
}

bool DbDesc::DelBlob(const std::string& table, const std::string& field) {
  const std::string name = KvoUtils::ToUpper(table);
  if (states_.Get(name).options.Contains(RecOptDeferBlobs)) {
    QueueBlob(name, field, nullptr, 0, PendingBlob::kDelete);
    return true;
  }
  RdmFld holder(this, name, field, false);
  int id = holder.AsInt();
  const bool done = DelBlob(id);
  // Writes -1 after a delete, or the unchanged id when the server did not know the blob.
  holder.SetInt(id);
  return done;
}

// ---- Deferred blob writes -------------------------------------------------

bool DbDesc::QueueBlob(const std::string& table, const std::string& field, const char* data,
                       int size, unsigned char flags) {
  const std::string name = KvoUtils::ToUpper(table);
  // One entry per record type and field, so a later call changes the waiting one and keeps its
  // place in the queue. The table is compared in upper case, the field exactly as given.
  auto it = std::find_if(pendingBlobs_.begin(), pendingBlobs_.end(), [&](const PendingBlob& p) {
    return p.record == name && p.field == field;
  });
  if (it == pendingBlobs_.end()) {
    PendingBlob entry;
    entry.record = name;
    entry.field = field;
    pendingBlobs_.push_back(entry);
    // Fetched again because push_back may invalidate the iterator.
    it = pendingBlobs_.end() - 1;
  }
  // A store after a queued delete becomes one replace, so that the flush still removes the old
  // blob before it stores the new one. A delete after a queued store simply takes its place.
  if ((flags & PendingBlob::kStore) != 0) {
    it->flags = (it->flags & PendingBlob::kDelete) != 0
                    ? static_cast<unsigned char>(PendingBlob::kReplace)
                    : flags;
  } else {
    it->flags = flags;
  }
  if (data != nullptr && size != 0) {
    it->data.Set(data, static_cast<unsigned>(size));
  }
  return true;
}

void DbDesc::FlushBlobs(const std::string& table) {
  if (pendingBlobs_.empty()) {
    return;
  }
  const std::string name = KvoUtils::ToUpper(table);
  RecState& state = states_.Get(name);
  const KvSet saved = state.options;
  // With the option left on, NewBlob and DelBlob would queue each entry again instead of carrying
  // it out.
  state.options.Remove(RecOptDeferBlobs);
  // The options come back also when a queued write fails; the entries carried
  // out before it stay removed, the failed one and the later ones stay queued.
  struct Restore {
    RecState& state;
    const KvSet& options;
    ~Restore() { state.options = options; }
  } restore{state, saved};
  for (std::size_t k = 0; k < pendingBlobs_.size();) {
    if (pendingBlobs_[k].record != name) {
      ++k;
      continue;
    }
    const PendingBlob entry = pendingBlobs_[k];
    const char* bytes = entry.data.GetData();
    const int size = static_cast<int>(entry.data.GetSize());
    switch (entry.flags) {
      case PendingBlob::kStore:
        NewBlob(entry.record, entry.field, bytes, size, false);
        break;
      case PendingBlob::kDelete:
        DelBlob(entry.record, entry.field);
        break;
      case PendingBlob::kReplace:
        NewBlob(entry.record, entry.field, bytes, size, true);
        break;
      default:
        break;
    }
    // Erased once the call has succeeded. The next entry slides into place k, so k moves on just
    // for entries of other record types.
    pendingBlobs_.erase(pendingBlobs_.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

// ---- Data-file blobs ------------------------------------------------------

void DbDesc::FindData(int id, int size, char* destination, unsigned char mode, int file) {
  KvoClient::FindDataFn find = Need<Fn::FindData>(kModule, __LINE__);
  // Mode 2 needs an explicit file number; in the other modes -1 stands for the database number of
  // this description.
  if (mode == 2 && file == -1) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << "-1");
  }
  if (file == -1) {
    file = GetDbNumber();
  }
  int length = 0;
  ClientBlock block(kModule);
  const int rc = find(handle_, &length, &block.data, size, id, file, mode);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
  // The destination holds `size` bytes; the library never writes past it.
  const int copied = std::min(std::max(length, 0), std::max(size, 0));
  // The shorter of the two lengths is copied: an answer of 50 bytes for size 32 copies 32, one of
  // 20 copies 20 and leaves the rest of the destination untouched.
  if (copied > 0 && block.data != nullptr) {
    std::memcpy(destination, block.data, static_cast<std::size_t>(copied));
  }
  block.Free(__LINE__);
}

void DbDesc::WriteData(const char* data, int size, int* id, unsigned char mode, int file) {
  KvoClient::WriteDataFn write = Need<Fn::WriteData>(kModule, __LINE__);
  if (mode == 2 && file == -1) {
    throw DbDescError(2003, Here(__LINE__), StrVector() << "-1");
  }
  // The same rule for the file number as in FindData.
  if (file == -1) {
    file = GetDbNumber();
  }
  const int rc = write(handle_, size, &data, id, file, mode);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector());
  }
}
