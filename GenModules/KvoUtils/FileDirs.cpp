/*
 * Creates and removes directories, reads and sets the current directory, makes temporary file
 * names and converts file times through Win32 calls. Tree creation walks the path prefix by prefix
 * and hands each missing level to the single-level call; tree removal first asks the listing
 * whether the directory holds anything. Where a function takes throwOnError, that flag decides
 * whether a failure throws; the time conversions have no such flag and throw regardless.
 */
#include "FileDirs.h"

#include "FileAttrs.h"
#include "FileCopy.h"
#include "FileErrors.h"
#include "FileInfo.h"
#include "FileListing.h"
#include "FilePaths.h"
#include "KvoExceptSys.h"
#include "KvoFileExcept.h"
#include "KvoWinUtils.h"

namespace {

// The next directory prefix of `path` from `position` on (see
// MakeDirectoryTree); "" when there is none.
std::string NextPrefix(const std::string& path, std::string::size_type& position) {
  std::string::size_type slash = path.find('\\', position);
  // A backslash right after a colon ends the drive, which cannot be created, so the prefix runs on
  // to the next one: "C:\a\b" gives "C:\a" first, then "".
  if (slash != std::string::npos && slash != 0 && path[slash - 1] == ':') {
    slash = path.find('\\', slash + 1);
  }
  if (slash == std::string::npos) return "";
  // The next search starts behind this backslash. When the path begins with one, the prefix is the
  // empty text before it, which the caller takes for the end.
  position = slash + 1;
  return path.substr(0, slash);
}

}  // namespace

bool MakeDirectory(const std::string& path, bool throwOnError) {
  // A directory that exists already counts as a failure here, which is why MakeDirectoryTree looks
  // before it creates.
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  if (throwOnError) KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector(path));
  return false;
}

bool MakeDirectoryTree(const std::string& path, bool throwOnError) {
  if (path.empty()) return false;
  const std::string p = RemoveTrailingBackslash(path);
  if (FileExists(p, false)) return true;
  std::string creating;
  try {
    bool ok = true;
    std::string::size_type position = 0;
    while (ok) {
      // For "C:\a\b\c" the loop handles "C:\a" and "C:\a\b"; the full path is never a prefix and
      // is created after the loop.
      const std::string prefix = NextPrefix(p, position);
      if (prefix.empty()) break;
      if (!FileExists(prefix, false)) {
        creating = prefix;
        ok = MakeDirectory(prefix, throwOnError);
      }
    }
    if (ok) {
      creating = p;
      ok = MakeDirectory(p, throwOnError);
    }
    return ok;
  } catch (const KvoExceptSys& e) {
    // MakeDirectory's exception is replaced by one that names the level being created, which may
    // be a parent of the path asked for.
    StrVector args;
    args << creating << KvoWinUtils::GetSystemErrorText(e.GetCode());
    throw KvoFileExcept(709, args);
  }
}

bool RemoveDirectoryTree(const std::string& directory, bool recursive, bool clearReadOnly,
                         bool throwOnError) {
  const std::string d = RemoveTrailingBackslash(directory);
  bool ok = true;
  FileInfoList entries;
  // Subdirectories count as contents too, but "." and ".." do not, so an empty directory goes
  // straight to its removal. Without recursive, any entry ends the attempt before something is
  // deleted.
  if (FindFiles(d, "*.*", entries, false, true)) {
    ok = recursive && DeleteFilesIn(d, "*.*", clearReadOnly, recursive);
  }
  if (ok) {
    // Windows refuses to remove a directory that is itself read-only, so its own flag is cleared
    // as well.
    if (clearReadOnly) ChangeFileAttrs(d, FileAttrReadOnly, false, false);
    ok = RemoveDirectoryA(d.c_str()) != 0;
  }
  if (!ok && throwOnError) KvoFileErrors::ThrowFile(710, d);
  return ok;
}

