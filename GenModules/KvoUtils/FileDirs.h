#ifndef KVOUTILS_FILEDIRS_H_
#define KVOUTILS_FILEDIRS_H_

#include <windows.h>

#include <string>

#include "KvoDateTime.h"

// Directories, the current and temporary directories, temporary file names
// and file times. Single Windows failures throw KvoExceptSys when asked.

// One level; failure: KvoExceptSys (path) or false.
bool MakeDirectory(const std::string& path, bool throwOnError);
// Every missing level from the top down; true when it exists already. A
// failed creation throws KvoFileExcept 709 (that directory, the system's
// text of the error) when asked. Paths that begin with a backslash get only
// their last level created.
bool MakeDirectoryTree(const std::string& path, bool throwOnError);
// Removes the directory; one that is not empty only when recursive (its
// contents deleted first). Failure: 710 (directory) or false.
bool RemoveDirectoryTree(const std::string& directory, bool recursive, bool clearReadOnly,
                         bool throwOnError);
// The same for a directory that must exist (705 otherwise).
bool RemoveDirectoryChecked(const std::string& directory, bool recursive, bool clearReadOnly,
                            bool throwOnError);

std::string GetCurrentDir(bool throwOnError);
// Makes the path current and answers the directory that was current before.
std::string SetCurrentDir(const std::string& path, bool throwOnError);
// As Windows gives it, with its final backslash.
std::string GetTempDir(bool throwOnError);
// A new name (and empty file) from Windows in the temporary or the current
// directory, given the extension when one is asked. With `unique`, a name
// whose changed extension names an existing file is drawn again. The empty
// files Windows created stay.
std::string MakeTempFileName(const std::string& prefix, const std::string& extension,
                             bool inTempDir, bool unique, bool throwOnError);

// Between universal file times and date-times in local time; a failed
// conversion throws KvoExceptSys without arguments.
kvoDate::KvoDateTime FileTimeToDateTime(const FILETIME& time);
FILETIME DateTimeToFileTime(const kvoDate::KvoDateTime& time);

#endif  // KVOUTILS_FILEDIRS_H_
