// The exported client functions (stdcall; the .def file gives their decorated
// names). Each checks its pointers, takes the library lock, answers an
// injected fault when one is due, and hands the work to the connection.
#include "Library.h"
#include "Names.h"
#include "ResultCodes.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using zd::Connection;
using zd::Library;

namespace {

// Whether a call reads the fault setting again before it is counted.
enum class FaultSetting { kKept, kReread };

// Runs one exported call. The library lock is held until the body returns, so calls run one after
// another across all handles. `name` is the decorated export name under which the fault plan knows
// the call; its suffix counts the argument bytes, so @16 means four 4-byte arguments. An injected
// fault ends the call before the body runs, leaving the caller's outputs as they were.
template <typename F>
int Call(const char* name, F body, FaultSetting setting = FaultSetting::kKept) {
  Library& lib = Library::Instance();
  std::lock_guard<std::mutex> guard(lib.Lock());
  // Has to come before the check, so that this very call is judged by the new setting.
  if (setting == FaultSetting::kReread) lib.FaultPlan().Reload();
  if (int fault = lib.FaultPlan().Check(name)) return fault;
  // No C++ exception may leave a stdcall export, as the caller may know nothing of them. Running
  // out of memory keeps its own code; anything else becomes a server error.
  try {
    return body(lib);
  } catch (const std::bad_alloc&) {
    return zd::kNoMemory;
  } catch (...) {
    return zd::kServerError;
  }
}

// Call for work on a connection. The handle is looked up under the lock, so FreeDbHandler cannot
// destroy the connection while the body uses it. An unknown handle gives kBadConnection, but a due
// fault is answered first.
template <typename F>
int CallOn(const char* name, int handle, F body) {
  return Call(name, [&](Library& lib) {
    Connection* c = lib.Find(handle);
    return c ? body(*c, lib) : zd::kBadConnection;
  });
}

// A caller's text, limited so that nothing unbounded is read.
bool Text(const char* p, std::string& out, size_t limit = 1024) {
  if (!p) return false;
  // Looks at one byte past the limit to tell a full text from one that is too long: with a limit
  // of 64, 64 characters pass and 65 fail. On failure `out` keeps its old value.
  size_t n = strnlen(p, limit + 1);
  if (n > limit) return false;
  out.assign(p, n);
  return true;
}

// Hands a list block out: records or names; none gives 10002 and a null block.
int GiveList(Library& lib, int r, std::string& block, char** out, int* length) {
  *out = nullptr;
  *length = 0;
  // An error leaves through here with the null pointer and zero length already set.
  if (r) return r;
  // The size has to be read first, because the next line moves the string away.
  const int size = static_cast<int>(block.size());
  char* b = lib.NewBlock(std::move(block));
  *out = b;
  *length = size;
  return zd::kOk;
}

}  // namespace

