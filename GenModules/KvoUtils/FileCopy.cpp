#include "FileCopy.h"

#include <windows.h>

#include "FileAttrs.h"
#include "FileDirs.h"
#include "FileErrors.h"
#include "FileListing.h"
#include "FilePaths.h"
#include "FileSpace.h"
#include "KvoFileExcept.h"

namespace {

bool Replaces(int mode) { return mode == OverwriteReplace || mode == OverwriteReplaceReadOnly; }

// The mode's answer to an existing target: true when the target is gone
// (deleted) and the operation may go on.
bool ClearTarget(const std::string& target, int mode, bool throwOnError) {
  if (!FileExists(target, false)) return true;
  if (!Replaces(mode)) return false;
  return DeleteFileAt(target, mode == OverwriteReplaceReadOnly, throwOnError);
}

std::string TargetIn(const std::string& directory, const std::string& source,
                     const std::string& newExtension) {
  const std::string target = AddTrailingBackslash(directory) + FileNameOf(source);
  return newExtension.empty() ? target : ChangeExtension(target, newExtension);
}

bool Fail(bool throwOnError, int line, const std::string& source, const std::string& target) {
  if (throwOnError) {
    const unsigned long error = GetLastError();
    StrVector args;
    args << source << target;
    KvoFileErrors::ThrowSys(error, line, args);
  }
  return false;
}

bool CopyOver(const std::string& source, const std::string& target, bool throwOnError) {
  if (CopyFileA(source.c_str(), target.c_str(), FALSE)) return true;
  return Fail(throwOnError, __LINE__, source, target);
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
  // an existing one, each looked for where it would land.
  if (mode == OverwriteRefuse) {
    for (const FileInfo& entry : entries) {
      const std::string path = TargetIn(
          TreeDirectoryOf(entry, sourceDirectory, target, recursive), entry.fullPath, newExtension);
      if (FileExists(path, false)) KvoFileErrors::ThrowFile(704, path);
    }
  }
  // Any failed step makes the answer false, also when later ones succeed.
  bool result = true;
  for (const FileInfo& entry : entries) {
    const std::string directory = TreeDirectoryOf(entry, sourceDirectory, target, recursive);
    if (recursive && !MakeDirectoryTree(directory, true)) result = false;
    const std::string path = TargetIn(directory, entry.fullPath, newExtension);
    if (FileExists(path, false)) {
      if (!Replaces(mode)) continue;
      if (!DeleteFileAt(path, mode == OverwriteReplaceReadOnly, false)) continue;
    }
    const BOOL done =
        move ? MoveFileExA(entry.fullPath.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
             : CopyFileA(entry.fullPath.c_str(), path.c_str(), FALSE);
    if (!done) result = false;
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
  if (!ClearTarget(target, mode, throwOnError)) return false;
  if (MoveFileA(source.c_str(), target.c_str())) return true;
  return Fail(throwOnError, __LINE__, source, target);
}

bool MoveFileIntoDir(const std::string& source, const std::string& directory,
                     const std::string& newExtension, int mode, bool throwOnError) {
  const std::string target = TargetIn(directory, source, newExtension);
  if (!ClearTarget(target, mode, true)) return false;
  return MoveFileTo(source, target, mode, throwOnError);
}

bool CopyFileIntoDir(const std::string& source, const std::string& directory,
                     const std::string& newExtension, int mode, bool throwOnError) {
  const std::string target = TargetIn(directory, source, newExtension);
  if (!ClearTarget(target, mode, true)) return false;
  return CopyOver(source, target, throwOnError);
}

bool CopyFileAsName(const std::string& source, const std::string& directory,
                    const std::string& newName, int mode, bool throwOnError) {
  const std::string target = AddTrailingBackslash(directory) + newName;
  if (!ClearTarget(target, mode, true)) return false;
  return CopyOver(source, target, throwOnError);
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
