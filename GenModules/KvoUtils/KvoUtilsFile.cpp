/*
 * Reads and writes whole files through a File object: the path is made absolute, the file opened,
 * its bytes moved in one call, and the handle closed explicitly so that a failing close counts as
 * a failure. The string overloads go through a KvoBuf and leave the file access to the buffer
 * overloads.
 */
#include "KvoUtilsFile.h"

#include <cstring>

#include "File.h"
#include "FileAttrs.h"
#include "FileInfo.h"
#include "FilePaths.h"

namespace KvoUtils {

bool LoadFile(const std::string& path, KvoBuf& buffer, bool throwOnError) {
  const std::string full = FullPath(path, true);
  File file(full.c_str(), "rs", false, throwOnError);
  if (!file.IsValid()) return false;
  // INVALID_FILE_SIZE alone does not prove a failure: the last error, cleared here, must have been
  // set as well.
  SetLastError(NO_ERROR);
  const unsigned long size = file.GetSize(throwOnError);
  if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
  buffer.Assign('\0', size);
  unsigned long read = 0;
  if (file.ReadAt(buffer.GetData(), size, 0, &read, throwOnError) != 0) return false;
  return file.Close(throwOnError);
}

bool LoadFile(const std::string& path, std::string& text, bool throwOnError) {
  text.clear();
  KvoBuf buffer;
  const bool ok = LoadFile(path, buffer, throwOnError);
  // std::string::append must not get a null pointer, so a buffer without data is replaced by an
  // empty literal.
  text.append(buffer.GetData() == nullptr ? "" : buffer.GetData(), buffer.GetSize());
  return ok;
}

bool SaveFile(const KvoBuf& buffer, const std::string& path, bool throwOnError,
              bool clearReadOnly, bool createFolder) {
  if (clearReadOnly && FileExists(path, false) && IsReadOnlyFile(path)) {
    ChangeFileAttrs(path, FileAttrReadOnly, false, throwOnError);
  }
  const std::string full = FullPath(path, true);
  // Opened without emptying it: the old content goes only once no lock of
  // another handle is in the way.
  File file(full.c_str(), "R+s", createFolder, throwOnError);
  if (!file.IsValid()) return false;
  if (file.ReplaceContent(buffer.GetData(), buffer.GetSize(), nullptr, throwOnError) != 0) {
    return false;
  }
  return file.Close(throwOnError);
}

bool SaveFile(const std::string& text, const std::string& path, bool throwOnError,
              bool clearReadOnly, bool createFolder) {
  const KvoBuf buffer(text.c_str(), static_cast<unsigned>(std::strlen(text.c_str())));
  return SaveFile(buffer, path, throwOnError, clearReadOnly, createFolder);
}

}  // namespace KvoUtils
