#include "DbdFileReader.h"

#include <new>
#include <stdexcept>

#include "File.h"

namespace {

const int kCannotOpen = 10011;
const int kNoMemory = 10016;

}  // namespace

int ReadDbdFile(const char* path, std::vector<char>& bytes) {
  File file(path, 'r', false);
  if (!file.IsValid()) return kCannotOpen;
  const unsigned long size = file.GetSize(false);
  std::vector<char> read;
  int result = 0;
  try {
    read.resize(size);
  } catch (const std::bad_alloc&) {
    result = kNoMemory;
  } catch (const std::length_error&) {
    result = kNoMemory;
  }
  // A file cut short or changing under the read is not taken in part.
  if (result == 0 && size != 0 && file.ReadLocked(read.data(), size, 0) != size) {
    result = kCannotOpen;
  }
  file.Close(false);
  if (result == 0) bytes.swap(read);
  return result;
}
