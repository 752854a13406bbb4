/*
 * Cuts, joins and rebases Windows path texts by looking for the last backslash or, failing that,
 * the last colon. The simple helpers work on the text alone, while the ones that must know whether
 * a name is a directory ask the file system, and FullPath asks Windows for the absolute form.
 * DirectoryOf is the core of the second half: ExistingDirectoryOf, IsInsideDirectory,
 * ResolveAgainst and MapDirectory build on it. In it, a final backslash decides whether the last
 * name counts as the directory or as an entry inside it.
 */
#include "FilePaths.h"

#include <windows.h>

#include "FileAttrs.h"
#include "FileDirs.h"
#include "FileErrors.h"
#include "KvoFileExcept.h"
#include "StrVector.h"

namespace {

bool EndsWithBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\';
}

// The count in compare is cut to the text's length, so a text shorter than the prefix simply
// compares unequal.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string AddTrailingBackslash(const std::string& path) {
  if (path.empty() || EndsWithBackslash(path)) return path;
  return path + '\\';
}

std::string RemoveTrailingBackslash(const std::string& path) {
  if (!EndsWithBackslash(path)) return path;
  return path.substr(0, path.size() - 1);
}

// "C:\" loses its backslash and matches as a drive. "\\srv\pub\" becomes "\\srv\pub", whose only
// separator after the leading pair is at 5, so it is a share.
bool IsRootPath(const std::string& path) {
  const std::string p = RemoveTrailingBackslash(path);
  if (p.size() == 2 && p[1] == ':') return p[0] != '\\';
  // Five characters is the shortest share, such as "\\a\b".
  if (p.size() < 5 || !StartsWith(p, "\\\\")) return false;
  // \\server\share: one separator between two non-empty names.
  const std::string::size_type slash = p.find('\\', 2);
  // In order: the server name is not empty, the share name is not empty, and no further backslash
  // leads below the share.
  return slash != std::string::npos && slash > 2 && slash + 1 < p.size() &&
         p.find('\\', slash + 1) == std::string::npos;
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == ':');
}

bool NotEndsWithSeparator(const std::string& path) { return !EndsWithSeparator(path); }

std::string FileNameOf(const std::string& path) {
  std::string::size_type pos = path.rfind('\\');
  if (pos == std::string::npos) pos = path.rfind(':');
  if (pos == std::string::npos) return path;
  // "C:\a\b.txt" and "C:b.txt" both give "b.txt"; a path ending in the separator gives an empty
  // name.
  return path.substr(pos + 1);
}

std::string FileNameOnly(const std::string& path) {
  if (EndsWithSeparator(path) || IsDirectoryPath(path, false)) return "";
  return FileNameOf(path);
}

std::string ExtensionOf(const std::string& path) {
  const std::string::size_type dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  const std::string::size_type slash = path.rfind('\\');
  // The dot belongs to a directory name, as in "C:\a.b\file", which has no extension.
  if (slash != std::string::npos && dot < slash) return "";
  return path.substr(dot);
}

std::string ChangeExtension(const std::string& path, const std::string& extension) {
  std::string result = RemoveTrailingBackslash(path);
  const std::string ext = extension == "." ? std::string() : extension;
  std::string::size_type dot = result.rfind('.');
  const std::string::size_type slash = result.rfind('\\');
  // A dot in front of the last backslash is no extension: "C:\a.b\file" with "txt" has its dot at
  // 4 and its backslash at 6, so the result is "C:\a.b\file.txt".
  if (dot != std::string::npos && slash != std::string::npos && dot < slash) {
    dot = std::string::npos;
  }
  const std::string dotted = ext.empty() || ext[0] == '.' ? ext : "." + ext;
  if (dot != std::string::npos) return result.substr(0, dot) + dotted;
  return result + dotted;
}

bool IsAbsolutePath(const std::string& path, bool throwOnError) {
  const std::string::size_type colon = path.find(':');
  if (colon == 1) return true;
  // Without a colon only two leading backslashes make the path absolute; "\dir" therefore counts
  // as relative.
  if (colon == std::string::npos) return StartsWith(path, "\\\\");
  if (throwOnError) KvoFileErrors::ThrowFile(714, path);
  return false;
}

bool IsRelativePath(const std::string& path, bool throwOnError) {
  // A misplaced colon that does not throw is answered as not absolute, hence as relative here.
  return !IsAbsolutePath(path, throwOnError);
}

