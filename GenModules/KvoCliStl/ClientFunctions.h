/*
 * A single macro list holds the identifier, exported name, reported name and parameters of each
 * client function, and it is expanded repeatedly into an enum, a count, pointer types and a trait
 * that ties them together. KvoClient::Call takes an Fn value at compile time, FnType turns it into
 * the pointer type, and the same value is the position of the names that NamesOf returns. Since
 * each expansion walks the same list, order and count cannot drift apart. A new function needs one
 * X row and a higher number in the static_assert of ClientFunctions.cpp. The argument sizes match
 * only where pointers take 4 bytes, so a 64-bit build stops at compile time.
 */
#ifndef KVOCLISTL_CLIENTFUNCTIONS_H_
#define KVOCLISTL_CLIENTFUNCTIONS_H_

#include <cstddef>

// The interface of the client library zidedodo.dll as the database client
// library calls it. Every function uses the standard calling convention, is
// exported under its decorated name ("_Name@N", N the byte size of its
// arguments), takes 32-bit integers and addresses only and answers a 32-bit
// result code: 0 for success, a client code 10000-10073, or a socket failure
// as -(10000 + socket code). The first argument of every call but
// _FreePtr@4 and _CreateDbHandler@4 is the connection handle (10014 stands
// for none). Data the library returns comes in a block of its own, which the
// caller copies and hands back at once through _FreePtr@4.
//
// Record calls pass the database number, the record id (10000 + the record
// type's index in the dictionary), the record data length and the address of
// a pointer to a record image; lists of records come as images laid end to
// end, lists of names as NUL-ended texts laid end to end.

struct LoginBlock;

