/*
 * Lists directory entries with the Win32 search calls, as names, paths or full entries.
 * ForEachMatch runs one search and hands each match to a callback that decides what to keep; the
 * functions for one or many levels build on it, and the path forms collect entries first and then
 * copy out their paths. Results are appended, so whatever the caller's list already holds stays in
 * front.
 */
#include "FileListing.h"

#include <windows.h>

#include "FilePaths.h"

namespace {

// Calls visit for every entry matching the search text; false when none.
template <typename Visit>
bool ForEachMatch(const std::string& search, Visit visit) {
  WIN32_FIND_DATAA data;
  const HANDLE find = FindFirstFileA(search.c_str(), &data);
  // Any failure to start the search ends here, a missing directory as well as a pattern without
  // matches.
  if (find == INVALID_HANDLE_VALUE) return false;
  // The handle is closed also when a visit throws.
  struct Closer {
    HANDLE handle;
    ~Closer() { FindClose(handle); }
  } closer{find};
  do {
    visit(data);
  } while (FindNextFileA(find, &data));
  return true;
}

bool IsDotName(const char* name) {
  return std::string(name) == "." || std::string(name) == "..";
}

void AppendPaths(const FileInfoList& entries, StrVector& out) {
  for (const FileInfo& entry : entries) out.push_back(entry.fullPath);
}

}  // namespace

bool GetFileInfo(const std::string& path, FileInfo& out) {
  // The search call fails on a path that ends with a backslash, so it is taken off first.
  const std::string entry = RemoveTrailingBackslash(path);
  WIN32_FIND_DATAA data;
  const HANDLE find = FindFirstFileA(entry.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  // Only the first match is wanted, and its data is already copied, so the search can be closed
  // before the entry is built.
  FindClose(find);
  out = FileInfo::FromFindData(DirectoryOf(entry, true, false), data);
  return true;
}

bool ListFileNames(const std::string& pattern, StrVector& out) {
  // Nothing is filtered: directories, "." and ".." are included when they match, as bare names
  // without a path.
  return ForEachMatch(pattern, [&](const WIN32_FIND_DATAA& data) { out.push_back(data.cFileName); });
}

bool FindFiles(const std::string& directory, const std::string& pattern, FileInfoList& out,
               bool recursive, bool withDirectories) {
  if (directory.empty()) return false;
  const std::string dir = AddTrailingBackslash(directory);
  bool found = ForEachMatch(dir + pattern, [&](const WIN32_FIND_DATAA& data) {
    const bool isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!isDirectory) {
      out.push_back(FileInfo::FromFindData(dir, data));
    } else if (withDirectories && !IsDotName(data.cFileName)) {
      out.push_back(FileInfo::FromFindData(dir, data));
    }
  });
  // A search can succeed without adding anything, for example when "*.*" meets only "." and "..".
  // The test looks at the whole list, so the answer speaks for this search only if the list came
  // in empty.
  found = found && !out.empty();
  if (recursive) {
    FileInfoList subdirectories;
    // Subdirectories are listed with "*.*" because the pattern is meant for the entries: "*.txt"
    // would hardly match a directory to descend into. The list is complete and its search closed
    // before the descent, so deep trees do not pile up open handles.
    ListSubdirectories(dir, "*.*", subdirectories);
    for (const FileInfo& sub : subdirectories) {
      if (FindFiles(dir + sub.name + '\\', pattern, out, recursive, withDirectories)) {
        found = true;
      }
    }
  }
  return found;
}

bool FindFileInfos(const std::string& directory, const std::string& pattern,
                   FileInfoList& out, bool recursive) {
  return FindFiles(directory, pattern, out, recursive, false);
}

bool FindFilePaths(const std::string& directory, const std::string& pattern, StrVector& out,
                   bool recursive) {
  // The local list starts empty, so the answer does not depend on what the caller's list holds.
  FileInfoList entries;
  const bool found = FindFiles(directory, pattern, entries, recursive, false);
  AppendPaths(entries, out);
  return found;
}

bool ListSubdirectories(const std::string& directory, const std::string& pattern,
                        FileInfoList& out) {
  if (directory.empty()) return false;
  const std::string dir = AddTrailingBackslash(directory);
  return ForEachMatch(dir + pattern, [&](const WIN32_FIND_DATAA& data) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsDotName(data.cFileName)) {
      out.push_back(FileInfo::FromFindData(dir, data));
    }
  });
}

bool ListSubdirectoryPaths(const std::string& directory, const std::string& pattern,
                           StrVector& out) {
  FileInfoList entries;
  const bool found = ListSubdirectories(directory, pattern, entries);
  AppendPaths(entries, out);
  return found;
}

// Compares whole names, so a file such as "..a" still counts as a real entry.
bool IsNotDotEntry(const FileInfo& entry) { return entry.name != "." && entry.name != ".."; }