bool RemoveDirectoryChecked(const std::string& directory, bool recursive, bool clearReadOnly,
                            bool throwOnError) {
  const std::string d = RemoveTrailingBackslash(directory);
  RequireExisting(d);
  const bool ok = RemoveDirectoryTree(d, recursive, clearReadOnly, throwOnError);
  if (!ok && throwOnError) KvoFileErrors::ThrowFile(710, d);
  return ok;
}

std::string GetCurrentDir(bool throwOnError) {
  // Asked with no buffer, Windows answers the size including the final null; the second call
  // answers the length without it. For "C:\a" that is 5, then 4, so a length not below the size
  // means the directory changed to a longer one in between.
  const DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed != 0) {
    std::string buffer(needed, '\0');
    const DWORD length = GetCurrentDirectoryA(needed, &buffer[0]);
    if (length != 0 && length < needed) return buffer.substr(0, length);
  }
  if (throwOnError) KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
  return "";
}

std::string SetCurrentDir(const std::string& path, bool throwOnError) {
  // Read before the change, since afterwards Windows no longer knows it.
  const std::string previous = GetCurrentDir(throwOnError);
  if (!SetCurrentDirectoryA(path.c_str()) && throwOnError) {
    KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
  }
  return previous;
}

std::string GetTempDir(bool throwOnError) {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof(buffer), buffer);
  // When the buffer is too small, the answer is the size needed instead of the length, so only a
  // smaller value means that the buffer was filled.
  if (length != 0 && length < sizeof(buffer)) return std::string(buffer, length);
  if (throwOnError) KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
  return "";
}

std::string MakeTempFileName(const std::string& prefix, const std::string& extension,
                             bool inTempDir, bool unique, bool throwOnError) {
  const std::string directory = inTempDir ? GetTempDir(throwOnError) : GetCurrentDir(throwOnError);
  std::string name;
  for (;;) {
    char buffer[MAX_PATH];
    // The 0 lets Windows pick the number in the name and create the file, so a repeated turn draws
    // a different name.
    if (GetTempFileNameA(directory.c_str(), prefix.c_str(), 0, buffer) == 0) {
      if (throwOnError) KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
      return "";
    }
    name = buffer;
    // The name Windows gives is new already; only a changed extension can
    // name a file that exists.
    if (extension.empty()) break;
    name = ChangeExtension(name, extension);
    if (!unique || !FileExists(name, false)) break;
  }
  return name;
}

kvoDate::KvoDateTime FileTimeToDateTime(const FILETIME& time) {
  FILETIME local;
  SYSTEMTIME parts;
  if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &parts)) {
    KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
  }
  // Fractions of a second are dropped here, so a time converted there and back can come out
  // slightly earlier.
  return kvoDate::KvoDateTime(static_cast<short>(parts.wYear), static_cast<short>(parts.wMonth),
                              static_cast<short>(parts.wDay), static_cast<short>(parts.wHour),
                              static_cast<short>(parts.wMinute),
                              static_cast<short>(parts.wSecond), true);
}

FILETIME DateTimeToFileTime(const kvoDate::KvoDateTime& time) {
  short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  time.GetParts(year, month, day, hour, minute, second, true);
  // Zeroing sets the milliseconds to 0; the weekday also stays 0, which the conversion ignores.
  SYSTEMTIME parts = {};
  parts.wYear = static_cast<WORD>(year);
  parts.wMonth = static_cast<WORD>(month);
  parts.wDay = static_cast<WORD>(day);
  parts.wHour = static_cast<WORD>(hour);
  parts.wMinute = static_cast<WORD>(minute);
  parts.wSecond = static_cast<WORD>(second);
  FILETIME local;
  FILETIME universal;
  if (!SystemTimeToFileTime(&parts, &local) || !LocalFileTimeToFileTime(&local, &universal)) {
    KvoFileErrors::ThrowSys(GetLastError(), __LINE__, StrVector());
  }
  return universal;
}
