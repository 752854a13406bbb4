// The dictionary written back as an image or a ".dbd" file, and read from
// either without the rest of the library.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "DbStruct.h"
#include "DbdFileReader.h"
#include "File.h"
#include "KvoUtilsText.h"

namespace {

const int kWriteError = 10006;
const int kNoMemory = 10016;

// Entry types are packed structs of fixed size, so their memory bytes are the image bytes and no
// conversion takes place. An empty table writes nothing and counts as success.
template <typename Entry, typename Write>
bool WriteTable(const std::vector<Entry>& table, Write& write) {
  for (const Entry& entry : table) {
    if (!write(reinterpret_cast<const char*>(&entry), sizeof entry)) return false;
  }
  return true;
}

template <typename Write>
bool WriteNames(const StrVector& names, Write& write) {
  for (const std::string& name : names) {
    // The line feed is the only separator, as no length or NUL is written; an empty name still
    // takes one byte.
    const std::string line = name + '\n';
    if (!write(line.data(), line.size())) return false;
  }
  return true;
}

}  // namespace

template <typename Write>
bool DbStruct::WriteParts(Write write) const {
  // The && chain fixes the order of the parts and ends the writing at the first failure. The
  // counts inside header_ go out as held, not recomputed from the tables.
  return write(reinterpret_cast<const char*>(&header_), sizeof header_) &&
         WriteTable(files_, write) && WriteTable(records_, write) && WriteTable(fields_, write) &&
         WriteTable(sets_, write) && WriteTable(members_, write) && WriteTable(sorts_, write) &&
         WriteTable(keys_, write) && WriteNames(recordNames_, write) &&
         WriteNames(fieldNames_, write);
}

// Runs WriteParts twice, first to add up the sizes, then to copy into a block of that size, so
// both passes must see the same parts. One record type "A" with one field "B" and no other entries
// gives 22 + 12 + 20 + 2 + 2 = 58 bytes.
int DbStruct::Serialize(char** image, int* length) const {
  std::size_t size = 0;
  WriteParts([&size](const char*, std::size_t n) {
    size += n;
    return true;
  });
  char* block = new (std::nothrow) char[size == 0 ? 1 : size];
  if (block == nullptr) {
    if (image != nullptr) *image = nullptr;
    if (length != nullptr) *length = 0;
    return kNoMemory;
  }
  std::size_t pos = 0;
  WriteParts([block, &pos](const char* bytes, std::size_t n) {
    std::memcpy(block + pos, bytes, n);
    pos += n;
    return true;
  });
  // With a null image the block is freed here, yet length still receives the size.
  if (image != nullptr) {
    *image = block;
  } else {
    delete[] block;
  }
  if (length != nullptr) *length = static_cast<int>(size);
  return 0;
}

int DbStruct::WriteDbdFile(const char* directory) const {
  const std::string path = std::string(directory == nullptr ? "" : directory) + name + ".dbd";
  File file(path.c_str(), 'w', false);
  if (!file.IsValid()) return kWriteError;
  bool ok = file.Recreate();
  ok = ok && WriteParts([&file](const char* bytes, std::size_t n) {
         return file.AppendLocked(bytes, static_cast<unsigned long>(n)) != -1;
       });
  // Reached after a failed write too, so the file is closed either way.
  file.Close(false);
  return ok ? 0 : kWriteError;
}

int DbStruct::InitFromImage(const char* image, int length, const std::string& tablespace,
                            std::int32_t number) {
  // Parse comes first because it may throw; number and name then keep their old values.
  Parse(image, length);
  dbNumber = number;
  name = KvoUtils::ToUpper(tablespace);
  return 0;
}

int DbStruct::LoadDbdFile(const char* path, const char* tablespace, std::int32_t number) {
  std::vector<char> bytes;
  const int result = ReadDbdFile(path, bytes);
  if (result != 0) return result;
  Parse(bytes.data(), static_cast<int>(bytes.size()));
  dbNumber = number;
  name = tablespace == nullptr ? "" : tablespace;
  return 0;
}
