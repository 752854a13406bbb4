/*
 * Checks the functions that take paths apart, join them and map them, together with the exception
 * they throw for a malformed path. Much of it is tables of input and expected text that need no
 * files on disk. The tests that depend on real directories create a temporary one, and one of them
 * makes it the current directory of the process, which it has to put back before it ends. Failures
 * are checked by code and, where it matters, by arguments, text and recorded location.
 */
#include "FilePaths.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "FileDirs.h"
#include "KvoFileExcept.h"
#include "TempDir.h"

namespace {

// One row for a function that turns one text into another; several tests below share it.
struct TextCase {
  const char* input;
  const char* expected;
};

TEST(KvoFileExceptTest, RangeAndTexts) {
  // The arguments fill %1, %2 and %3 of the message in this order: the path, the space needed and
  // the space available.
  StrVector args;
  args << "C:\\x\\" << "2 Kb" << "1 Kb";
  const KvoFileExcept e(706, args);
  EXPECT_EQ(std::make_pair(700, 749), e.GetCodeRange());
  // The resource id is the code plus 20000, so 706 reads string 20706.
  EXPECT_EQ(20706, e.GetResourceId());
  // The text as Windows-1250 bytes, its line break included.
  EXPECT_STREQ("A C:\\x\\ \xFAtvonalon nincs el\xE9g hely!\r\nSz\xFCks\xE9ges: 2 Kb; "
               "Rendelkez\xE9sre \xE1ll: 1 Kb",
               e.what());
  const KvoFileExcept copy(e);
  EXPECT_EQ(706, copy.GetCode());
}

TEST(FilePathsTest, RootPaths) {
  // A root is a drive with at most one backslash, or \\server\share with at most one backslash
  // after it. Both UNC parts must be present: an empty server name, as in \\\share, is refused.
  const struct {
    const char* path;
    bool root;
  } cases[] = {
      {"C:\\", true},          {"C:", true},
      {"\\\\srv\\share", true}, {"\\\\srv\\share\\", true},
      {"C:\\dir", false},      {"C:\\\\", false},
      {"\\\\srv", false},       {"\\\\srv\\", false},
      {"\\\\srv\\share\\x", false}, {"\\\\\\share", false},
      {"\\", false},           {"", false},
      {"dir", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.root, IsRootPath(c.path)) << c.path;
}

TEST(FilePathsTest, TrailingBackslashes) {
  const TextCase added[] = {{"", ""}, {"C:\\dir", "C:\\dir\\"}, {"C:\\dir\\", "C:\\dir\\"},
                            {"name", "name\\"}};
  for (const TextCase& c : added) EXPECT_EQ(c.expected, AddTrailingBackslash(c.input)) << c.input;
  const TextCase removed[] = {{"", ""}, {"C:\\", "C:"}, {"C:\\dir\\", "C:\\dir"},
                              {"C:\\dir\\\\", "C:\\dir\\"}, {"C:\\dir", "C:\\dir"}};
  for (const TextCase& c : removed) {
    EXPECT_EQ(c.expected, RemoveTrailingBackslash(c.input)) << c.input;
  }
  // A drive colon counts as a separator because a name can follow it directly, as in C:name.txt. A
  // forward slash does not count.
  EXPECT_TRUE(EndsWithSeparator("C:"));
  EXPECT_TRUE(EndsWithSeparator("C:\\a\\"));
  EXPECT_FALSE(EndsWithSeparator(""));
  EXPECT_FALSE(EndsWithSeparator("a/"));
  EXPECT_TRUE(NotEndsWithSeparator("a"));
}

TEST(FilePathsTest, NamesAndExtensions) {
  const TextCase names[] = {{"C:\\dir\\file.txt", "file.txt"}, {"C:name.txt", "name.txt"},
                            {"plain", "plain"}, {"C:\\dir\\", ""}, {"a/b", "a/b"}};
  for (const TextCase& c : names) EXPECT_EQ(c.expected, FileNameOf(c.input)) << c.input;
  // The extension starts at the last dot of the file name and includes it. A dot in a directory
  // name, as in C:\d.ir\file, does not count.
  const TextCase extensions[] = {{"C:\\dir\\file.txt", ".txt"}, {"C:\\d.ir\\file", ""},
                                 {"archive.tar.gz", ".gz"}, {"none", ""}};
  for (const TextCase& c : extensions) EXPECT_EQ(c.expected, ExtensionOf(c.input)) << c.input;
}

TEST(FilePathsTest, ChangeExtension) {
  struct Case {
    const char* path;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\d\\report.txt", "dbd", "C:\\d\\report.dbd"},
      {"C:\\d\\report.txt", ".dbd", "C:\\d\\report.dbd"},
      {"C:\\d\\report.txt", "", "C:\\d\\report"},
      {"C:\\d\\report.txt", ".", "C:\\d\\report"},
      {"C:\\d.x\\report", "dbd", "C:\\d.x\\report.dbd"},
      {"C:\\d.x\\report", "", "C:\\d.x\\report"},
      {"C:\\d\\report.txt\\", "bak", "C:\\d\\report.bak"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ChangeExtension(c.path, c.extension)) << c.path << " " << c.extension;
  }
}

TEST(FilePathsTest, AbsoluteAndRelative) {
  EXPECT_TRUE(IsAbsolutePath("C:\\dir", false));
  // Naming a drive is enough to count as absolute, even without a backslash after it, whereas \dir
  // names no drive and is relative.
  EXPECT_TRUE(IsAbsolutePath("C:dir", false));
  EXPECT_TRUE(IsAbsolutePath("\\\\server\\share", false));
  EXPECT_FALSE(IsAbsolutePath("\\dir", false));
  EXPECT_FALSE(IsAbsolutePath("dir\\file", false));
  EXPECT_TRUE(IsRelativePath("dir", true));
  // A colon anywhere but in second place is malformed. The last argument chooses between a plain
  // false and exception 714.
  EXPECT_FALSE(IsAbsolutePath("abc:d", false));
  try {
    IsAbsolutePath("abc:d", true);
    FAIL() << "a misplaced colon was taken";
  } catch (const KvoFileExcept& e) {
    EXPECT_EQ(714, e.GetCode());
    // The text as Windows-1250 bytes.
    EXPECT_STREQ("A abc:d nem k\xF6nyvt\xE1rn\xE9v!", e.what());
    // This exception carries no source location, unlike the one from MapDirectory further down.
    EXPECT_EQ("", e.GetLocation().GetFile());
  }
  EXPECT_THROW(IsRelativePath("xy:", true), KvoFileExcept);
}

TEST(FilePathsTest, FullPathAndDirectoryOf) {
  TempDir dir;
  // The current directory belongs to the whole process, and Windows does not remove a directory
  // while it is current. It is therefore set back at the end of the test, before the temporary
  // directory goes out of scope.
  const std::string previous = SetCurrentDir(dir.Path(), true);
  const std::string here = GetCurrentDir(true);
  EXPECT_EQ(dir.Path(), AddTrailingBackslash(here));
  EXPECT_EQ(dir / "x.txt", FullPath("sub\\..\\x.txt", true));
  EXPECT_EQ("", FullPath("", false));
  EXPECT_THROW(FullPath("", true), KvoFileExcept);

  // The first flag asks for a final backslash, the second keeps a relative result relative.
  // Without the second, file.txt gives the full current directory instead of a dot.
  EXPECT_EQ(".", DirectoryOf("file.txt", false, true));
  EXPECT_EQ(".\\", DirectoryOf("file.txt", true, true));
  EXPECT_EQ(dir.Path(), DirectoryOf("file.txt", true, false));
  EXPECT_EQ(here, DirectoryOf("file.txt", false, false));
  EXPECT_EQ("sub\\", DirectoryOf("sub\\file.txt", true, true));
  EXPECT_EQ(dir / "sub", DirectoryOf("sub\\file.txt", false, false));
  EXPECT_EQ("C:\\a\\", DirectoryOf("C:\\a\\b", true, false));
  EXPECT_EQ("C:", DirectoryOf("C:b", true, false));
  EXPECT_THROW(DirectoryOf("ab:c", true, false), KvoFileExcept);
  SetCurrentDir(previous, true);
}

TEST(FilePathsTest, ExistingDirectoryOf) {
  TempDir dir;
  dir.MakeDir("sub");
  dir.Write("sub\\f.txt", "x");
  // An existing directory comes back as it was given, without the backslash the flag asks for. The
  // flag acts when the path names a file and is cut back to its directory.
  EXPECT_EQ(dir / "sub", ExistingDirectoryOf(dir / "sub", true, false));
  EXPECT_EQ(dir / "sub\\", ExistingDirectoryOf(dir / "sub\\f.txt", true, false));
  EXPECT_EQ(dir / "sub", ExistingDirectoryOf(dir / "sub\\f.txt", false, false));
  EXPECT_EQ("", ExistingDirectoryOf(dir / "none\\f.txt", true, false));
  EXPECT_EQ(dir / "none\\", ExistingDirectoryOf(dir / "none\\", true, false));
}

TEST(FilePathsTest, InsideAndResolve) {
  EXPECT_TRUE(IsInsideDirectory("C:\\a\\", "C:\\a\\b.txt"));
  EXPECT_FALSE(IsInsideDirectory("C:\\a\\", "C:\\a\\"));
  EXPECT_FALSE(IsInsideDirectory("C:\\a\\", "C:\\ab"));
  EXPECT_TRUE(IsInsideDirectory("C:\\a", "C:\\ab"));  // a text comparison only
  TempDir dir;
  EXPECT_EQ(dir / "name.txt", ResolveAgainst(dir.Path(), "name.txt"));
  // When the base is not a directory, its last part is dropped and the name is resolved beside it.
  EXPECT_EQ(dir / "name.txt", ResolveAgainst(dir / "other.txt", "name.txt"));
  EXPECT_EQ("C:\\abs.txt", ResolveAgainst(dir.Path(), "C:\\abs.txt"));
}

TEST(FilePathsTest, MapDirectory) {
  EXPECT_EQ("D:\\t\\", MapDirectory("C:\\s\\", "D:\\t\\", "C:\\s\\f.txt", false));
  EXPECT_EQ("D:\\t\\x\\y\\", MapDirectory("C:\\s\\", "D:\\t\\", "C:\\s\\x\\y\\f.txt", false));
  // Roots without their final backslash stand for their parents.
  EXPECT_EQ("D:\\s\\x\\", MapDirectory("C:\\s", "D:\\t", "C:\\s\\x\\f.txt", false));
  // This variant takes both roots as directories even without their backslash, so s is not carried
  // over into the result.
  EXPECT_EQ("D:\\t\\x\\", MapDirectoryDirs("C:\\s", "D:\\t", "C:\\s\\x\\f.txt", false));
  // Neither file lies below C:\s\, one being above it and one beside it, so there is no remainder
  // to append and the call throws.
  for (const char* path : {"C:\\f.txt", "C:\\other\\f.txt"}) {
    try {
      MapDirectory("C:\\s\\", "D:\\t\\", path, false);
      FAIL() << path;
    } catch (const KvoFileExcept& e) {
      EXPECT_EQ(714, e.GetCode());
      ASSERT_EQ(2u, e.GetArgs().size());
      EXPECT_EQ("C:\\s\\", e.GetArgs()[0]);
      EXPECT_EQ("GenModules/KvoUtils/File", e.GetLocation().GetFile());
    }
  }
}

}  // namespace
