/*
 * Checks the typed access to the client library's function table: the names of its entries, their
 * positions, and what a call does when its entry is filled or empty. FunctionTableOverride puts an
 * empty table in place of the global one for its scope, and a test fills in just the entries it
 * needs. RecordOpen stands in for a library function and leaves what it received in openCall,
 * which the tests that count its calls reset first.
 */
#include "ClientCall.h"

#include <gtest/gtest.h>

#include <string>

#include "DbDescError.h"
#include "FunctionTableOverride.h"

namespace {

using KvoClient::Fn;

const KvoExceptLocation kHere("GenModules/KvoCliStl/DbDesc", "NULL", 42);

// The arguments of the 10038 error that calling entry `Id` raises.
template <Fn Id>
StrVector MissingName() {
  // A Get that returns without raising leads to the marker text below, so the caller's comparison
  // fails and shows why.
  try {
    KvoClient::Get<Id>(kHere);
  } catch (const DbDescError& e) {
    EXPECT_EQ(10038, e.GetCode());
    return e.GetArgs();
  }
  return StrVector("(not raised)");
}

StrVector Reported(const char* name) { return StrVector(name); }

TEST(ClientCall, EmptyEntryRaisesItsMissingName) {
  FunctionTableOverride empty;
  EXPECT_EQ(Reported("pfFreePtr"), MissingName<Fn::FreePtr>());
  EXPECT_EQ(Reported("pfCreateDbHandler"), MissingName<Fn::CreateDbHandler>());
  EXPECT_EQ(Reported("pfOpenDbExA"), MissingName<Fn::OpenDbExA>());
  EXPECT_EQ(Reported("pfFreeDbHandler"), MissingName<Fn::FreeDbHandler>());
  // Both forms of rebuilding indexes report the same name.
  EXPECT_EQ(Reported("pfReindex"), MissingName<Fn::Reindex>());
  EXPECT_EQ(Reported("pfReindex"), MissingName<Fn::ReindexAll>());
  // The one name that departs from its entry: GetRecLocks reports pfGetLockList, which is why
  // NamesOfEveryEntry skips it.
  EXPECT_EQ(Reported("pfGetLockList"), MissingName<Fn::GetRecLocks>());
  EXPECT_EQ(Reported("pfDestroyBlobStream"),
            MissingName<Fn::DestroyBlobStream>());
}

TEST(ClientCall, MissingEntryErrorCarriesTheCallersLocation) {
  FunctionTableOverride empty;
  try {
    KvoClient::Require(Fn::NewRec, kHere);
    FAIL() << "no error";
  } catch (const DbDescError& e) {
    EXPECT_EQ("GenModules/KvoCliStl/DbDesc", e.GetLocation().GetFile());
    EXPECT_EQ("NULL", e.GetLocation().GetFunction());
    EXPECT_EQ(42, e.GetLocation().GetLine());
    EXPECT_FALSE(e.IsCritical());
  }
}

// Every name follows "_Name@N" -> "pfName" but the one of _GetRecLocks@12;
// N is the byte size of whole 32-bit arguments.
TEST(ClientCall, NamesOfEveryEntry) {
  for (std::size_t i = 0; i < KvoClient::kFunctionCount; ++i) {
    const KvoClient::FnNames& names = KvoClient::NamesOf(static_cast<Fn>(i));
    const std::string decorated = names.decorated;
    ASSERT_EQ('_', decorated[0]) << decorated;
    const std::size_t at = decorated.find('@');
    // Stops the test here, because without an '@' the substr below would start at 0 and stoi would
    // throw on the underscore.
    ASSERT_NE(std::string::npos, at) << decorated;
    const int bytes = std::stoi(decorated.substr(at + 1));
    EXPECT_TRUE(bytes > 0 && bytes % 4 == 0) << decorated;
    if (decorated == "_GetRecLocks@12") continue;
    // For "_OpenDbExA@16" the '@' is at 10, so the nine characters from 1 give "pfOpenDbExA"; 16
    // bytes are four arguments.
    EXPECT_EQ("pf" + decorated.substr(1, at - 1), names.missing) << decorated;
  }
}

TEST(ClientCall, TableKeepsTheOrderOfTheClientLibrary) {
  const struct {
    Fn id;
    std::size_t position;
    const char* decorated;
  } cases[] = {
      {Fn::FreePtr, 0, "_FreePtr@4"},
      {Fn::CreateDbHandler, 1, "_CreateDbHandler@4"},
      {Fn::Reindex, 10, "_Reindex@8"},
      {Fn::ReindexAll, 11, "_Reindex@4"},
      {Fn::OpenDbExA, 26, "_OpenDbExA@16"},
      {Fn::GetDbDescription, 28, "_GetDbDescription@16"},
      {Fn::GetRecLocks, 71, "_GetRecLocks@12"},
      {Fn::DestroyBlobStream, 86, "_DestroyBlobStream@8"},
  };
  // The sampled positions run from the first entry, 0, to the last, 86, so an entry inserted or
  // removed between them shifts a later sample. Reindex and ReindexAll share a function name and
  // differ in their byte count.
  EXPECT_EQ(87u, KvoClient::kFunctionCount);
  for (const auto& c : cases) {
    EXPECT_EQ(c.position, static_cast<std::size_t>(c.id)) << c.decorated;
    EXPECT_STREQ(c.decorated, KvoClient::NamesOf(c.id).decorated);
  }
}

// A double of _OpenDbExA@16 that records what it was sent.
struct OpenCall {
  int calls = 0;
  int handle = 0;
  int db = 0;
  std::string name;
  int mode = 0;
} openCall;

// A plain function, as the table holds bare pointers, so its record has to be global. It answers
// 10020 rather than 0 to show that Call hands the result back unchanged.
int __stdcall RecordOpen(int handle, int db, const char* name, int mode) {
  ++openCall.calls;
  openCall.handle = handle;
  openCall.db = db;
  openCall.name = name;
  openCall.mode = mode;
  return 10020;
}

TEST(ClientCall, CallSendsTheArgumentsAndAnswersTheResult) {
  openCall = OpenCall();
  FunctionTableOverride table;
  table.Set<Fn::OpenDbExA>(&RecordOpen);
  EXPECT_TRUE(KvoClient::Has(Fn::OpenDbExA));
  EXPECT_EQ(10020,
            KvoClient::Call<Fn::OpenDbExA>(kHere, 7, 19, "SYSDB", 0));
  EXPECT_EQ(1, openCall.calls);
  EXPECT_EQ(7, openCall.handle);
  EXPECT_EQ(19, openCall.db);
  EXPECT_EQ("SYSDB", openCall.name);
  EXPECT_EQ(0, openCall.mode);
}

TEST(ClientCall, MissingEntrySendsNothing) {
  openCall = OpenCall();
  FunctionTableOverride table;
  table.Set<Fn::OpenDbExA>(&RecordOpen);
  // The entry that is needed is empty: nothing reaches the other one.
  EXPECT_THROW(KvoClient::Call<Fn::ReindexAll>(kHere, 7), DbDescError);
  EXPECT_EQ(0, openCall.calls);
}

TEST(ClientCall, OverridesRestoreTheTableTheyCovered) {
  FunctionLoader& global = FunctionLoader::Global();
  // Taken before the override, so the comparison at the end holds whether or not the client
  // library was loaded.
  const bool hadFreePtr = global.Has(Fn::FreePtr);
  const HMODULE module = global.GetModule();
  {
    FunctionTableOverride outer;
    outer.Set<Fn::OpenDbExA>(&RecordOpen);
    {
      FunctionTableOverride inner;
      EXPECT_FALSE(KvoClient::Has(Fn::OpenDbExA));
    }
    // The end of the inner scope brings back the outer table, not the global one: RecordOpen is
    // there again and FreePtr is still empty.
    EXPECT_EQ(&RecordOpen, global.Get<Fn::OpenDbExA>());
    EXPECT_FALSE(global.Has(Fn::FreePtr));
    EXPECT_EQ(module, global.GetModule());
  }
  EXPECT_EQ(hadFreePtr, global.Has(Fn::FreePtr));
  EXPECT_NE(&RecordOpen, global.Get<Fn::OpenDbExA>());
}

}  // namespace
