#ifndef KVOUTILS_FILECOPY_H_
#define KVOUTILS_FILECOPY_H_

#include <string>

#include "FileInfo.h"

// What a copy or move does with a target file that exists already. Any
// other value behaves as OverwriteSkip.
//
// No file is ever lost on the way: a target that is the source itself
// (the same path, or the same file under another name) is left alone, true
// in modes 2 and 3 (nothing to do) and false in the others; a target is
// replaced only by a copy or move that succeeds, in one rename over it (a
// copy is made under a temporary name beside it first), so that a failure
// leaves it as it was.
enum OverwriteMode {
  // Single files: nothing is done, false. Trees: a check of all targets
  // before anything is done throws KvoFileExcept 704 (the first existing
  // one, or the first that two files of the call map to).
  OverwriteRefuse = 0,
  // Nothing is done (false), or the tree's file is skipped.
  OverwriteSkip = 1,
  // The target is replaced; one that Windows would not let be deleted
  // (read-only, held open without delete sharing, a directory) is a
  // failure (single files: false or 708) or skipped (trees). In a tree, a
  // file that one of the call's own files already is or has become is
  // never replaced: the later file is not done and the answer is false.
  OverwriteReplace = 2,
  // As OverwriteReplace, clearing the target's read-only flag first (and
  // setting it again when the replacement fails).
  OverwriteReplaceReadOnly = 3,
};

// Copying, moving and deleting files and trees. Single Windows failures
// throw KvoExceptSys (source, target) when asked; the checked forms and the
// tree operations throw KvoFileExcept as their checks find.

// True also for a missing path; failure: 708 (path) or false.
bool DeleteFileAt(const std::string& path, bool clearReadOnly, bool throwOnError);
bool MoveFileTo(const std::string& source, const std::string& target, int mode,
                bool throwOnError);
// Into the directory under the source's name, given newExtension when it is
// not empty.
bool MoveFileIntoDir(const std::string& source, const std::string& directory,
                     const std::string& newExtension, int mode, bool throwOnError);
bool CopyFileIntoDir(const std::string& source, const std::string& directory,
                     const std::string& newExtension, int mode, bool throwOnError);
bool CopyFileAsName(const std::string& source, const std::string& directory,
                    const std::string& newName, int mode, bool throwOnError);
// CheckCopyTarget first; the directory forms refuse a directory source (712).
bool MoveFileChecked(const std::string& source, const std::string& target, int mode,
                     bool throwOnError);
bool MoveFileIntoDirChecked(const std::string& source, const std::string& directory,
                            const std::string& newExtension, int mode, bool throwOnError);
bool CopyFileIntoDirChecked(const std::string& source, const std::string& directory,
                            const std::string& newExtension, int mode, bool throwOnError);
bool CopyFileAsNameChecked(const std::string& source, const std::string& directory,
                           const std::string& newName, int mode, bool throwOnError);

// The files under the source directory matching the pattern into the
// target directory (into matching subdirectories when recursive). False
// when nothing matched; else false when any step failed. Mode 0 throws 704
// before anything is copied when a file would land on an existing one,
// each file looked for at its own target.
bool CopyFilesTree(const std::string& sourceDirectory, const std::string& targetDirectory,
                   const std::string& pattern, const std::string& newExtension, int mode,
                   bool recursive);
bool MoveFilesTree(const std::string& sourceDirectory, const std::string& targetDirectory,
                   const std::string& pattern, const std::string& newExtension, int mode,
                   bool recursive);
// With all false: the first target that exists (stored in firstTarget when
// given) answers true. With all true: the first that does not answers false.
bool AnyTargetExists(const FileInfoList& entries, const std::string& targetDirectory,
                     const std::string& newExtension, bool all, std::string* firstTarget);
// Deletes the matching entries of the directory (its subdirectories whole
// when recursive); a read-only one throws 708 unless clearReadOnly.
bool DeleteFilesIn(const std::string& directory, const std::string& pattern,
                   bool clearReadOnly, bool recursive);
// The source directory as a subdirectory of the target.
bool CopyDirectoryInto(const std::string& sourceDirectory, const std::string& targetDirectory,
                       bool recursive, int mode);
bool MoveDirectoryInto(const std::string& sourceDirectory, const std::string& targetDirectory,
                       bool recursive, int mode);

#endif  // KVOUTILS_FILECOPY_H_