extern "C" {

// Gives back a block that another export handed out. A null pointer is accepted and does nothing;
// a pointer that the library does not know gives kBadPointer. No handle is needed.
int __stdcall FreePtr(void* block) {
  return Call("_FreePtr@4", [&](Library& lib) {
    if (!block) return zd::kOk;
    return lib.FreeBlock(block) ? zd::kOk : zd::kBadPointer;
  });
}

int __stdcall CreateDbHandler(int* handle) {
  // A new handle takes up a changed fault setting, this call included.
  return Call("_CreateDbHandler@4", [&](Library& lib) {
    if (!handle) return zd::kBadPointer;
    return lib.Create(*handle);
  }, FaultSetting::kReread);
}

int __stdcall InitUserEx(int handle, const char* loginBlock) {
  return CallOn("_InitUserEx@8", handle, [&](Connection& c, Library&) {
    return loginBlock ? c.Login(loginBlock) : zd::kBadPointer;
  });
}

// Uses Call rather than CallOn, since Destroy looks the handle up itself and reports whether it
// existed.
int __stdcall FreeDbHandler(int handle) {
  return Call("_FreeDbHandler@4", [&](Library& lib) {
    return lib.Destroy(handle) ? zd::kOk : zd::kBadConnection;
  });
}

int __stdcall Connect(int handle, const char* server) {
  return CallOn("_Connect@8", handle, [&](Connection& c, Library&) {
    std::string s;
    return Text(server, s, 64) ? c.BindServer(s) : zd::kBadPointer;
  });
}

// Hands the names out end to end, each with its closing NUL, and the length includes those NULs.
// "AB" and "C" make a block of 5 bytes and a count of 2.
int __stdcall GetServiceNames(int handle, char** block, int* length, int* count) {
  return CallOn("_GetServiceNames@16", handle, [&](Connection& c, Library& lib) {
    if (!block || !length || !count) return zd::kBadPointer;
    std::vector<std::string> names;
    int r = c.ServiceNames(names);
    std::string all;
    for (const std::string& n : names) all += n + '\0';
    *count = 0;
    r = GiveList(lib, r, all, block, length);
    // Set on success alone, so a failed call leaves the count at the zero stored above.
    if (r == zd::kOk) *count = static_cast<int>(names.size());
    return r;
  });
}

// Opens the named tablespace under the number `db`. The last argument is accepted but not used.
int __stdcall OpenDbExA(int handle, int db, const char* name, int) {
  return CallOn("_OpenDbExA@16", handle, [&](Connection& c, Library&) {
    std::string n;
    return Text(name, n, 64) ? c.OpenDb(db, n) : zd::kBadPointer;
  });
}

int __stdcall GetDbDescription(int handle, int db, char** image, int* length) {
  return CallOn("_GetDbDescription@16", handle, [&](Connection& c, Library& lib) {
    if (!image || !length) return zd::kBadPointer;
    std::string bytes;
    // The description is read while the arguments are evaluated. `bytes` goes in by reference, so
    // GiveList finds it filled whatever the evaluation order. The other list exports rely on this
    // too.
    return GiveList(lib, c.Description(db, bytes), bytes, image, length);
  });
}

int __stdcall GetAllBinaryDescriptor(int handle, const char* service, char** block, int* length) {
  return CallOn("_GetAllBinaryDescriptor@16", handle, [&](Connection& c, Library& lib) {
    std::string s, bytes;
    if (!block || !length || !Text(service, s, 64)) return zd::kBadPointer;
    return GiveList(lib, c.AllDescriptions(s, bytes), bytes, block, length);
  });
}

// The name is required and may have up to 1024 characters; the last two arguments are ignored.
int __stdcall BeginTransaction(int handle, const char* name, int, int) {
  return CallOn("_BeginTransaction@16", handle, [&](Connection& c, Library&) {
    std::string n;
    return Text(name, n) ? c.BeginTransaction(n) : zd::kBadPointer;
  });
}

// Any non-zero `commit` commits; zero rolls back.
int __stdcall EndTransaction(int handle, int commit) {
  return CallOn("_EndTransaction@8", handle, [&](Connection& c, Library&) { return c.EndTransaction(commit != 0); });
}

// ---- keys, moves, finds ----

int __stdcall DefineKey(int handle, int db, int rec, int field) {
  return CallOn("_DefineKey@16", handle, [&](Connection& c, Library&) { return c.DefineKey(db, rec, field); });
}

// Shared body of the five moves. `dir` is 0 for first, 1 for previous, 2 for next, 3 for last and
// 4 for the current record. The image comes back in a new library block, which the caller returns
// through FreePtr. Once the connection is found, a failed move leaves a null pointer in `out`.
static int MoveCall(const char* name, int handle, int db, int rec, int length, char** out, int dir) {
  return CallOn(name, handle, [&](Connection& c, Library& lib) {
    if (!out) return zd::kBadPointer;
    *out = nullptr;
    std::string image;
    if (int r = c.Move(db, rec, length, dir, image)) return r;
    char* b = lib.NewBlock(image);
    if (!b) return zd::kNoMemory;
    *out = b;
    return zd::kOk;
  });
}

int __stdcall FirstRec(int h, int db, int rec, int length, char** out) { return MoveCall("_FirstRec@20", h, db, rec, length, out, 0); }
int __stdcall PrevRec(int h, int db, int rec, int length, char** out) { return MoveCall("_PrevRec@20", h, db, rec, length, out, 1); }
int __stdcall NextRec(int h, int db, int rec, int length, char** out) { return MoveCall("_NextRec@20", h, db, rec, length, out, 2); }
int __stdcall LastRec(int h, int db, int rec, int length, char** out) { return MoveCall("_LastRec@20", h, db, rec, length, out, 3); }
// Goes through the same path as the moves, with direction 4.
int __stdcall ReadCurrentRec(int h, int db, int rec, int length, char** out) {
  return MoveCall("_ReadCurrentRec@20", h, db, rec, length, out, 4);
}

// Shared body of the three finds, with `which` 0 for the plain find, 1 for the next and 2 for the
// previous match. Unlike a move, it works in the caller's own buffer: no block is made and the
// pointer in `image` stays the same, so both pointer levels must be set.
static int FindCall(const char* name, int handle, int db, int rec, int length, char** image, int which) {
  return CallOn(name, handle, [&](Connection& c, Library&) {
    if (!image || !*image) return zd::kBadPointer;
    return c.Find(db, rec, length, which, *image);
  });
}

int __stdcall FindRec(int h, int db, int rec, int length, char** image) { return FindCall("_FindRec@20", h, db, rec, length, image, 0); }
int __stdcall FindRecNext(int h, int db, int rec, int length, char** image) {
  return FindCall("_FindRecNext@20", h, db, rec, length, image, 1);
}
int __stdcall FindRecPrev(int h, int db, int rec, int length, char** image) {
  return FindCall("_FindRecPrev@20", h, db, rec, length, image, 2);
}

// ---- writes ----

int __stdcall NewRec(int h, int db, int rec, int length, char** image) {
  // The image comes as a pointer to a pointer, and both levels are checked before the buffer is
  // handed on. The connection may write to that buffer, as its parameter is not const. ModRec and
  // DelRec follow the same pattern.
  return CallOn("_NewRec@20", h, [&](Connection& c, Library&) {
    return image && *image ? c.NewRec(db, rec, length, *image) : zd::kBadPointer;
  });
}

int __stdcall ModRec(int h, int db, int rec, int length, char** image) {
  return CallOn("_ModRec@20", h, [&](Connection& c, Library&) {
    return image && *image ? c.ModRec(db, rec, length, *image) : zd::kBadPointer;
  });
}

int __stdcall DelRec(int h, int db, int rec, int length, char** image) {
  return CallOn("_DelRec@20", h, [&](Connection& c, Library&) {
    return image && *image ? c.DelRec(db, rec, length, *image) : zd::kBadPointer;
  });
}

// Addresses a whole record type by tablespace and record number, so no image is passed.
int __stdcall TruncateFile(int h, int db, int rec) {
  return CallOn("_TruncateFile@12", h, [&](Connection& c, Library&) { return c.Truncate(db, rec); });
}

int __stdcall GetCount(int h, int db, int rec, int* count) {
  return CallOn("_GetCount@16", h, [&](Connection& c, Library&) {
    return count ? c.Count(db, rec, *count) : zd::kBadPointer;
  });
}

// ---- lists ----

int __stdcall GetAllRec(int h, int db, int rec, int* length, char** result) {
  // Here `length` is output only, unlike in the list finds below, where it also carries the size
  // of the key data in.
  return CallOn("_GetAllRec@20", h, [&](Connection& c, Library& lib) {
    if (!length || !result) return zd::kBadPointer;
    std::string block;
    return GiveList(lib, c.GetAll(db, rec, block), block, result, length);
  });
}

// Shared body of the four list finds. `length` goes both ways: it brings in the byte count of the
// image and takes out that of the result block. `kind` is 0 for one key record, 1 for any number
// of them, 2 for greater and 3 for less.
static int ListCall(const char* name, int h, int* length, char** image, char** result, int db, int rec, int key,
                    int kind) {
  return CallOn(name, h, [&](Connection& c, Library& lib) {
    if (!length || !image || !result) return zd::kBadPointer;
    // An empty list of key records may come without a block.
    if (!*image && !(kind == 1 && *length == 0)) return zd::kBadPointer;
    std::string block;
    int r;
    // With 40 in `length`, kind 0 passes a record length of 40 and 40 key bytes, while kind 1
    // passes -1 and 40 key bytes, as the number of records is open.
    if (kind == 0) r = c.FindList(db, rec, key, *length, *image, *length, block);
    else if (kind == 1) r = c.FindList(db, rec, key, -1, *image, *length, block);
    else r = c.FindCompare(db, rec, key, *length, *image, kind == 2, block);
    // Comes last because GiveList clears the caller's length, which the finds above still had to
    // read.
    return GiveList(lib, r, block, result, length);
  });
}

int __stdcall FindList(int h, int* length, char** image, char** result, int db, int rec, int key) {
  return ListCall("_FindList@28", h, length, image, result, db, rec, key, 0);
}
int __stdcall FindListOr(int h, int* length, char** image, char** result, int db, int rec, int key) {
  return ListCall("_FindListOr@28", h, length, image, result, db, rec, key, 1);
}
int __stdcall FindGreater(int h, int* length, char** image, char** result, int db, int rec, int key) {
  return ListCall("_FindGreater@28", h, length, image, result, db, rec, key, 2);
}
int __stdcall FindLess(int h, int* length, char** image, char** result, int db, int rec, int key) {
  return ListCall("_FindLess@28", h, length, image, result, db, rec, key, 3);
}

// Both bounds share the one length passed in through `length`, which afterwards holds the size of
// the result. It is read as an argument of the inner call, before GiveList resets it.
int __stdcall FindBetween(int h, int db, int rec, const char* first, const char* second, char** result, int key,
                          int* length) {
  return CallOn("_FindBetween@32", h, [&](Connection& c, Library& lib) {
    if (!first || !second || !result || !length) return zd::kBadPointer;
    std::string block;
    return GiveList(lib, c.FindBetween(db, rec, key, *length, first, second, block), block, result, length);
  });
}

// ---- locks ----

int __stdcall LockRecord(int h, int db, int rec, int mode) {
  return CallOn("_LockRecord@16", h, [&](Connection& c, Library&) { return c.LockRecord(db, rec, mode); });
}

// Releases by tablespace and record number alone; the last argument is ignored, so no lock mode is
// needed.
int __stdcall UnlockRecord(int h, int db, int rec, int) {
  return CallOn("_UnlockRecord@16", h, [&](Connection& c, Library&) { return c.UnlockRecord(db, rec); });
}

// Writes the holder's name into a caller's buffer that must have room for 32 bytes. If the query
// fails, the buffer is not touched.
int __stdcall WhoMadeLock(int h, int db, int rec, int mode, char* name) {
  return CallOn("_WhoMadeLock@20", h, [&](Connection& c, Library&) {
    if (!name) return zd::kBadPointer;
    std::string holder;
    if (int r = c.WhoMadeLock(db, rec, mode, holder)) return r;
    // Clearing all 32 bytes and copying at most 31 ensures a closing NUL: a name of 40 characters
    // is cut to 31.
    std::memset(name, 0, 32);
    std::memcpy(name, holder.data(), holder.size() < 31 ? holder.size() : 31);
    return zd::kOk;
  });
}

// `bytes` is the size of the whole entry list, not the number of entries.
int __stdcall LockRecords(int h, int bytes, const char* entries) {
  return CallOn("_LockRecords@12", h, [&](Connection& c, Library&) {
    return entries ? c.LockRecords(entries, bytes) : zd::kBadPointer;
  });
}

int __stdcall GetRecLocks(int h, int* bytes, char** list) {
  return CallOn("_GetRecLocks@12", h, [&](Connection& c, Library& lib) {
    if (!bytes || !list) return zd::kBadPointer;
    std::string block;
    int r = c.LockList(block);
    *list = nullptr;
    *bytes = 0;
    if (r) return r;
    // The string is passed without a move, since its size is still needed once the block exists.
    char* b = lib.NewBlock(block);
    if (!b) return zd::kNoMemory;
    *list = b;
    *bytes = static_cast<int>(block.size());
    return zd::kOk;
  });
}

// ---- counters, blobs, parameters ----

int __stdcall GetNextId(int h, const char* counter, int* value) {
  // The counter name may have up to 255 characters, and the connection writes the number straight
  // into the caller's variable.
  return CallOn("_GetNextId@12", h, [&](Connection& c, Library&) {
    std::string n;
    if (!value || !Text(counter, n, 255)) return zd::kBadPointer;
    return c.NextId(n, *value);
  });
}

int __stdcall NewBlob(int h, int* id, int size, const char* data) {
  return CallOn("_NewBlob@16", h, [&](Connection& c, Library&) {
    return id ? c.NewBlob(data, size, *id) : zd::kBadPointer;
  });
}

// Returns the blob in a new library block. Both outputs are cleared after the read, so an error
// from the connection still gives null and zero, and `length` serves as output only.
int __stdcall FindBlob(int h, int id, int* length, char** data) {
  return CallOn("_FindBlob@16", h, [&](Connection& c, Library& lib) {
    if (!length || !data) return zd::kBadPointer;
    std::string bytes;
    int r = c.FindBlob(id, bytes);
    *data = nullptr;
    *length = 0;
    if (r) return r;
    char* b = lib.NewBlock(bytes);
    if (!b) return zd::kNoMemory;
    *data = b;
    *length = static_cast<int>(bytes.size());
    return zd::kOk;
  });
}

int __stdcall DelBlob(int h, int id) {
  return CallOn("_DelBlob@8", h, [&](Connection& c, Library&) { return c.DelBlob(id); });
}

// Takes the data through a pointer to a pointer, where NewBlob takes it directly. File and mode
// come last here but first in the connection's method, so watch the order when changing either.
int __stdcall WriteData(int h, int size, char** data, int* id, int file, int mode) {
  return CallOn("_WriteData@24", h, [&](Connection& c, Library&) {
    if (!data || !id) return zd::kBadPointer;
    return c.WriteData(file, mode, *data, size, *id);
  });
}

// The wanted size comes in by value through `size`, and `length` receives the number of bytes in
// the returned block.
int __stdcall FindData(int h, int* length, char** data, int size, int id, int file, int mode) {
  return CallOn("_FindData@28", h, [&](Connection& c, Library& lib) {
    if (!length || !data) return zd::kBadPointer;
    std::string bytes;
    int r = c.FindData(file, mode, id, size, bytes);
    *data = nullptr;
    *length = 0;
    if (r) return r;
    char* b = lib.NewBlock(bytes);
    if (!b) return zd::kNoMemory;
    *data = b;
    *length = static_cast<int>(bytes.size());
    return zd::kOk;
  });
}

int __stdcall SetServerParam(int h, const char* name, int value) {
  return CallOn("_SetServerParam@12", h, [&](Connection& c, Library&) {
    std::string n;
    return Text(name, n, 255) ? c.SetParam(n, value) : zd::kBadPointer;
  });
}

int __stdcall GetServerParam(int h, const char* name, char** text) {
  return CallOn("_GetServerParam@12", h, [&](Connection& c, Library& lib) {
    std::string n, value;
    if (!text || !Text(name, n, 255)) return zd::kBadPointer;
    *text = nullptr;
    if (int r = c.GetParam(n, value)) return r;
    // The caller is told no length, so the value goes out through NewText instead of NewBlock.
    char* b = lib.NewText(value);
    if (!b) return zd::kNoMemory;
    *text = b;
    return zd::kOk;
  });
}

// ---- bookmarks and cursors ----

int __stdcall BookmarkCreate(int h, int db, int rec, char* bookmark) {
  return CallOn("_BookmarkCreate@16", h, [&](Connection& c, Library&) {
    if (!bookmark) return zd::kBadPointer;
    int id;
    if (int r = c.BookmarkCreate(db, rec, id)) return r;
    int32_t id32 = id;
    int16_t value = 0;
    // Copied bytewise because the caller's buffer is a char pointer and need not be aligned for an
    // integer.
    std::memcpy(bookmark, &id32, 4);
    std::memcpy(bookmark + 4, &value, 2);
    return zd::kOk;
  });
}

int __stdcall BookmarkDrop(int h, int id) {
  return CallOn("_BookmarkDrop@8", h, [&](Connection& c, Library&) { return c.BookmarkDrop(id); });
}

int __stdcall BookmarkOperation(int h, int id, int op) {
  return CallOn("_BookmarkOperation@12", h, [&](Connection& c, Library&) { return c.BookmarkOperation(id, op); });
}

// The cursor is created with a key of its own, given in `key`, and the connection chooses the id
// that comes back.
int __stdcall CursorCreate(int h, int db, int rec, int key, int* id) {
  return CallOn("_CursorCreate@20", h, [&](Connection& c, Library&) {
    return id ? c.CursorCreate(db, rec, key, *id) : zd::kBadPointer;
  });
}

int __stdcall CursorDrop(int h, int id) {
  return CallOn("_CursorDrop@8", h, [&](Connection& c, Library&) { return c.CursorDrop(id); });
}

// The image buffer is required whatever the operation, so null is refused before `op` is looked
// at.
int __stdcall CursorOperation(int h, int id, int op, int length, char* image) {
  return CallOn("_CursorOperation@20", h, [&](Connection& c, Library&) {
    return image ? c.CursorOperation(id, op, length, image) : zd::kBadPointer;
  });
}

// ---- blob streams ----

int __stdcall CreateBlobStream(int h, int stream, int blobId) {
  // The caller supplies the stream number and uses it in the later stream calls, whereas cursors
  // and bookmarks receive their id from the connection.
  return CallOn("_CreateBlobStream@12", h, [&](Connection& c, Library&) { return c.StreamCreate(stream, blobId); });
}

// The data address arrives as an int, which can hold a whole pointer in a 32-bit process. Going
// through intptr_t gives the integer the width of a pointer before it is cast.
int __stdcall WriteBlobStream(int h, int stream, int data, int size) {
  return CallOn("_WriteBlobStream@16", h, [&](Connection& c, Library&) {
    return c.StreamWrite(stream, reinterpret_cast<const char*>(static_cast<intptr_t>(data)), size);
  });
}

// `length` goes both ways: it brings in the number of bytes wanted and takes out the number in the
// returned block.
int __stdcall ReadBlobStream(int h, int stream, int* length, char** data) {
  return CallOn("_ReadBlobStream@16", h, [&](Connection& c, Library& lib) {
    if (!length || !data) return zd::kBadPointer;
    std::string bytes;
    // The read must come before the outputs are cleared, since it still needs the wanted length.
    int r = c.StreamRead(stream, *length, bytes);
    *data = nullptr;
    *length = 0;
    if (r) return r;
    char* b = lib.NewBlock(bytes);
    if (!b) return zd::kNoMemory;
    *data = b;
    *length = static_cast<int>(bytes.size());
    return zd::kOk;
  });
}

// Any non-zero `store` asks for the stream's content to be stored on closing; DestroyBlobStream
// offers no such choice.
int __stdcall CloseBlobStream(int h, int stream, int store) {
  return CallOn("_CloseBlobStream@12", h, [&](Connection& c, Library&) { return c.StreamClose(stream, store != 0); });
}

int __stdcall DestroyBlobStream(int h, int stream) {
  return CallOn("_DestroyBlobStream@8", h, [&](Connection& c, Library&) { return c.StreamDestroy(stream); });
}

// ---- administration ----

int __stdcall CreateDatabase(int h, const char* service, const char* tablespace, const char* script) {
  return CallOn("_CreateDatabase@16", h, [&](Connection& c, Library&) {
    std::string s, t, p;
    // The script path is optional: null is turned into an empty text and passed on, while a
    // missing service or tablespace name is an error. A path may have 4096 characters, the names
    // 64.
    if (!Text(service, s, 64) || !Text(tablespace, t, 64) || !Text(script ? script : "", p, 4096)) return zd::kBadPointer;
    return c.CreateDatabase(s, t, p);
  });
}

int __stdcall CreateTablespace(int h, const char* name) {
  return CallOn("_CreateTablespace@8", h, [&](Connection& c, Library&) {
    std::string n;
    return Text(name, n, 64) ? c.CreateTablespace(n) : zd::kBadPointer;
  });
}

int __stdcall DropDatabase(int h, const char* name) {
  return CallOn("_DropDatabase@8", h, [&](Connection& c, Library&) {
    std::string n;
    return Text(name, n, 64) ? c.DropDatabase(n) : zd::kBadPointer;
  });
}

// The two reindex exports share the base name Reindex and differ in their argument bytes, @8 and
// @4. C linkage allows no overloads, so the functions here need names of their own.
int __stdcall ReindexOne(int h, int number) {
  return CallOn("_Reindex@8", h, [&](Connection& c, Library&) { return c.Reindex(number); });
}

// Passes -1 where ReindexOne passes a tablespace number.
int __stdcall ReindexAll(int h) {
  return CallOn("_Reindex@4", h, [&](Connection& c, Library&) { return c.Reindex(-1); });
}

int __stdcall ArchiveDb(int h) {
  return CallOn("_ArchiveDb@4", h, [&](Connection& c, Library&) { return c.Archive(); });
}

int __stdcall RestoreArchive(int h, int number) {
  return CallOn("_RestoreArchive@8", h, [&](Connection& c, Library&) { return c.RestoreArchive(number); });
}

// Uses the service name alone; the two texts after it are ignored and may be null.
int __stdcall RestoreTimestamps(int h, const char* service, const char*, const char*) {
  return CallOn("_RestoreTimestamps@16", h, [&](Connection& c, Library&) {
    std::string s;
    return Text(service, s, 64) ? c.RestoreTimestamps(s) : zd::kBadPointer;
  });
}

// Answers kReadError to a well-formed call, after setting the three outputs to zero. The handle
// and the pointers are still checked first, so their own error codes take precedence.
int __stdcall GetV3FileInfo(int h, const char* service, const char* field, int* status, int* u, int* v) {
  return CallOn("_GetV3FileInfo@24", h, [&](Connection&, Library&) {
    if (!service || !field || !status || !u || !v) return zd::kBadPointer;
    // The store has no version-3 data files to describe.
    *status = *u = *v = 0;
    return zd::kReadError;
  });
}

}  // extern "C"
