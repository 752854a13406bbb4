/*
 * Binds the client library at run time. One macro list gives each function a member name, an
 * exported name and a signature, and it is expanded twice: once into the fields of the table and
 * once into the lookups that fill them. The table is built on the first call of Get and then
 * shared read-only by the whole process. A library that cannot be loaded raises no error here but
 * leaves module and the entries null, so a caller checks module before it calls through the table.
 */
#pragma once

// The client functions of zidedodo.dll, loaded by name as the system loads them.
#include <windows.h>

#include <string>

// X(member, decorated name, signature)
#define ZD_CLIENT_FUNCTIONS(X)                                                        \
  X(FreePtr, "_FreePtr@4", int(__stdcall*)(void*))                                    \
  X(CreateDbHandler, "_CreateDbHandler@4", int(__stdcall*)(int*))                     \
  X(InitUserEx, "_InitUserEx@8", int(__stdcall*)(int, const char*))                   \
  X(FreeDbHandler, "_FreeDbHandler@4", int(__stdcall*)(int))                          \
  X(ArchiveDb, "_ArchiveDb@4", int(__stdcall*)(int))                                  \
  X(RestoreArchive, "_RestoreArchive@8", int(__stdcall*)(int, int))                   \
  X(CreateDatabase, "_CreateDatabase@16", int(__stdcall*)(int, const char*, const char*, const char*)) \
  X(Connect, "_Connect@8", int(__stdcall*)(int, const char*))                         \
  X(DropDatabase, "_DropDatabase@8", int(__stdcall*)(int, const char*))               \
  X(CreateTablespace, "_CreateTablespace@8", int(__stdcall*)(int, const char*))       \
  X(ReindexOne, "_Reindex@8", int(__stdcall*)(int, int))                              \
  X(ReindexAll, "_Reindex@4", int(__stdcall*)(int))                                   \
  X(GetServiceNames, "_GetServiceNames@16", int(__stdcall*)(int, char**, int*, int*)) \
  X(FindRecNext, "_FindRecNext@20", int(__stdcall*)(int, int, int, int, char**))      \
  X(FindRecPrev, "_FindRecPrev@20", int(__stdcall*)(int, int, int, int, char**))      \
  X(ReadCurrentRec, "_ReadCurrentRec@20", int(__stdcall*)(int, int, int, int, char**)) \
  X(OpenDbExA, "_OpenDbExA@16", int(__stdcall*)(int, int, const char*, int))          \
  X(GetDbDescription, "_GetDbDescription@16", int(__stdcall*)(int, int, char**, int*)) \
  X(BeginTransaction, "_BeginTransaction@16", int(__stdcall*)(int, const char*, int, int)) \
  X(EndTransaction, "_EndTransaction@8", int(__stdcall*)(int, int))                   \
  X(GetServerParam, "_GetServerParam@12", int(__stdcall*)(int, const char*, char**))  \
  X(FindBlob, "_FindBlob@16", int(__stdcall*)(int, int, int*, char**))                \
  X(NewBlob, "_NewBlob@16", int(__stdcall*)(int, int*, int, const char*))             \
  X(DelBlob, "_DelBlob@8", int(__stdcall*)(int, int))                                 \
  X(FirstRec, "_FirstRec@20", int(__stdcall*)(int, int, int, int, char**))            \
  X(PrevRec, "_PrevRec@20", int(__stdcall*)(int, int, int, int, char**))              \
  X(NextRec, "_NextRec@20", int(__stdcall*)(int, int, int, int, char**))              \
  X(LastRec, "_LastRec@20", int(__stdcall*)(int, int, int, int, char**))              \
  X(DefineKey, "_DefineKey@16", int(__stdcall*)(int, int, int, int))                  \
  X(FindRec, "_FindRec@20", int(__stdcall*)(int, int, int, int, char**))              \
  X(NewRec, "_NewRec@20", int(__stdcall*)(int, int, int, int, char**))                \
  X(ModRec, "_ModRec@20", int(__stdcall*)(int, int, int, int, char**))                \
  X(DelRec, "_DelRec@20", int(__stdcall*)(int, int, int, int, char**))                \
  X(FindData, "_FindData@28", int(__stdcall*)(int, int*, char**, int, int, int, int)) \
  X(WriteData, "_WriteData@24", int(__stdcall*)(int, int, char**, int*, int, int))    \
  X(LockRecord, "_LockRecord@16", int(__stdcall*)(int, int, int, int))                \
  X(UnlockRecord, "_UnlockRecord@16", int(__stdcall*)(int, int, int, int))            \
  X(WhoMadeLock, "_WhoMadeLock@20", int(__stdcall*)(int, int, int, int, char*))       \
  X(GetNextId, "_GetNextId@12", int(__stdcall*)(int, const char*, int*))              \
  X(CursorCreate, "_CursorCreate@20", int(__stdcall*)(int, int, int, int, int*))      \
  X(CursorDrop, "_CursorDrop@8", int(__stdcall*)(int, int))                           \
  X(CursorOperation, "_CursorOperation@20", int(__stdcall*)(int, int, int, int, char*)) \
  X(BookmarkCreate, "_BookmarkCreate@16", int(__stdcall*)(int, int, int, char*))      \
  X(BookmarkDrop, "_BookmarkDrop@8", int(__stdcall*)(int, int))                       \
  X(BookmarkOperation, "_BookmarkOperation@12", int(__stdcall*)(int, int, int))       \
  X(GetCount, "_GetCount@16", int(__stdcall*)(int, int, int, int*))                   \
  X(FindList, "_FindList@28", int(__stdcall*)(int, int*, char**, char**, int, int, int)) \
  X(FindGreater, "_FindGreater@28", int(__stdcall*)(int, int*, char**, char**, int, int, int)) \
  X(FindLess, "_FindLess@28", int(__stdcall*)(int, int*, char**, char**, int, int, int)) \
  X(GetAllRec, "_GetAllRec@20", int(__stdcall*)(int, int, int, int*, char**))         \
  X(FindListOr, "_FindListOr@28", int(__stdcall*)(int, int*, char**, char**, int, int, int)) \
  X(GetRecLocks, "_GetRecLocks@12", int(__stdcall*)(int, int*, char**))               \
  X(RestoreTimestamps, "_RestoreTimestamps@16", int(__stdcall*)(int, const char*, const char*, const char*)) \
  X(GetV3FileInfo, "_GetV3FileInfo@24", int(__stdcall*)(int, const char*, const char*, int*, int*, int*)) \
  X(GetAllBinaryDescriptor, "_GetAllBinaryDescriptor@16", int(__stdcall*)(int, const char*, char**, int*)) \
  X(SetServerParam, "_SetServerParam@12", int(__stdcall*)(int, const char*, int))     \
  X(LockRecords, "_LockRecords@12", int(__stdcall*)(int, int, const char*))           \
  X(FindBetween, "_FindBetween@32", int(__stdcall*)(int, int, int, const char*, const char*, char**, int, int*)) \
  X(TruncateFile, "_TruncateFile@12", int(__stdcall*)(int, int, int))                 \
  X(CreateBlobStream, "_CreateBlobStream@12", int(__stdcall*)(int, int, int))         \
  X(WriteBlobStream, "_WriteBlobStream@16", int(__stdcall*)(int, int, int, int))      \
  X(ReadBlobStream, "_ReadBlobStream@16", int(__stdcall*)(int, int, int*, char**))    \
  X(CloseBlobStream, "_CloseBlobStream@12", int(__stdcall*)(int, int, int))           \
  X(DestroyBlobStream, "_DestroyBlobStream@8", int(__stdcall*)(int, int))

