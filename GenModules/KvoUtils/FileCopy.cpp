#include "FileCopy.h"

#include <windows.h>

#include <set>

#include "FileAttrs.h"
#include "FileDirs.h"
#include "FileErrors.h"
#include "FileListing.h"
#include "FilePaths.h"
#include "FileSpace.h"
#include "KvoFileExcept.h"

namespace {

bool Replaces(int mode) { return mode == OverwriteReplace || mode == OverwriteReplaceReadOnly; }

std::string TargetIn(const std::string& directory, const std::string& source,
                     const std::string& newExtension) {
  const std::string target = AddTrailingBackslash(directory) + FileNameOf(source);
  return newExtension.empty() ? target : ChangeExtension(target, newExtension);
}

bool Fail(bool throwOnError, unsigned long error, int line, const std::string& source,
          const std::string& target) {
  if (throwOnError) {
    StrVector args;
    args << source << target;
    KvoFileErrors::ThrowSys(error, line, args);
  }
  return false;
}

// A path as Windows compares it: absolute and upper-cased.
std::string PathKey(const std::string& path) {
  std::string key = FullPath(path, false);
  if (!key.empty()) CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
  return key;
}

// The volume and index Windows gives a file; false when it cannot be opened.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE h = CreateFileA(path.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok;
}

