#ifndef KVOUTILS_FILELISTING_H_
#define KVOUTILS_FILELISTING_H_

#include <string>

#include "FileInfo.h"
#include "StrVector.h"

// Directory entries and listings. The out lists are only ever appended to.

// The entry of the path (without its final backslash); false when none.
bool GetFileInfo(const std::string& path, FileInfo& out);
// Names of the entries matching a path with wildcards, "." and ".." too.
bool ListFileNames(const std::string& pattern, StrVector& out);
// Files (and, withDirectories, subdirectories other than "." and "..")
// under the directory matching the pattern, then, when recursive, those of
// every subdirectory, depth first. True when the directory's search matched
// and the list is not empty, or when a subdirectory's search found entries.
bool FindFiles(const std::string& directory, const std::string& pattern, FileInfoList& out,
               bool recursive, bool withDirectories);
bool FindFileInfos(const std::string& directory, const std::string& pattern,
                   FileInfoList& out, bool recursive);
bool FindFilePaths(const std::string& directory, const std::string& pattern, StrVector& out,
                   bool recursive);
// Subdirectories matching the pattern; false when nothing matched at all.
bool ListSubdirectories(const std::string& directory, const std::string& pattern,
                        FileInfoList& out);
bool ListSubdirectoryPaths(const std::string& directory, const std::string& pattern,
                           StrVector& out);
bool IsNotDotEntry(const FileInfo& entry);

#endif  // KVOUTILS_FILELISTING_H_
