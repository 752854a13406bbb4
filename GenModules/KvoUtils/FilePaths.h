#ifndef KVOUTILS_FILEPATHS_H_
#define KVOUTILS_FILEPATHS_H_

#include <string>

// Path texts in the Windows form: the backslash is the only separator, a
// drive is a letter and a colon, two leading backslashes make a network
// path. Texts are compared exactly. Where a function takes throwOnError, a
// failure throws KvoFileExcept (714 for a misplaced colon, 705 for a path
// Windows cannot make absolute) instead of answering the failure value.

// A final backslash added (not to an empty path) or one removed.
std::string AddTrailingBackslash(const std::string& path);
std::string RemoveTrailingBackslash(const std::string& path);
// A drive ("X:" or "X:\\") or a network share ("\\\\server\\share", with or
// without its final backslash): the top of a tree, which no directory
// search describes as an entry.
bool IsRootPath(const std::string& path);
// The last character is a backslash or a colon.
bool EndsWithSeparator(const std::string& path);
bool NotEndsWithSeparator(const std::string& path);

// Behind the last backslash, else behind the last colon, else the path.
std::string FileNameOf(const std::string& path);
// "" for a path that ends with a separator or names an existing directory.
std::string FileNameOnly(const std::string& path);
// From the last dot of the file name on, the dot included; "" without one.
std::string ExtensionOf(const std::string& path);
// Replaces, removes (empty or "." extension) or appends the extension; the
// final backslash of the path is dropped.
std::string ChangeExtension(const std::string& path, const std::string& extension);

// A drive path (first colon at position 1) or, without a colon, a network
// path. A colon elsewhere answers false or throws 714.
bool IsAbsolutePath(const std::string& path, bool throwOnError);
bool IsRelativePath(const std::string& path, bool throwOnError);
// The absolute form from Windows; on failure 705, or the path unchanged.
std::string FullPath(const std::string& path, bool throwOnError);

// The directory part (made absolute unless keepRelative), with or without
// its final separator. A bare name gives "." (keepRelative) or the current
// directory. Throws 714 and 705 as IsRelativePath and FullPath do.
std::string DirectoryOf(const std::string& path, bool withBackslash, bool keepRelative);
// The path itself when it ends with a separator or is an existing directory
// (made absolute unless keepRelative), else its existing directory, else "".
std::string ExistingDirectoryOf(const std::string& path, bool withBackslash,
                                bool keepRelative);
// The path text lies below the directory text; relative ones are first
// replaced by their absolute directories.
bool IsInsideDirectory(const std::string& directory, const std::string& path);
// A relative name joined to the base directory (the base's own directory
// when the base is not an existing directory); else the name.
std::string ResolveAgainst(const std::string& base, const std::string& name);

// The directory of `path` under toRoot matching its place under fromRoot;
// a root or path given without its final backslash stands for its parent.
// A path above the root or outside it throws KvoFileExcept 714 (root,
// directory) with a location.
std::string MapDirectory(const std::string& fromRoot, const std::string& toRoot,
                         const std::string& path, bool keepRelative);
// The same with both roots taken as directories.
std::string MapDirectoryDirs(const std::string& fromRoot, const std::string& toRoot,
                             const std::string& path, bool keepRelative);

#endif  // KVOUTILS_FILEPATHS_H_