// Gives its argument back unchanged. A function pointer type normally wants the name inside its
// parentheses, as in int(__stdcall* f)(int), which a macro that receives the type as one piece
// cannot write. Wrapped as ClientFn<int(__stdcall*)(int)>, the type can stand in front of the name
// like any other.
template <typename T>
using ClientFn = T;

// The loaded library with one typed entry per function (null when missing).
struct ClientApi {
// Turns a row into a field: the FreeDbHandler row becomes ClientFn<int(__stdcall*)(int)>
// FreeDbHandler = nullptr. The exported name is not used in this expansion. The null default is
// what remains when the library does not load.
#define ZD_MEMBER(member, name, type) ClientFn<type> member = nullptr;
  // The number behind the @ in an exported name is the size of the arguments in bytes, four for
  // each one here, so the seven of FindList give @28. A __stdcall function takes its own arguments
  // off the stack, so a signature that disagrees with the export would unbalance it. The suffix
  // also tells _Reindex@8 from _Reindex@4, which is why those two rows need different member
  // names.
  ZD_CLIENT_FUNCTIONS(ZD_MEMBER)
#undef ZD_MEMBER
  HMODULE module = nullptr;

  // Loads zidedodo.dll once per process; later calls give the same table.
  static const ClientApi& Get() {
    // The initializer of a local static runs once, even when several threads make the first call
    // together. The outcome stays as it is for the process: after a failed load, later calls
    // return the same empty table and do not try again.
    static const ClientApi api = [] {
      ClientApi a;
      // The bare file name leaves it to the system's search order which copy is loaded. The module
      // is not released here, so the resolved addresses stay usable as long as the process keeps
      // the library.
      a.module = LoadLibraryA("zidedodo.dll");
      if (a.module) {
// A name the library does not export yields null for that entry alone, and the rest are still
// filled. The cast goes through void* because GetProcAddress returns a generic function pointer,
// and compilers may warn when that is cast straight to an unrelated function type.
#define ZD_RESOLVE(member, name, type) a.member = reinterpret_cast<ClientFn<type>>(reinterpret_cast<void*>(GetProcAddress(a.module, name)));
        ZD_CLIENT_FUNCTIONS(ZD_RESOLVE)
#undef ZD_RESOLVE
      }
      return a;
    }();
    return api;
  }
};