namespace KvoClient {

// The list of client functions, in the order of the function table:
// X(id, decorated name, name reported when missing, parameters).
// Functions that nothing in the system calls take plain 32-bit integers.
#define KVO_CLIENT_FUNCTIONS(X)                                              \
  X(FreePtr, "_FreePtr@4", "pfFreePtr", (void* block))                       \
  X(CreateDbHandler, "_CreateDbHandler@4", "pfCreateDbHandler",              \
    (int* handle))                                                           \
  X(InitUserEx, "_InitUserEx@8", "pfInitUserEx",                             \
    (int handle, LoginBlock* login))                                         \
  X(FreeDbHandler, "_FreeDbHandler@4", "pfFreeDbHandler", (int handle))      \
  X(ArchiveDb, "_ArchiveDb@4", "pfArchiveDb", (int handle))                  \
  X(RestoreArchive, "_RestoreArchive@8", "pfRestoreArchive",                 \
    (int handle, int archive))                                               \
  X(CreateDatabase, "_CreateDatabase@16", "pfCreateDatabase",                \
    (int handle, const char* a, const char* b, const char* c))               \
  X(Connect, "_Connect@8", "pfConnect", (int handle, const char* server))    \
  X(DropDatabase, "_DropDatabase@8", "pfDropDatabase",                       \
    (int handle, const char* name))                                          \
  X(CreateTablespace, "_CreateTablespace@8", "pfCreateTablespace",           \
    (int handle, const char* name))                                          \
  X(Reindex, "_Reindex@8", "pfReindex", (int handle, int index))             \
  X(ReindexAll, "_Reindex@4", "pfReindex", (int handle))                     \
  X(GetServiceNames, "_GetServiceNames@16", "pfGetServiceNames",             \
    (int handle, char** names, int* length, int* count))                     \
  X(FindRecNext, "_FindRecNext@20", "pfFindRecNext",                         \
    (int handle, int db, int recId, int length, char** image))               \
  X(FindRecPrev, "_FindRecPrev@20", "pfFindRecPrev",                         \
    (int handle, int db, int recId, int length, char** image))               \
  X(StepToRelative, "_StepToRelative@16", "pfStepToRelative",                \
    (int handle, int a, int b, int c))                                       \
  X(ReadCurrentRec, "_ReadCurrentRec@20", "pfReadCurrentRec",                \
    (int handle, int db, int recId, int length, char** image))               \
  X(SetEventPtr, "_SetEventPtr@8", "pfSetEventPtr", (int handle, int a))     \
  X(SetEventCookie, "_SetEventCookie@8", "pfSetEventCookie",                 \
    (int handle, int a))                                                     \
  X(SqlGetResult, "_SqlGetResult@24", "pfSqlGetResult",                      \
    (int handle, int a, int b, int c, int d, int e))                         \
  X(SqlGetResultText, "_SqlGetResultText@8", "pfSqlGetResultText",           \
    (int handle, int a))                                                     \
  X(OpenExtPackage, "_OpenExtPackage@8", "pfOpenExtPackage",                 \
    (int handle, int a))                                                     \
  X(CloseExtPackage, "_CloseExtPackage@8", "pfCloseExtPackage",              \
    (int handle, int a))                                                     \
  X(CallExtFnc, "_CallExtFnc@24", "pfCallExtFnc",                            \
    (int handle, int a, int b, int c, int d, int e))                         \
  X(CloseDb, "_CloseDb@8", "pfCloseDb", (int handle, int a))                 \
  X(OpenDbEx, "_OpenDbEx@12", "pfOpenDbEx", (int handle, int a, int b))      \
  X(OpenDbExA, "_OpenDbExA@16", "pfOpenDbExA",                               \
    (int handle, int db, const char* name, int openMode))                    \
  X(GetKvoVersion, "_GetKvoVersion@12", "pfGetKvoVersion",                   \
    (int handle, int a, int b))                                              \
  X(GetDbDescription, "_GetDbDescription@16", "pfGetDbDescription",          \
    (int handle, int db, char** image, int* length))                         \
  X(BeginTransaction, "_BeginTransaction@16", "pfBeginTransaction",          \
    (int handle, const char* name, int a, int b))                            \
  X(AddToTransaction, "_AddToTransaction@12", "pfAddToTransaction",          \
    (int handle, int a, int b))                                              \
  X(EndTransaction, "_EndTransaction@8", "pfEndTransaction",                 \
    (int handle, int commit))                                                \
  X(GetServerParam, "_GetServerParam@12", "pfGetServerParam",                \
    (int handle, const char* name, char** value))                            \
  X(FindBlob, "_FindBlob@16", "pfFindBlob",                                  \
    (int handle, int id, int* length, char** data))                          \
  X(NewBlob, "_NewBlob@16", "pfNewBlob",                                     \
    (int handle, int* id, int size, const char* data))                       \
  X(DelBlob, "_DelBlob@8", "pfDelBlob", (int handle, int id))                \
  X(FirstRec, "_FirstRec@20", "pfFirstRec",                                  \
    (int handle, int db, int recId, int length, char** image))               \
  X(PrevRec, "_PrevRec@20", "pfPrevRec",                                     \
    (int handle, int db, int recId, int length, char** image))               \
  X(NextRec, "_NextRec@20", "pfNextRec",                                     \
    (int handle, int db, int recId, int length, char** image))               \
  X(LastRec, "_LastRec@20", "pfLastRec",                                     \
    (int handle, int db, int recId, int length, char** image))               \
  X(DefineKey, "_DefineKey@16", "pfDefineKey",                               \
    (int handle, int db, int recId, int keyField))                           \
  X(FindRec, "_FindRec@20", "pfFindRec",                                     \
    (int handle, int db, int recId, int length, char** image))               \
  X(NewRec, "_NewRec@20", "pfNewRec",                                        \
    (int handle, int db, int recId, int length, char** image))               \
  X(ModRec, "_ModRec@20", "pfModRec",                                        \
    (int handle, int db, int recId, int length, char** image))               \
  X(DelRec, "_DelRec@20", "pfDelRec",                                        \
    (int handle, int db, int recId, int length, char** image))               \
  X(FindData, "_FindData@28", "pfFindData",                                  \
    (int handle, int* length, char** data, int size, int id, int file,       \
     int mode))                                                              \
  X(WriteData, "_WriteData@24", "pfWriteData",                               \
    (int handle, int size, const char* const* data, int* id, int file,       \
     int mode))                                                              \
  X(LockRecord, "_LockRecord@16", "pfLockRecord",                            \
    (int handle, int db, int recId, int mode))                               \
  X(UnlockRecord, "_UnlockRecord@16", "pfUnlockRecord",                      \
    (int handle, int db, int recId, int mode))                               \
  X(WhoMadeLock, "_WhoMadeLock@20", "pfWhoMadeLock",                         \
    (int handle, int db, int recId, int mode, char* name32))                 \
  X(GetNextId, "_GetNextId@12", "pfGetNextId",                               \
    (int handle, const char* counter, int* value))                           \
  X(GetServerTime, "_GetServerTime@8", "pfGetServerTime",                    \
    (int handle, int a))                                                     \
  X(GetStatuses, "_GetStatuses@12", "pfGetStatuses",                         \
    (int handle, int a, int b))                                              \
  X(RaimaStatistic, "_RaimaStatistic@16", "pfRaimaStatistic",                \
    (int handle, int a, int b, int c))                                       \
  X(KillUser, "_KillUser@8", "pfKillUser", (int handle, int a))              \
  X(GetMaxuser, "_GetMaxuser@4", "pfGetMaxuser", (int handle))               \
  X(GetCompanyDataFile, "_GetCompanyDataFile@12", "pfGetCompanyDataFile",    \
    (int handle, int a, int b))                                              \
  X(CursorCreate, "_CursorCreate@20", "pfCursorCreate",                      \
    (int handle, int db, int recId, int keyField, int* id))                  \
  X(CursorDrop, "_CursorDrop@8", "pfCursorDrop", (int handle, int id))       \
  X(CursorOperation, "_CursorOperation@20", "pfCursorOperation",             \
    (int handle, int id, int op, int length, char* image))                   \
  X(BookmarkCreate, "_BookmarkCreate@16", "pfBookmarkCreate",                \
    (int handle, int db, int recId, void* bookmark))                         \
  X(BookmarkDrop, "_BookmarkDrop@8", "pfBookmarkDrop", (int handle, int id)) \
  X(BookmarkOperation, "_BookmarkOperation@12", "pfBookmarkOperation",       \
    (int handle, int id, int op))                                            \
  X(GetCount, "_GetCount@16", "pfGetCount",                                  \
    (int handle, int db, int recId, int* count))                             \
  X(GetConditionedCount, "_GetConditionedCount@32", "pfGetConditionedCount", \
    (int handle, int a, int b, int c, int d, int e, int f, int g))           \
  X(FindList, "_FindList@28", "pfFindList",                                  \
    (int handle, int* length, char** image, char** result, int db,           \
     int recId, int keyField))                                               \
  X(FindGreater, "_FindGreater@28", "pfFindGreater",                         \
    (int handle, int* length, char** image, char** result, int db,           \
     int recId, int keyField))                                               \
  X(FindLess, "_FindLess@28", "pfFindLess",                                  \
    (int handle, int* length, char** image, char** result, int db,           \
     int recId, int keyField))                                               \
  X(GetAllRec, "_GetAllRec@20", "pfGetAllRec",                               \
    (int handle, int db, int recId, int* length, char** result))             \
  X(SqlOperation, "_SqlOperation@12", "pfSqlOperation",                      \
    (int handle, int a, int b))                                              \
  X(FindListOr, "_FindListOr@28", "pfFindListOr",                            \
    (int handle, int* length, char** image, char** result, int db,           \
     int recId, int keyField))                                               \
  X(GetRecLocks, "_GetRecLocks@12", "pfGetLockList",                         \
    (int handle, int* bytes, char** list))                                   \
  X(RestoreTimestamps, "_RestoreTimestamps@16", "pfRestoreTimestamps",       \
    (int handle, const char* service, const char* a, const char* b))         \
  X(GetV3FileInfo, "_GetV3FileInfo@24", "pfGetV3FileInfo",                   \
    (int handle, const char* service, void* fieldEntry, int* s, int* u,      \
     int* v))                                                                \
  X(GetAllBinaryDescriptor, "_GetAllBinaryDescriptor@16",                    \
    "pfGetAllBinaryDescriptor",                                              \
    (int handle, const char* service, char** block, int* length))            \
  X(Restructure, "_Restructure@16", "pfRestructure",                         \
    (int handle, int a, int b, int c))                                       \
  X(SetServerParam, "_SetServerParam@12", "pfSetServerParam",                \
    (int handle, const char* name, int value))                               \
  X(LockRecords, "_LockRecords@12", "pfLockRecords",                         \
    (int handle, int bytes, const char* entries))                            \
  X(SetUserInfo, "_SetUserInfo@8", "pfSetUserInfo", (int handle, int a))     \
  X(FindBetween, "_FindBetween@32", "pfFindBetween",                         \
    (int handle, int db, int recId, char* first, char* second,               \
     char** result, int keyField, int* length))                              \
  X(TruncateFile, "_TruncateFile@12", "pfTruncateFile",                      \
    (int handle, int db, int recId))                                         \
  X(ServerLog, "_ServerLog@8", "pfServerLog", (int handle, int a))           \
  X(CreateBlobStream, "_CreateBlobStream@12", "pfCreateBlobStream",          \
    (int handle, int a, int b))                                              \
  X(WriteBlobStream, "_WriteBlobStream@16", "pfWriteBlobStream",             \
    (int handle, int stream, int b, int c))                                  \
  X(ReadBlobStream, "_ReadBlobStream@16", "pfReadBlobStream",                \
    (int handle, int stream, int* length, char** data))                      \
  X(CloseBlobStream, "_CloseBlobStream@12", "pfCloseBlobStream",             \
    (int handle, int stream, int flag))                                      \
  X(DestroyBlobStream, "_DestroyBlobStream@8", "pfDestroyBlobStream",        \
    (int handle, int stream))

// Identifies one entry of the function table; the value is its position.
enum class Fn : int {
// Keeps the first column of a row and drops the other three. The parameter column is one
// parenthesised list, so the commas inside it do not split it: "(int handle, int a)" arrives as
// the single argument params. A row whose parameters lost their parentheses would pass too many
// arguments to this and every other expansion. Each helper macro is undefined straight after its
// use, so that none of them leaks into the files that include this header.
#define KVO_CLIENT_ENUM(id, decorated, missing, params) id,
  // The enumerators have no explicit values, so they count from 0 in list order: FreePtr is 0,
  // CreateDbHandler 1, InitUserEx 2, and Connect is 7. The name table in ClientFunctions.cpp is
  // built in the same order, so NamesOf(Fn::Connect) reads element 7, "_Connect@8" and
  // "pfConnect". Inserting or moving a row renumbers all rows after it; code that writes
  // Fn::Connect follows after a rebuild, a number written by hand does not. NamesOf tests no
  // range, so a value cast from an integer must lie between 0 and 86.
  KVO_CLIENT_FUNCTIONS(KVO_CLIENT_ENUM)
#undef KVO_CLIENT_ENUM
};

// Number of entries of the function table.
constexpr std::size_t kFunctionCount = 0
#define KVO_CLIENT_COUNT(id, decorated, missing, params) +1
    KVO_CLIENT_FUNCTIONS(KVO_CLIENT_COUNT)
#undef KVO_CLIENT_COUNT
    ;

// The pointer type of each function: KvoClient::FreePtrFn, ...
#define KVO_CLIENT_TYPEDEF(id, decorated, missing, params) \
  typedef int(__stdcall* id##Fn) params;
// The first row becomes "typedef int(__stdcall* FreePtrFn)(void* block);". With this calling
// convention the called function removes its arguments from the stack, so the parameters must add
// up to the number in the exported name: OpenDbExA has four of 4 bytes, which gives the 16 of
// "_OpenDbExA@16". ClientFunctions.cpp checks that sum at compile time, but it sees bytes only.
// Two parameters swapped, or an int written where an address belongs, still pass, so order and
// kind have to be kept by hand. The typedefs must precede the traits, which name them.
KVO_CLIENT_FUNCTIONS(KVO_CLIENT_TYPEDEF)
#undef KVO_CLIENT_TYPEDEF

// FnType<Fn::X>::Type is the pointer type of entry X.
template <Fn Id>
struct FnType;
// Makes one explicit specialization per row. The primary template is declared but never defined,
// so asking for the type of a value without a row fails at compile time instead of yielding a
// wrong pointer type. Get in ClientCall.h returns this type, and Call forwards its arguments
// through it, which lets the compiler check every call: Call with Fn::CloseDb accepts a handle and
// one integer, because CloseDbFn takes (int, int), and rejects a text or a third argument.
#define KVO_CLIENT_TRAITS(id, decorated, missing, params) \
  template <>                                             \
  struct FnType<Fn::id> {                                 \
    typedef id##Fn Type;                                  \
  };
// Every id needs a row and a type of its own, even when two exports differ only in their argument
// size. Reindex takes a handle and an index and is exported as "_Reindex@8"; ReindexAll takes the
// handle alone and is exported as "_Reindex@4". With one shared id there would be a single pointer
// type for both, and one of the two calls would push the wrong number of bytes. An id used twice
// is refused earlier, as a repeated enumerator of Fn.
KVO_CLIENT_FUNCTIONS(KVO_CLIENT_TRAITS)
#undef KVO_CLIENT_TRAITS

// The names of one entry.
struct FnNames {
  // The underscore and the "@N" belong to the name, so "_Reindex@8" and "_Reindex@4" are two
  // different exports and a bare "Reindex" would match neither. The part after the last "@" must
  // consist of decimal digits, because DecoratedArgBytes computes the argument size from it at
  // compile time: for "_FindData@28" it reads 2 and then 2 * 10 + 8 = 28, the size of seven 4-byte
  // parameters. The pointer refers to a string literal, so it stays valid for the whole run and is
  // never freed.
  const char* decorated;  // exported name, as GetProcAddress looks it up
  // ThrowMissing hands this text to DbDescError 10038. It is a column of its own because it cannot
  // be derived from the id: GetRecLocks reports "pfGetLockList", and ReindexAll reports
  // "pfReindex" just as Reindex does. It therefore does not identify an entry; the error for an
  // absent "_Reindex@4" carries the same argument as the one for an absent "_Reindex@8". Code that
  // has to tell entries apart should compare Fn values or the decorated names. Like the decorated
  // name, it points to a string literal.
  const char* missing;    // the argument of the error for a missing entry
};

// The names of entry `id`.
const FnNames& NamesOf(Fn id);

}  // namespace KvoClient

#endif  // KVOCLISTL_CLIENTFUNCTIONS_H_
