#ifndef KVOUTILS_KVOUTILSFILE_H_
#define KVOUTILS_KVOUTILSFILE_H_

#include <string>

#include "KvoBuf.h"

// A whole file read or written in one call through the locked file access.
// The path is made absolute first, which throws KvoFileExcept 705 when it
// fails whatever throwOnError says; other failures answer false, or, with
// throwOnError, throw as the file operations do.
namespace KvoUtils {

// The file's bytes replace the buffer's; a file that cannot be opened
// leaves the buffer as it was.
bool LoadFile(const std::string& path, KvoBuf& buffer, bool throwOnError);
// The text is emptied first and gets every byte, NULs included.
bool LoadFile(const std::string& path, std::string& text, bool throwOnError);

// The buffer becomes the file's whole content (shared for reading while it
// is written). clearReadOnly removes the read-only attribute of an existing
// file first; createFolder creates the missing folders of the path. A save
// refused by a byte-range lock of another handle (ERROR_LOCK_VIOLATION)
// leaves the old content.
bool SaveFile(const KvoBuf& buffer, const std::string& path, bool throwOnError,
              bool clearReadOnly, bool createFolder);
// The text up to its first NUL character.
bool SaveFile(const std::string& text, const std::string& path, bool throwOnError,
              bool clearReadOnly, bool createFolder);

}  // namespace KvoUtils

#endif  // KVOUTILS_KVOUTILSFILE_H_
