/*
 * Answers whether paths exist and reads or changes their attribute flags. Roots are asked for
 * their attributes, other paths are looked up by a directory search. The flag tests at the end all
 * go through HasFileAttr and GetFileAttrs, which translate between Windows bits and the FileAttr
 * flags.
 */
#include "FileAttrs.h"

#include <windows.h>

#include "FileErrors.h"
#include "FileInfo.h"
#include "FileListing.h"
#include "FilePaths.h"

namespace {

// A root exists when Windows gives it the attributes of a directory.
bool RootExists(const std::string& path) {
  // The backslash matters: "C:" alone means the current directory of that drive, "C:\" its root.
  const DWORD attributes = GetFileAttributesA(AddTrailingBackslash(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool FileExists(const std::string& path, bool throwOnError) {
  if (IsRootPath(path)) {
    if (RootExists(path)) return true;
    if (throwOnError) KvoFileErrors::ThrowFile(705, path);
    return false;
  }
  WIN32_FIND_DATAA data;
  // FindFirstFileA fails on a name that ends in a backslash, so it is removed first.
  const HANDLE find = FindFirstFileA(RemoveTrailingBackslash(path).c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    return true;
  }
  if (throwOnError) KvoFileErrors::ThrowFile(705, path);
  return false;
}

void RequireExisting(const std::string& path) {
  if (!FileExists(path, false)) KvoFileErrors::ThrowFile(705, path);
}

bool IsDirectoryPath(const std::string& path, bool throwOnError) {
  // A root that does not answer here still goes through the lookup below before the path is
  // refused.
  if (IsRootPath(path) && RootExists(path)) return true;
  FileInfo info;
  if (GetFileInfo(path, info) && (info.attributes & FileAttrDirectory) != 0) return true;
  if (throwOnError) KvoFileErrors::ThrowFile(705, path);
  return false;
}

int GetFileAttrs(const std::string& path, bool throwOnError) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES && throwOnError) {
    KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
  }
  return FileAttrsFromWindows(attributes);
}

int ChangeFileAttrs(const std::string& path, int flags, bool set, bool throwOnError) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (throwOnError) KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
    return 0xFFFF;
  }
  // The old flags are the answer, so a caller can put them back later.
  const int before = FileAttrsFromWindows(attributes);
  const int after = set ? (before | flags) : (before & ~flags);
  // No flag left is written as the plain "normal" attribute.
  const DWORD bits = FileAttrsToWindows(after);
  if (!SetFileAttributesA(path.c_str(), bits != 0 ? bits : FILE_ATTRIBUTE_NORMAL)) {
    if (throwOnError) KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
    return 0xFFFF;
  }
  return before;
}

bool HasFileAttr(const std::string& path, int flags) {
  const int attributes = GetFileAttrs(path, false);
  // 0xFFFF has all 16 low bits set, so without the first test a missing path would seem to have
  // any flag asked for.
  return attributes != 0xFFFF && (attributes & flags) != 0;
}

bool IsReadOnlyFile(const std::string& path) { return HasFileAttr(path, FileAttrReadOnly); }

bool IsDirectoryByAttrs(const std::string& path) { return HasFileAttr(path, FileAttrDirectory); }

bool IsNotDirectoryByAttrs(const std::string& path) { return !IsDirectoryByAttrs(path); }
