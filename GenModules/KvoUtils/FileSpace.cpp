/*
 * Measures files and disks and refuses a copy that cannot fit. Both copy checks work out the bytes
 * needed, from one file, a directory listing or a given list, and reduce the target to its
 * directory. They then share one helper, which tests writability before it compares the size with
 * the free space. Failures surface as exceptions, so a normal return means the checks passed.
 */
#include "FileSpace.h"

#include <windows.h>

#include "File.h"
#include "FileAttrs.h"
#include "FileCopy.h"
#include "FileErrors.h"
#include "FileListing.h"
#include "FilePaths.h"
#include "KvoExceptBaseArg.h"
#include "KvoFileExcept.h"
#include "kvString.h"

namespace {

kvLongLong FromLarge(const ULARGE_INTEGER& value) {
  return kvLongLong(value.LowPart, value.HighPart);
}

// Writability and room in the directory for `needed` bytes.
void CheckDirectoryFor(const std::string& directory, const kvLongLong& needed) {
  if (!CanWriteTo(directory)) KvoFileErrors::ThrowFile(707, directory);
  const kvLongLong free = FreeDiskSpace(directory);
  // An exact fit passes; only a larger need is refused.
  if (needed > free) {
    StrVector args;
    args << directory << FormatSize(needed) << FormatSize(free);
    throw KvoFileExcept(706, args);
  }
}

}  // namespace

kvLongLong SumFileSizes(const FileInfoList& entries) {
  kvLongLong sum(0ul, 0ul);
  for (const FileInfo& entry : entries) sum += entry.size;
  return sum;
}

kvLongLong DirectorySize(const std::string& directory, bool recursive) {
  FileInfoList entries;
  // The search's answer is not needed: when nothing is found the list stays empty and the size is
  // 0.
  FindFileInfos(directory, "*.*", entries, recursive);
  return SumFileSizes(entries);
}

void GetDiskSpace(const std::string& path, kvLongLong* available, kvLongLong* total,
                  kvLongLong* totalFree) {
  ULARGE_INTEGER a = {}, t = {}, f = {};
  // Windows requires the final backslash when the path is a network share.
  if (!GetDiskFreeSpaceExA(AddTrailingBackslash(path).c_str(), &a, &t, &f)) {
    a.QuadPart = t.QuadPart = f.QuadPart = 0;
  }
  if (available != nullptr) *available = FromLarge(a);
  if (total != nullptr) *total = FromLarge(t);
  if (totalFree != nullptr) *totalFree = FromLarge(f);
}

kvLongLong FreeDiskSpace(const std::string& path) {
  kvLongLong free(0ul, 0ul);
  GetDiskSpace(path, nullptr, nullptr, &free);
  return free;
}

std::string FormatSize(const kvLongLong& size) {
  // From 2^30 on, the multiplication by 4 below would no longer fit the 32-bit unsigned long of
  // Windows.
  if (size.high >= (1ul << 30)) {
    StrVector args;
    args << size.high << size.low;
    throw KvoExceptBaseArg(12, KvoFileErrors::Here(__LINE__), args);
  }
  // Counts of 2^31 gigabytes and more are printed unsigned.
  const unsigned long gigabytes = size.high * 4 + (size.low >> 30);
  // One unit of the high part is 4 Gb, and the top two bits of the low part count the remaining
  // whole ones. With high 1 and low 1073743872 that is 4 + 1 = 5 Gb; the low part holds 1048578
  // Kb, whose remainder by 2^20 is 2, giving "5 Gb + 2 Kb". Bytes short of a whole Kb are dropped.
  const unsigned long kilobytes = (size.low / 1024) % (1ul << 20);
  kvString text;
  if (gigabytes != 0) text.AppendFormat("%lu Gb + ", gigabytes);
  text.AppendFormat("%lu Kb", kilobytes);
  return text;
}

bool CanWriteTo(const std::string& directory) {
  const std::string path = AddTrailingBackslash(directory) + "kvoWTest.tmp";
  File test(path.c_str(), "W+", false, false);
  if (!test.IsValid()) return false;
  // Closed before the deletion, since Windows normally refuses to delete a file that is open.
  test.Close(false);
  DeleteFileAt(path, true, true);
  return true;
}

void CheckCopyTarget(const std::string& source, const std::string& target, bool recursive) {
  if (!FileExists(source, false)) KvoFileErrors::ThrowFile(705, source);
  kvLongLong needed(0ul, 0ul);
  if (IsDirectoryPath(source, false)) {
    needed = DirectorySize(source, recursive);
  } else {
    FileInfo info;
    GetFileInfo(source, info);
    needed = info.size;
  }
  // The target is made absolute first, then its last name is cut off: "D:\out\a.txt" is checked as
  // "D:\out\".
  CheckDirectoryFor(DirectoryOf(FullPath(target, true), true, false), needed);
}

void CheckCopyTargetForList(const FileInfoList& entries, const std::string& target) {
  CheckDirectoryFor(DirectoryOf(FullPath(target, true), true, false), SumFileSizes(entries));
}