// The two paths name one file: the same path, or one file under two names.
bool SameFile(const std::string& a, const std::string& b) {
  if (PathKey(a) == PathKey(b)) return true;
  BY_HANDLE_FILE_INFORMATION x, y;
  return FileIdentity(a, x) && FileIdentity(b, y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// Windows would let the file be deleted: not read-only, not a directory, not
// held open by a handle that refuses deletion. Nothing is changed.
bool Deletable(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return false;
  const HANDLE h = CreateFileA(path.c_str(), DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// The copy replacing an existing target: made under a temporary name
// beside the target and renamed over it, so that the target changes only
// once the copy is complete. On failure the Windows error is in `error`.
bool CopyReplacing(const std::string& source, const std::string& target, unsigned long& error) {
  char temp[MAX_PATH];
  if (GetTempFileNameA(DirectoryOf(target, true, false).c_str(), "kvo", 0, temp) == 0) {
    error = GetLastError();
    return false;
  }
  if (CopyFileA(source.c_str(), temp, FALSE) &&
      MoveFileExA(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  error = GetLastError();
  SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(temp);
  return false;
}

// Copies or moves a file onto a target that exists and is not the source,
// in one step that either succeeds or leaves the target as it was. Mode 3
// clears the target's read-only flag first and restores it on failure.
// A target Windows would not let be deleted is not touched: false, with
// `undeletable` set. On failure the Windows error is in `error`.
bool Replace(const std::string& source, const std::string& target, int mode, bool move,
             bool& undeletable, unsigned long& error) {
  undeletable = false;
  const DWORD attributes = GetFileAttributesA(target.c_str());
  const bool clearing = mode == OverwriteReplaceReadOnly &&
                        attributes != INVALID_FILE_ATTRIBUTES &&
                        (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (clearing) SetFileAttributesA(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  bool ok = false;
  if (!Deletable(target)) {
    undeletable = true;
  } else if (move) {
    ok = MoveFileExA(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
    if (!ok) error = GetLastError();
  } else {
    ok = CopyReplacing(source, target, error);
  }
  if (!ok && clearing) SetFileAttributesA(target.c_str(), attributes);
  return ok;
}

// A single-file copy or move under the overwrite mode. A target that is
// the source itself is left alone: true in modes 2 and 3 (nothing to do),
// false in the others, as for any existing target. A target that cannot be
// deleted answers false or, with throwOnDelete, throws 708; a failed copy
// or move answers false or, with throwOnError, throws KvoExceptSys
// (source, target).
bool TransferFile(const std::string& source, const std::string& target, int mode, bool move,
                  bool throwOnDelete, bool throwOnError) {
  if (FileExists(target, false)) {
    if (!Replaces(mode)) return false;
    if (SameFile(source, target)) return true;
    bool undeletable = false;
    unsigned long error = 0;
    if (Replace(source, target, mode, move, undeletable, error)) return true;
    if (undeletable) {
      if (throwOnDelete) KvoFileErrors::ThrowFile(708, RemoveTrailingBackslash(target));
      return false;
    }
    return Fail(throwOnError, error, __LINE__, source, target);
  }
  const BOOL done = move ? MoveFileA(source.c_str(), target.c_str())
                         : CopyFileA(source.c_str(), target.c_str(), FALSE);
  if (done) return true;
  return Fail(throwOnError, GetLastError(), __LINE__, source, target);
}

// The source of a checked single-file operation, after its checks.
std::string CheckedSource(const std::string& source, const std::string& directory) {
  const std::string s = RemoveTrailingBackslash(source);
  CheckCopyTarget(s, AddTrailingBackslash(directory), false);
  if (IsDirectoryPath(s, false)) KvoFileErrors::ThrowFile(712, s);
  return s;
}

// The directory a tree operation puts one entry in: the target directory,
// or in a recursive operation the entry's directory mapped from the source
// to the target.
std::string TreeDirectoryOf(const FileInfo& entry, const std::string& sourceDirectory,
                            const std::string& target, bool recursive) {
  if (!recursive) return target;
  return MapDirectory(sourceDirectory, target, DirectoryOf(entry.fullPath, true, false), false);
}

// Copies or moves the files of a tree; see CopyFilesTree.
bool TransferTree(const std::string& sourceDirectory, const std::string& targetDirectory,
                  const std::string& pattern, const std::string& newExtension, int mode,
                  bool recursive, bool move) {
  const std::string target = AddTrailingBackslash(targetDirectory);
  FileInfoList entries;
  if (!FindFileInfos(sourceDirectory, pattern, entries, recursive)) return false;
  CheckCopyTargetForList(entries, target);
  // Mode 0 refuses before anything is copied when any file would land on
  // an existing one, each looked for where it would land, or on the target
  // of an earlier file of the same call.
  if (mode == OverwriteRefuse) {
    std::set<std::string> planned;
    for (const FileInfo& entry : entries) {
      const std::string path = TargetIn(
          TreeDirectoryOf(entry, sourceDirectory, target, recursive), entry.fullPath, newExtension);
      if (FileExists(path, false) || !planned.insert(PathKey(path)).second) {
        KvoFileErrors::ThrowFile(704, path);
      }
    }
  }
  // Files of this call are never replaced by another of its files: not one
  // it has placed, not one of its sources.
  std::set<std::string> sources;
  for (const FileInfo& entry : entries) sources.insert(PathKey(entry.fullPath));
  std::set<std::string> placed;
  // Any failed step makes the answer false, also when later ones succeed.
  bool result = true;
  for (const FileInfo& entry : entries) {
    const std::string directory = TreeDirectoryOf(entry, sourceDirectory, target, recursive);
    if (recursive && !MakeDirectoryTree(directory, true)) result = false;
    const std::string path = TargetIn(directory, entry.fullPath, newExtension);
    const std::string key = PathKey(path);
    bool done = false;
    if (FileExists(path, false)) {
      if (!Replaces(mode) || SameFile(entry.fullPath, path)) continue;
      if (placed.count(key) != 0 || sources.count(key) != 0) {
        result = false;
        continue;
      }
      bool undeletable = false;
      unsigned long error = 0;
      done = Replace(entry.fullPath, path, mode, move, undeletable, error);
      // A target that cannot be deleted is skipped.
      if (undeletable) continue;
    } else {
      done = move ? MoveFileExA(entry.fullPath.c_str(), path.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0
                  : CopyFileA(entry.fullPath.c_str(), path.c_str(), FALSE) != 0;
    }
    if (done) {
      placed.insert(key);
    } else {
      result = false;
    }
  }
  return result;
}

// Copies or moves a directory into the target; see CopyDirectoryInto.
bool TransferDirectory(const std::string& sourceDirectory, const std::string& targetDirectory,
                       bool recursive, int mode, bool move) {
  const std::string source = AddTrailingBackslash(sourceDirectory);
  const std::string target = AddTrailingBackslash(targetDirectory);
  CheckCopyTarget(source, target, false);
  FileInfo info;
  if (!GetFileInfo(source, info) || (info.attributes & FileAttrDirectory) == 0) {
    KvoFileErrors::ThrowFile(711, source);
  }
  const std::string parent = DirectoryOf(RemoveTrailingBackslash(source), true, false);
  const std::string newRoot = MapDirectory(parent, target, source, false);
  MakeDirectoryTree(newRoot, true);
  if (!move) return CopyFilesTree(source, newRoot, "*.*", "", mode, recursive);
  if (!MoveFilesTree(source, newRoot, "*.*", "", mode, recursive)) return false;
  // Files that were skipped are still in the source: it stays.
  FileInfoList left;
  if (FindFileInfos(source, "*.*", left, recursive)) return false;
  return RemoveDirectoryChecked(source, recursive, true, true);
}

}  // namespace

bool DeleteFileAt(const std::string& path, bool clearReadOnly, bool throwOnError) {
  const std::string p = RemoveTrailingBackslash(path);
  if (!FileExists(p, false)) return true;
  if (clearReadOnly) ChangeFileAttrs(p, FileAttrReadOnly, false, false);
  if (DeleteFileA(p.c_str())) return true;
  if (throwOnError) KvoFileErrors::ThrowFile(708, p);
  return false;
}

bool MoveFileTo(const std::string& source, const std::string& target, int mode,
                bool throwOnError) {
  return TransferFile(source, target, mode, true, throwOnError, throwOnError);
}

bool MoveFileIntoDir(const std::string& source, const std::string& directory,
                     const std::string& newExtension, int mode, bool throwOnError) {
  return TransferFile(source, TargetIn(directory, source, newExtension), mode, true, true,
                      throwOnError);
}

bool CopyFileIntoDir(const std::string& source, const std::string& directory,
                     const std::string& newExtension, int mode, bool throwOnError) {
  return TransferFile(source, TargetIn(directory, source, newExtension), mode, false, true,
                      throwOnError);
}

bool CopyFileAsName(const std::string& source, const std::string& directory,
                    const std::string& newName, int mode, bool throwOnError) {
  return TransferFile(source, AddTrailingBackslash(directory) + newName, mode, false, true,
                      throwOnError);
}

bool MoveFileChecked(const std::string& source, const std::string& target, int mode,
                     bool throwOnError) {
  CheckCopyTarget(source, target, false);
  return MoveFileTo(source, target, mode, throwOnError);
}

bool MoveFileIntoDirChecked(const std::string& source, const std::string& directory,
                            const std::string& newExtension, int mode, bool throwOnError) {
  const std::string s = CheckedSource(source, directory);
  return MoveFileIntoDir(s, AddTrailingBackslash(directory), newExtension, mode, throwOnError);
}

bool CopyFileIntoDirChecked(const std::string& source, const std::string& directory,
                            const std::string& newExtension, int mode, bool throwOnError) {
  const std::string s = CheckedSource(source, directory);
  return CopyFileIntoDir(s, AddTrailingBackslash(directory), newExtension, mode, throwOnError);
}

bool CopyFileAsNameChecked(const std::string& source, const std::string& directory,
                           const std::string& newName, int mode, bool throwOnError) {
  const std::string s = CheckedSource(source, directory);
  return CopyFileAsName(s, AddTrailingBackslash(directory), newName, mode, throwOnError);
}

bool CopyFilesTree(const std::string& sourceDirectory, const std::string& targetDirectory,
                   const std::string& pattern, const std::string& newExtension, int mode,
                   bool recursive) {
  return TransferTree(sourceDirectory, targetDirectory, pattern, newExtension, mode, recursive,
                      false);
}

bool MoveFilesTree(const std::string& sourceDirectory, const std::string& targetDirectory,
                   const std::string& pattern, const std::string& newExtension, int mode,
                   bool recursive) {
  return TransferTree(sourceDirectory, targetDirectory, pattern, newExtension, mode, recursive,
                      true);
}

bool AnyTargetExists(const FileInfoList& entries, const std::string& targetDirectory,
                     const std::string& newExtension, bool all, std::string* firstTarget) {
  for (const FileInfo& entry : entries) {
    const std::string target = TargetIn(targetDirectory, entry.fullPath, newExtension);
    const bool exists = FileExists(target, false);
    if (!all && exists) {
      if (firstTarget != nullptr) *firstTarget = target;
      return true;
    }
    if (all && !exists) return false;
  }
  return all;
}

bool DeleteFilesIn(const std::string& directory, const std::string& pattern,
                   bool clearReadOnly, bool recursive) {
  RequireExisting(directory);
  FileInfoList entries;
  if (!FindFiles(directory, pattern, entries, false, true)) return true;
  bool ok = true;
  for (const FileInfo& entry : entries) {
    if (!ok) break;
    if ((entry.attributes & FileAttrReadOnly) != 0) {
      if (!clearReadOnly) KvoFileErrors::ThrowFile(708, entry.fullPath);
      ChangeFileAttrs(entry.fullPath, FileAttrReadOnly, false, false);
    }
    if ((entry.attributes & FileAttrDirectory) != 0) {
      if (recursive) RemoveDirectoryTree(entry.fullPath, recursive, clearReadOnly, true);
    } else {
      ok = DeleteFileA(entry.fullPath.c_str()) != 0;
    }
  }
  return ok;
}

bool CopyDirectoryInto(const std::string& sourceDirectory, const std::string& targetDirectory,
                       bool recursive, int mode) {
  return TransferDirectory(sourceDirectory, targetDirectory, recursive, mode, false);
}

bool MoveDirectoryInto(const std::string& sourceDirectory, const std::string& targetDirectory,
                       bool recursive, int mode) {
  return TransferDirectory(sourceDirectory, targetDirectory, recursive, mode, true);
}
