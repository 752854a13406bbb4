// Administration of the database service through the client library:
// archive, restore, create and drop, reindex, service names, time stamps and
// the data-file information of every tablespace. Every failure raises
// DbDescError; a missing client function raises 10038 before the call.

#include <cstdint>
#include <cstring>
#include <string>

#include "DbDescClient.h"
#include "DbDescError.h"
#include "KvConn.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/KvConn";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

// The line is the caller's, so the error names the place of the call and not this helper.
void Check(int rc, int line, const StrVector& args = StrVector()) {
  if (rc != 0) throw DbDescError(rc, Here(line), args);
}

// A handle of its own for one administration task, freed at the end.
class AdminHandle {
 public:
  // If creation fails the constructor throws and the destructor does not run, so no handle is
  // freed that was never made.
  AdminHandle() { Check(Need<Fn::CreateDbHandler>(kModule, __LINE__)(&handle), __LINE__); }
  AdminHandle(const AdminHandle&) = delete;
  AdminHandle& operator=(const AdminHandle&) = delete;
  ~AdminHandle() {
    // Has is asked first because Need inside Free would otherwise throw out of the destructor.
    // After Free the handle is 10014, even when the library reported a failure, so it is not freed
    // twice.
    if (handle != 10014 && KvoClient::Has(Fn::FreeDbHandler)) Free();
  }
  // Frees the handle now and answers the library's result.
  int Free() {
    const int rc = Need<Fn::FreeDbHandler>(kModule, __LINE__)(handle);
    handle = 10014;
    return rc;
  }
  int handle = 10014;
};

// The 4-byte count, then per tablespace a 260-byte name, a 4-byte length
// and that many bytes of its dictionary image.
const std::size_t kTablespaceNameSize = 260;