std::string FullPath(const std::string& path, bool throwOnError) {
  char buffer[MAX_PATH];
  char* filePart = nullptr;
  // On success the call returns the length without the NUL; when the buffer is too small it
  // returns the size needed with the NUL. A value equal to the buffer size therefore already means
  // it did not fit.
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof(buffer), buffer, &filePart);
  if (length != 0 && length < sizeof(buffer)) return std::string(buffer, length);
  if (length >= sizeof(buffer)) {
    // A result longer than the usual limit: ask again with room for it.
    std::string large(length, '\0');
    const DWORD again = GetFullPathNameA(path.c_str(), length, &large[0], &filePart);
    // The second result is checked too, because the current directory, and with it the length, may
    // change between the two calls.
    if (again != 0 && again < length) return large.substr(0, again);
  }
  if (throwOnError) KvoFileErrors::ThrowFile(705, path);
  return path;
}

std::string DirectoryOf(const std::string& path, bool withBackslash, bool keepRelative) {
  std::string p = path;
  if (!keepRelative && IsRelativePath(p, true)) p = FullPath(p, true);
  std::string::size_type pos = p.rfind('\\');
  if (pos == std::string::npos) pos = p.rfind(':');
  // "C:\a\b" gives "C:\a\" or "C:\a". With its final backslash, "C:\a\b\" stands for the directory
  // itself and gives "C:\a\b\" or "C:\a\b".
  if (pos != std::string::npos) return p.substr(0, withBackslash ? pos + 1 : pos);
  const std::string current = keepRelative ? std::string(".") : GetCurrentDir(true);
  return withBackslash ? AddTrailingBackslash(current) : RemoveTrailingBackslash(current);
}

std::string ExistingDirectoryOf(const std::string& path, bool withBackslash,
                                bool keepRelative) {
  // A final separator is enough here; existence is not tested in that case. withBackslash has no
  // effect on this branch and only shapes the parent directory found below.
  if (EndsWithSeparator(path) || IsDirectoryPath(path, false)) {
    if (!keepRelative && IsRelativePath(path, true)) return FullPath(path, true);
    return path;
  }
  const std::string directory = DirectoryOf(path, withBackslash, keepRelative);
  return IsDirectoryPath(directory, false) ? directory : std::string();
}

bool IsInsideDirectory(const std::string& directory, const std::string& path) {
  const std::string d =
      IsRelativePath(directory, true) ? DirectoryOf(directory, true, false) : directory;
  const std::string p = IsRelativePath(path, true) ? DirectoryOf(path, true, false) : path;
  // The size test excludes equal texts: a directory is not inside itself.
  return d.size() < p.size() && StartsWith(p, d);
}

std::string ResolveAgainst(const std::string& base, const std::string& name) {
  const std::string b = IsDirectoryPath(base, false) ? base : DirectoryOf(base, true, false);
  if (IsRelativePath(name, true) && !b.empty()) {
    // Dropping and adding the backslash leaves exactly one between the parts, whether or not the
    // base came with it.
    return RemoveTrailingBackslash(b) + '\\' + name;
  }
  return name;
}

std::string MapDirectory(const std::string& fromRoot, const std::string& toRoot,
                         const std::string& path, bool keepRelative) {
  // All three are brought to the form with a final backslash, so that the prefix test below
  // matches whole names: "C:\src\" is no prefix of "C:\srcx\".
  const std::string root = DirectoryOf(fromRoot, true, keepRelative);
  const std::string target = DirectoryOf(toRoot, true, keepRelative);
  const std::string directory = DirectoryOf(path, true, keepRelative);
  if (directory == root) return target;
  // From "C:\src\" to "D:\dst\", the path "C:\src\sub\f.txt" has the directory "C:\src\sub\"; the
  // rest "sub\" behind the root is appended, giving "D:\dst\sub\".
  if (directory.size() > root.size() && StartsWith(directory, root)) {
    return AddTrailingBackslash(target + directory.substr(root.size()));
  }
  // Above the root, or beside it: no place under the target corresponds.
  StrVector args;
  args << root << directory;
  throw KvoFileExcept(714, KvoFileErrors::Here(__LINE__), args);
}

std::string MapDirectoryDirs(const std::string& fromRoot, const std::string& toRoot,
                             const std::string& path, bool keepRelative) {
  // The added backslash keeps the last name: DirectoryOf turns "C:\src" into "C:\", but leaves
  // "C:\src\" as it is.
  return MapDirectory(AddTrailingBackslash(fromRoot), AddTrailingBackslash(toRoot), path,
                      keepRelative);
}
