#ifndef KVOUTILS_FILEATTRS_H_
#define KVOUTILS_FILEATTRS_H_

#include <string>

// Existence and attribute flags (FileAttr) of paths. Existence is a
// directory search for the path without its final backslash; a root
// (IsRootPath), which no search describes, exists and is a directory when
// Windows gives it the attributes of a directory. Missing paths
// answer false or 0xFFFF, or, when asked, throw KvoFileExcept 705 (path) or,
// for the attribute calls, KvoExceptSys with the Windows error.

bool FileExists(const std::string& path, bool throwOnError);
// Throws 705 (path) for a missing path.
void RequireExisting(const std::string& path);
bool IsDirectoryPath(const std::string& path, bool throwOnError);

int GetFileAttrs(const std::string& path, bool throwOnError);
// Adds (set) or removes the flags; answers the flags as they were before.
int ChangeFileAttrs(const std::string& path, int flags, bool set, bool throwOnError);
// The path has attributes and one of the flags.
bool HasFileAttr(const std::string& path, int flags);
bool IsReadOnlyFile(const std::string& path);
bool IsDirectoryByAttrs(const std::string& path);
// Also true for a missing path.
bool IsNotDirectoryByAttrs(const std::string& path);

#endif  // KVOUTILS_FILEATTRS_H_
