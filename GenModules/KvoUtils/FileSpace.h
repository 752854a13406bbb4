#ifndef KVOUTILS_FILESPACE_H_
#define KVOUTILS_FILESPACE_H_

#include <string>

#include "FileInfo.h"
#include "kvLongLong.h"

// Sizes, disk space and the checks made before files are copied.

// Sums refuse to wrap (KvoExceptBaseArg 12).
kvLongLong SumFileSizes(const FileInfoList& entries);
kvLongLong DirectorySize(const std::string& directory, bool recursive);
// The caller's available, the total and the total free bytes of the disk
// holding the path; each out may be null; all given ones 0 on failure.
void GetDiskSpace(const std::string& path, kvLongLong* available, kvLongLong* total,
                  kvLongLong* totalFree);
kvLongLong FreeDiskSpace(const std::string& path);
// "<n> Gb + <k> Kb", the gigabyte part only when there are whole ones.
std::string FormatSize(const kvLongLong& size);
// Creates and deletes the file "kvoWTest.tmp" in the directory.
bool CanWriteTo(const std::string& directory);
// The source exists (705), the target's directory (the target's parent
// unless it ends with a backslash) is writable (707) and has room for the
// source (706: directory, size needed, size free).
void CheckCopyTarget(const std::string& source, const std::string& target, bool recursive);
// The same for the sum of the entries' sizes; existence is not tested.
void CheckCopyTargetForList(const FileInfoList& entries, const std::string& target);

#endif  // KVOUTILS_FILESPACE_H_
