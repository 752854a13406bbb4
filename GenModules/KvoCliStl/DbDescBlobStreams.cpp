// Blob streams of a DbDesc: the values are passed to the client library as
// given; their meaning is the library's.

#include <cstring>

#include "DbDesc.h"
#include "DbDescClient.h"
#include "DbDescError.h"

namespace {

// Sends each stream call to the matching client library entry with handle_ in front and raises a
// DbDescError for a nonzero result code. Reading differs twice: code 10073 is an answer instead of
// an error, and the library's block is copied and handed back before the caller gets an array of
// its own.
const char* const kModule = "GenModules/KvoCliStl/DbDesc";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

void ThrowOnFailure(int rc, int line) {
  if (rc != 0) {
    throw DbDescError(rc, Here(line), StrVector());
  }
}

}  // namespace

void DbDesc::CreateBlobStream(int a, int b) {
  ThrowOnFailure(Need<Fn::CreateBlobStream>(kModule, __LINE__)(handle_, a, b), __LINE__);
}

void DbDesc::WriteBlobStream(int stream, int b, int c) {
  ThrowOnFailure(Need<Fn::WriteBlobStream>(kModule, __LINE__)(handle_, stream, b, c), __LINE__);
}

bool DbDesc::ReadBlobStream(int stream, int* length, char** data) {
  KvoClient::ReadBlobStreamFn read = Need<Fn::ReadBlobStream>(kModule, __LINE__);
  ClientBlock block(kModule);
  const int rc = read(handle_, stream, length, &block.data);
  // Here false comes back with *data unset, so the caller has nothing to delete[].
  if (rc == 10073) {
    return false;
  }
  ThrowOnFailure(rc, __LINE__);
  const int size = *length > 0 ? *length : 0;
  // At least one byte, so that a true result hands out an array to delete[] even for length zero.
  char* copy = new char[size > 0 ? size : 1];
  if (size > 0 && block.data != nullptr) {
    std::memcpy(copy, block.data, static_cast<std::size_t>(size));
  }
  try {
    // Free can throw when the release function is missing; the copy still belongs to this method
    // then.
    block.Free(__LINE__);
  } catch (...) {
    delete[] copy;
    throw;
  }
  *data = copy;
  return true;
}

void DbDesc::CloseBlobStream(int stream, bool flag) {
  ThrowOnFailure(Need<Fn::CloseBlobStream>(kModule, __LINE__)(handle_, stream, flag ? 1 : 0),
                 __LINE__);
}

void DbDesc::DestroyBlobStream(int stream) {
  ThrowOnFailure(Need<Fn::DestroyBlobStream>(kModule, __LINE__)(handle_, stream), __LINE__);
}