// Uses memcpy because images of any length can put the numbers after them at unaligned addresses.
std::int32_t Int32At(const char* bytes) {
  std::int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

void KvConn::RequireConnected(int line) const {
  if (!connected) throw DbDescError(10014, Here(line), StrVector());
}

bool KvConn::ArchiveDb() {
  RequireConnected(__LINE__);
  Check(Need<Fn::ArchiveDb>(kModule, __LINE__)(handle), __LINE__,
        StrVector() << connectionName << "ArchiveDb");
  return true;
}

bool KvConn::RestoreArchive(int archive) {
  RequireConnected(__LINE__);
  Check(Need<Fn::RestoreArchive>(kModule, __LINE__)(handle, archive), __LINE__);
  return true;
}

void KvConn::CreateDatabase(const std::string& server, const std::string& a,
                            const std::string& b, const std::string& c) {
  // All four functions are looked up before the first call, so a missing one raises 10038 before a
  // handle or a database is created.
  Need<Fn::CreateDbHandler>(kModule, __LINE__);
  Need<Fn::Connect>(kModule, __LINE__);
  KvoClient::CreateDatabaseFn create = Need<Fn::CreateDatabase>(kModule, __LINE__);
  Need<Fn::FreeDbHandler>(kModule, __LINE__);
  AdminHandle own;
  Check(Need<Fn::Connect>(kModule, __LINE__)(own.handle, server.c_str()), __LINE__);
  const int rc = create(own.handle, a.c_str(), b.c_str(), c.c_str());
  // The handle is freed before create's result is looked at; if both failed, the error of the free
  // is the one raised.
  Check(own.Free(), __LINE__);
  Check(rc, __LINE__);
}

void KvConn::DropDatabase(const std::string& name) {
  RequireConnected(__LINE__);
  Check(Need<Fn::DropDatabase>(kModule, __LINE__)(handle, name.c_str()), __LINE__,
        StrVector() << name);
}

void KvConn::CreateTablespace(const std::string& name) {
  RequireConnected(__LINE__);
  Check(Need<Fn::CreateTablespace>(kModule, __LINE__)(handle, name.c_str()), __LINE__,
        StrVector() << name);
}

int KvConn::Reindex(int index) {
  RequireConnected(__LINE__);
  // For -1 ReindexAll does the work when the library has it, otherwise Reindex receives the -1
  // itself. Another index, say 5, goes to Reindex in either case.
  if (index == -1 && KvoClient::Has(Fn::ReindexAll)) {
    Check(FunctionLoader::Global().Get<Fn::ReindexAll>()(handle), __LINE__);
  } else {
    Check(Need<Fn::Reindex>(kModule, __LINE__)(handle, index), __LINE__);
  }
  return 0;
}

bool KvConn::IsReindexAvailable(bool single) const {
  if (single) return KvoClient::Has(Fn::Reindex);
  // Either function will do, since Reindex with -1 can use whichever of the two is present.
  return KvoClient::Has(Fn::Reindex) || KvoClient::Has(Fn::ReindexAll);
}

void KvConn::GetServiceNames(StrVector& names) {
  KvoClient::GetServiceNamesFn get = Need<Fn::GetServiceNames>(kModule, __LINE__);
  // Checked before the query, so that a missing FreePtr is reported before the client hands out a
  // block.
  Need<Fn::FreePtr>(kModule, __LINE__);
  ClientBlock block(kModule);
  int length = 0, count = 0;
  Check(get(handle, &block.data, &length, &count), __LINE__);
  // Names are NUL-ended texts laid end to end; nothing is read past the block.
  const char* at = block.data;
  const char* end = block.data != nullptr && length > 0 ? block.data + length : block.data;
  // With ab NUL cd NUL, length 6 and count 2, the offset of at goes 0, 3, 6 and the names are ab
  // and cd. A last name without its NUL stops at the block's end.
  for (int i = 0; i < count && at < end; ++i) {
    const void* nul = std::memchr(at, '\0', static_cast<std::size_t>(end - at));
    const char* stop = nul != nullptr ? static_cast<const char*>(nul) : end;
    names.push_back(std::string(at, stop));
    at = stop + 1;
  }
  block.Free(__LINE__);
}

bool KvConn::RestoreTimestamps(const std::string& connection, const std::string& a,
                               const std::string& b) {
  LoginBlock settings;
  if (!ReadSettings(connection, settings)) {
    throw DbDescError(10039, Here(__LINE__), StrVector() << connection);
  }
  // The work runs on a separate handle connected to the server from the settings, so this
  // connection need not be open and its own handle is not used.
  AdminHandle own;
  Check(Need<Fn::Connect>(kModule, __LINE__)(own.handle, settings.server), __LINE__);
  Check(Need<Fn::RestoreTimestamps>(kModule, __LINE__)(own.handle, settings.service, a.c_str(),
                                                       b.c_str()),
        __LINE__);
  // Freed explicitly because the destructor drops the library's result.
  Check(own.Free(), __LINE__);
  return true;
}

void KvConn::ScanV3Files(const std::string& connection, std::vector<V3FileInfo>& results) {
  Need<Fn::CreateDbHandler>(kModule, __LINE__);
  Need<Fn::Connect>(kModule, __LINE__);
  KvoClient::GetV3FileInfoFn info = Need<Fn::GetV3FileInfo>(kModule, __LINE__);
  Need<Fn::FreeDbHandler>(kModule, __LINE__);
  KvoClient::GetAllBinaryDescriptorFn all = Need<Fn::GetAllBinaryDescriptor>(kModule, __LINE__);
  Need<Fn::FreePtr>(kModule, __LINE__);

  LoginBlock settings;
  if (!ReadSettings(connection, settings)) throw DbDescError(10039, Here(__LINE__), StrVector());
  AdminHandle own;
  Check(Need<Fn::Connect>(kModule, __LINE__)(own.handle, settings.server), __LINE__);
  ClientBlock block(kModule);
  int length = 0;
  Check(all(own.handle, settings.service, &block.data, &length), __LINE__);

  // Every length is checked against the block before it is read.
  const std::size_t size = block.data != nullptr && length > 0 ? length : 0;
  const auto damaged = [&](int line) {
    return DbDescError(10070, Here(line), StrVector() << settings.service);
  };
  // Also catches a null block and a length of 0 or less, since size is then 0.
  if (size < 4) throw damaged(__LINE__);
  const std::int32_t count = Int32At(block.data);
  std::size_t at = 4;
  for (std::int32_t t = 0; t < count; ++t) {
    // The offset never exceeds size, so the subtraction cannot wrap. With 300 bytes the first
    // record starts at 4: 296 are left, 264 are needed, and the image from 268 on may take at most
    // 32.
    if (size - at < kTablespaceNameSize + 4) throw damaged(__LINE__);
    const char* name = block.data + at;
    // The name may fill all 260 bytes without a NUL, hence the bounded length.
    const std::string tablespace(name, strnlen(name, kTablespaceNameSize));
    const std::int32_t imageLength = Int32At(block.data + at + kTablespaceNameSize);
    at += kTablespaceNameSize + 4;
    if (imageLength < 0 || size - at < static_cast<std::size_t>(imageLength)) {
      throw damaged(__LINE__);
    }
    DbDesc desc;
    desc.InitFromImage(block.data + at, imageLength, tablespace, -1, nullptr);
    at += imageLength;
    // Each entry is a copy, so the client is handed an address outside the table of desc.
    for (DbdFieldEntry entry : desc.GetFieldTable()) {
      if (entry.type != 'd') continue;
      std::int32_t s = 0, u = 0, v = 0;
      const int rc = info(own.handle, settings.service, &entry, &s, &u, &v);
      // A failed query does not end the scan: the field is recorded with 10011 and the next one
      // follows. Entries are appended, and those added before a later exception stay in results.
      results.push_back(V3FileInfo{entry, rc != 0 ? 10011 : s, u, v});
    }
  }
  block.Free(__LINE__);
  Check(own.Free(), __LINE__);
}
