/*
 * Runs the file system helpers against real files: attributes, listings, sizes and free space,
 * copying, moving and deleting, directory trees and file times. Each test that needs files builds
 * them in its own temporary directory, calls the helper, and then looks at the disk as well as at
 * the answer. Many helpers take a final flag that turns a false answer into an exception, so both
 * forms are tried. Two tests change the current directory of the process and have to restore it
 * before they end.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "File.h"
#include "FileAttrs.h"
#include "FileCopy.h"
#include "FileDirs.h"
#include "FileInfo.h"
#include "FileListing.h"
#include "FilePaths.h"
#include "FileSpace.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptSys.h"
#include "KvoFileExcept.h"
#include "TempDir.h"

namespace {

// Turns a call into the code it throws, with 0 for no exception. Only KvoFileExcept is caught;
// another type leaves the helper and fails the test, so a system error is not mistaken for a file
// code.
template <typename Call>
int FileCode(Call call) {
  try {
    call();
  } catch (const KvoFileExcept& e) {
    return e.GetCode();
  }
  return 0;
}

// Keeps the order of the list, so that comparing names also tests the order in which entries were
// found.
StrVector Names(const FileInfoList& entries) {
  StrVector names;
  for (const FileInfo& e : entries) names.push_back(e.name);
  return names;
}

void MakeReadOnly(const std::string& path) {
  // This sets the complete attribute set, so other flags such as archive are cleared along with
  // it.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

TEST(FileAttrsTest, ExistenceAndFlags) {
  TempDir dir;
  dir.Write("f.txt", "abc");
  dir.MakeDir("sub");
  EXPECT_TRUE(FileExists(dir / "f.txt", true));
  EXPECT_TRUE(FileExists(dir / "sub\\", true));
  EXPECT_FALSE(FileExists(dir / "none", false));
  EXPECT_EQ(705, FileCode([&] { FileExists(dir / "none", true); }));
  EXPECT_EQ(705, FileCode([&] { RequireExisting(dir / "none"); }));
  EXPECT_TRUE(IsDirectoryPath(dir / "sub\\", false));
  EXPECT_FALSE(IsDirectoryPath(dir / "f.txt", false));
  // An existing file that is not a directory gives the same code as a missing path.
  EXPECT_EQ(705, FileCode([&] { IsDirectoryPath(dir / "f.txt", true); }));

  // 0xFFFF stands for attributes that could not be read. The throwing form reports the Windows
  // error as KvoExceptSys, not as a file code.
  EXPECT_EQ(0xFFFF, GetFileAttrs(dir / "none", false));
  EXPECT_THROW(GetFileAttrs(dir / "none", true), KvoExceptSys);
  EXPECT_EQ(0xFFFF, ChangeFileAttrs(dir / "none", FileAttrHidden, true, false));
  EXPECT_TRUE(IsDirectoryByAttrs(dir / "sub"));
  // The 0xFFFF answer has its low 16 bits set, so a missing path has to be told apart before a
  // flag is tested on it; here it must count as no directory.
  EXPECT_TRUE(IsNotDirectoryByAttrs(dir / "none"));
  EXPECT_FALSE(IsReadOnlyFile(dir / "f.txt"));

  // The answer is the attributes from before the change, which is why neither flag may be in it.
  // The third argument sets the given flags when true and clears them when false.
  const int before = ChangeFileAttrs(dir / "f.txt", FileAttrReadOnly | FileAttrHidden, true, true);
  EXPECT_EQ(0, before & (FileAttrReadOnly | FileAttrHidden));
  EXPECT_TRUE(IsReadOnlyFile(dir / "f.txt"));
  EXPECT_TRUE(HasFileAttr(dir / "f.txt", FileAttrHidden));
  // Asking Windows directly keeps a mistake made in both directions of the flag conversion from
  // cancelling itself out.
  const DWORD windows = GetFileAttributesA((dir / "f.txt").c_str());
  EXPECT_NE(0u, windows & FILE_ATTRIBUTE_READONLY);
  EXPECT_NE(0u, windows & FILE_ATTRIBUTE_HIDDEN);
  ChangeFileAttrs(dir / "f.txt", FileAttrReadOnly | FileAttrHidden | FileAttrArchive, false, true);
  EXPECT_EQ(0, GetFileAttrs(dir / "f.txt", true) & (FileAttrReadOnly | FileAttrHidden));
}

// A drive root exists when Windows says so, though no directory search
// describes it; a drive that is not there does not.
TEST(FileAttrsTest, DriveRoots) {
  char temp[MAX_PATH];
  ASSERT_NE(0u, GetTempPathA(sizeof(temp), temp));
  // The first three characters of the temporary path are its drive root, such as C:\. The
  // assertion below stops the test if that path does not start with a drive.
  const std::string root = std::string(temp).substr(0, 3);
  ASSERT_EQ(":\\", root.substr(1));
  std::string missing;
  const DWORD drives = GetLogicalDrives();
  // Bit n of the mask stands for the nth letter, from bit 0 for A to bit 25 for Z. The search runs
  // down from Z and stops at the first free letter; with none free, the test ends at the
  // assertion.
  for (int letter = 25; letter >= 0 && missing.empty(); --letter) {
    if ((drives & (1u << letter)) == 0) missing = std::string(1, static_cast<char>('A' + letter)) + ":\\";
  }
  ASSERT_FALSE(missing.empty());

  for (const std::string& path : {root, root.substr(0, 2)}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(FileExists(path, true));
    EXPECT_TRUE(IsDirectoryPath(path, true));
    // There is nothing to create for a root, yet the answer must be true, because creating a file
    // directly below it relies on this step.
    EXPECT_TRUE(MakeDirectoryTree(path, true));
    EXPECT_NO_THROW(RequireExisting(path));
  }
  EXPECT_FALSE(FileExists(missing, false));
  EXPECT_FALSE(IsDirectoryPath(missing, false));
  EXPECT_EQ(705, FileCode([&] { RequireExisting(missing); }));
  EXPECT_FALSE(MakeDirectoryTree(missing, false));

  // A file right under the root: its folder step finds the root there.
  const std::string name = root + "kvoroot" + std::to_string(GetCurrentProcessId()) + ".txt";
  {
    // The inner block destroys the File object before the name is looked up and deleted.
    File file(name.c_str(), "W", true, true);
    EXPECT_TRUE(file.IsValid());
  }
  EXPECT_TRUE(FileExists(name, false));
  DeleteFileA(name.c_str());
}

TEST(FileAttrsTest, FlagConversion) {
  // The temporary attribute has no counterpart among the program's own flags and is dropped. In
  // the other direction the unknown value 64 is dropped too.
  EXPECT_EQ(FileAttrDirectory | FileAttrArchive,
            FileAttrsFromWindows(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_TEMPORARY));
  // The Windows value for a failed query has all 32 bits set and must become the 0xFFFF marker,
  // not a set of flags.
  EXPECT_EQ(0xFFFF, FileAttrsFromWindows(INVALID_FILE_ATTRIBUTES));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM),
            FileAttrsToWindows(FileAttrReadOnly | FileAttrSystem | 64));
}

TEST(FileListingTest, EntryDescription) {
  TempDir dir;
  dir.Write("f.txt", "12345");
  FileInfo info;
  EXPECT_FALSE(GetFileInfo(dir / "none", info));
  ASSERT_TRUE(GetFileInfo(dir / "f.txt", info));
  EXPECT_EQ("f.txt", info.name);
  EXPECT_EQ(dir / "f.txt", info.fullPath);
  // kvLongLong takes the low 32 bits first, then the high 32 bits.
  EXPECT_EQ(kvLongLong(5ul, 0ul), info.size);
  EXPECT_NE(0, info.attributes & FileAttrArchive);
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The year is compared with local time, since file times are converted from UTC to local time.
  EXPECT_EQ(now.wYear, info.modified.GetYear(true));
  EXPECT_FALSE(info.created.IsNull());
  FileInfo copy(info);
  EXPECT_EQ(info.fullPath, copy.fullPath);
  EXPECT_TRUE(FileInfo().modified.IsNull());
}

TEST(FileListingTest, FindFilesAppendsDepthFirst) {
  TempDir dir;
  dir.Write("a.txt", "1");
  dir.Write("b.dat", "22");
  dir.MakeDir("s");
  dir.Write("s\\c.txt", "333");
  dir.MakeDir("s\\t");
  dir.Write("s\\t\\d.txt", "4444");
  dir.MakeDir("empty");

  FileInfoList flat;
  // The fourth argument asks for subdirectories to be searched, the fifth for directories to be
  // listed as entries.
  EXPECT_TRUE(FindFiles(dir.Path(), "*.txt", flat, false, false));
  EXPECT_EQ(StrVector("a.txt"), Names(flat));

  FileInfoList all;
  EXPECT_TRUE(FindFiles(dir.Path(), "*.txt", all, true, false));
  StrVector expected;
  // The files of a directory come before those of its subdirectories: a.txt at the top, then c.txt
  // in s, then d.txt in s\t.
  expected << "a.txt" << "c.txt" << "d.txt";
  EXPECT_EQ(expected, Names(all));
  EXPECT_EQ(dir / "s\\t\\d.txt", all[2].fullPath);
  // The matching files have 1, 3 and 4 bytes, 8 together. DirectorySize takes in b.dat with its 2
  // bytes as well, giving 10, or 1 + 2 = 3 for the top level alone.
  EXPECT_EQ(kvLongLong(8ul, 0ul), SumFileSizes(all));
  EXPECT_EQ(kvLongLong(10ul, 0ul), DirectorySize(dir.Path(), true));
  EXPECT_EQ(kvLongLong(3ul, 0ul), DirectorySize(dir.Path(), false));

  FileInfoList withDirs;
  EXPECT_TRUE(FindFiles(dir.Path(), "*.*", withDirs, false, true));
  EXPECT_EQ(4u, withDirs.size());  // a.txt, b.dat, empty, s; no dot entries

  // An entry already in the list makes a directory of only "." and ".."
  // count as found.
  FileInfoList prefilled;
  prefilled.push_back(FileInfo());
  EXPECT_TRUE(FindFiles(dir / "empty", "*.*", prefilled, false, false));
  FileInfoList none;
  EXPECT_FALSE(FindFiles(dir / "empty", "*.*", none, false, false));
  // An empty directory name finds nothing; it does not stand for the current directory.
  EXPECT_FALSE(FindFiles("", "*.*", none, true, true));

  StrVector paths;
  EXPECT_TRUE(FindFilePaths(dir / "s", "*.txt", paths, true));
  EXPECT_EQ(dir / "s\\c.txt", paths[0]);

  FileInfoList subdirs;
  EXPECT_TRUE(ListSubdirectories(dir.Path(), "*", subdirs));
  EXPECT_EQ(2u, subdirs.size());
  // The list still holds the two entries of the call before, yet the answer is false: this
  // function reports what the current call found, unlike FindFiles above.
  EXPECT_FALSE(ListSubdirectories(dir.Path(), "zz*", subdirs));
  StrVector subPaths;
  EXPECT_TRUE(ListSubdirectoryPaths(dir / "s", "*", subPaths));
  EXPECT_EQ(StrVector(dir / "s\\t"), subPaths);

  StrVector names;
  // The pattern is part of the path here, and the dot entries are kept, so even an empty directory
  // gives two names.
  EXPECT_TRUE(ListFileNames(dir / "empty\\*", names));
  EXPECT_EQ(2u, names.size());  // "." and ".."
  FileInfo dot;
  dot.name = "..";
  EXPECT_FALSE(IsNotDotEntry(dot));
}

TEST(FileSpaceTest, FormatSize) {
  struct Case {
    unsigned long low;
    unsigned long high;
    const char* expected;
  };
  // Both parts are rounded down: 3000 bytes are 2 Kb, and 1000 bytes are 0 Kb. A high word of 1 is
  // 2^32 bytes, or 4 Gb. The last row is 2^62 - 1 bytes, the largest size whose Gb count still
  // fits 32 bits.
  const Case cases[] = {
      {1000, 0, "0 Kb"},
      {3000, 0, "2 Kb"},
      {1ul << 30, 0, "1 Gb + 0 Kb"},
      {(1ul << 30) + (1ul << 29), 0, "1 Gb + 524288 Kb"},
      {0, 1, "4 Gb + 0 Kb"},
      {0xFFFFFFFFul, (1ul << 30) - 1, "4294967295 Gb + 1048575 Kb"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FormatSize(kvLongLong(c.low, c.high)));
  try {
    // A high word of 2^30 makes 2^62 bytes, which is 2^32 Gb and one more than 32 bits can hold.
    FormatSize(kvLongLong(0ul, 1ul << 30));
    FAIL() << "a count beyond 32 bits was printed";
  } catch (const KvoExceptBaseArg& e) {
    EXPECT_EQ(12, e.GetCode());
    EXPECT_EQ(2u, e.GetArgs().size());
  }
}

TEST(FileSpaceTest, WritabilityAndRoom) {
  TempDir dir;
  EXPECT_TRUE(CanWriteTo(dir.Path()));
  // Testing whether a directory can be written must leave no trial file of this name behind.
  EXPECT_FALSE(dir.Exists("kvoWTest.tmp"));
  EXPECT_FALSE(CanWriteTo(dir / "none"));

  kvLongLong available, total, free;
  GetDiskSpace(dir.Path(), &available, &total, &free);
  EXPECT_TRUE(total > 0ul);
  EXPECT_TRUE(free <= total);
  // Other programs write meanwhile: the figure is only roughly the same.
  EXPECT_TRUE(FreeDiskSpace(dir.Path()) > 0ul);
  // Each result pointer may be null when the caller does not want that figure.
  GetDiskSpace(dir.Path(), nullptr, nullptr, nullptr);
  // total still holds the real size from the first call, so the zero checked next shows that a
  // failed query clears the results instead of leaving old values.
  GetDiskSpace("Q:\\no\\such\\drive", &available, &total, nullptr);
  EXPECT_EQ(kvLongLong(0ul, 0ul), total);

  dir.Write("src.txt", "data");
  // The check has no answer: it returns quietly when the copy can go ahead and throws otherwise,
  // 705 for a missing source and 707 for the target directory.
  CheckCopyTarget(dir / "src.txt", dir.Path(), false);
  EXPECT_EQ(705, FileCode([&] { CheckCopyTarget(dir / "none.txt", dir.Path(), false); }));
  EXPECT_EQ(707, FileCode([&] { CheckCopyTarget(dir / "src.txt", dir / "none\\", false); }));
  // Without its final backslash the target's parent is tested.
  CheckCopyTarget(dir / "src.txt", dir / "none", false);

  // The entries of a list are not looked for: a size no disk has is refused
  // with the directory and both sizes as texts.
  FileInfo entry;
  // A high word of 2^28 is 2^60 bytes, or 2^30 Gb, which is the 1073741824 Gb expected in the
  // message below.
  entry.size = kvLongLong(0ul, 1ul << 28);
  FileInfoList huge;
  huge.push_back(entry);
  CheckCopyTargetForList(FileInfoList(), dir.Path());
  try {
    // The target names a file that does not exist, so the check is made on the directory above it,
    // and that directory appears in the exception.
    CheckCopyTargetForList(huge, dir / "target.bin");
    FAIL() << "2^60 bytes fitted";
  } catch (const KvoFileExcept& e) {
    EXPECT_EQ(706, e.GetCode());
    ASSERT_EQ(3u, e.GetArgs().size());
    EXPECT_EQ(AddTrailingBackslash(dir.Path()), e.GetArgs()[0]);
    EXPECT_EQ("1073741824 Gb + 0 Kb", e.GetArgs()[1]);
    // The free space changes from run to run, so only the unit at the end of the text is compared.
    const std::string free = e.GetArgs()[2];
    EXPECT_EQ(" Kb", free.substr(free.size() - 3));
  }
}

TEST(FileCopyTest, DeleteFileAt) {
  TempDir dir;
  // A file that is already gone counts as deleted, even when the call is asked to throw.
  EXPECT_TRUE(DeleteFileAt(dir / "none.txt", false, true));
  dir.Write("ro.txt", "x");
  MakeReadOnly(dir / "ro.txt");
  // The second argument allows read-only files to be deleted. Without it the file stays, and the
  // third argument chooses between false and exception 708.
  EXPECT_FALSE(DeleteFileAt(dir / "ro.txt", false, false));
  EXPECT_EQ(708, FileCode([&] { DeleteFileAt(dir / "ro.txt", false, true); }));
  EXPECT_TRUE(dir.Exists("ro.txt"));
  EXPECT_TRUE(DeleteFileAt(dir / "ro.txt", true, true));
  EXPECT_FALSE(dir.Exists("ro.txt"));
}

TEST(FileCopyTest, SingleFilesOntoAnExistingTarget) {
  struct Case {
    int mode;
    bool readOnlyTarget;
    bool moved;
  };
  // An unknown mode such as 7 must leave the target alone, like refuse and skip. Plain replace
  // stops at a read-only target; only OverwriteReplaceReadOnly goes past it.
  const Case cases[] = {
      {OverwriteRefuse, false, false},         {OverwriteSkip, false, false},
      {7, false, false},                       {OverwriteReplace, false, true},
      {OverwriteReplace, true, false},         {OverwriteReplaceReadOnly, true, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("src.txt", "new");
    dir.Write("dst.txt", "old");
    if (c.readOnlyTarget) MakeReadOnly(dir / "dst.txt");
    EXPECT_EQ(c.moved, MoveFileTo(dir / "src.txt", dir / "dst.txt", c.mode, false)) << c.mode;
    EXPECT_EQ(c.moved ? "new" : "old", dir.Read("dst.txt")) << c.mode;
    // Source and target must change together: the source is gone exactly when the target has the
    // new contents.
    EXPECT_NE(c.moved, dir.Exists("src.txt")) << c.mode;
  }
  TempDir dir;
  dir.Write("src.txt", "x");
  // Skip excuses an existing target, not a missing source, so this is still a Windows error.
  EXPECT_THROW(MoveFileTo(dir / "none.txt", dir / "y.txt", OverwriteSkip, true), KvoExceptSys);
  EXPECT_FALSE(MoveFileTo(dir / "none.txt", dir / "y.txt", OverwriteSkip, false));
}

TEST(FileCopyTest, IntoDirectoriesAndByName) {
  TempDir dir;
  dir.MakeDir("out");
  dir.Write("a.txt", "A");
  // The extension replaces that of the source and is given without a dot: a.txt arrives as a.bak.
  EXPECT_TRUE(CopyFileIntoDir(dir / "a.txt", dir / "out", "bak", OverwriteSkip, true));
  EXPECT_EQ("A", dir.Read("out\\a.bak"));
  // The same call a second time finds a.bak in place; skip then answers false without throwing,
  // although the last argument is true.
  EXPECT_FALSE(CopyFileIntoDir(dir / "a.txt", dir / "out", "bak", OverwriteSkip, true));
  EXPECT_TRUE(CopyFileAsName(dir / "a.txt", dir / "out\\", "b.txt", OverwriteSkip, true));
  EXPECT_EQ("A", dir.Read("out\\b.txt"));
  dir.Write("a.txt", "A2");
  EXPECT_TRUE(CopyFileAsNameChecked(dir / "a.txt", dir / "out", "b.txt", OverwriteReplace, true));
  EXPECT_EQ("A2", dir.Read("out\\b.txt"));
  EXPECT_TRUE(MoveFileIntoDirChecked(dir / "a.txt", dir / "out", "", OverwriteSkip, true));
  EXPECT_EQ("A2", dir.Read("out\\a.txt"));
  EXPECT_FALSE(dir.Exists("a.txt"));
  // The checked forms test the source first: a directory in place of a file gives 712, and a
  // missing source gives 705.
  EXPECT_EQ(712, FileCode([&] {
              CopyFileIntoDirChecked(dir / "out\\", dir.Path(), "", OverwriteSkip, true);
            }));
  EXPECT_EQ(705, FileCode([&] {
              MoveFileChecked(dir / "none.txt", dir.Path(), OverwriteSkip, true);
            }));
}

// A small tree: src\a.txt, src\b.log, src\s\c.txt.
void MakeSourceTree(const TempDir& dir) {
  dir.MakeDir("src");
  dir.Write("src\\a.txt", "a");
  dir.Write("src\\b.log", "b");
  dir.MakeDir("src\\s");
  dir.Write("src\\s\\c.txt", "c");
}

TEST(FileCopyTest, CopyFilesTree) {
  TempDir dir;
  MakeSourceTree(dir);
  // The target directory must exist: it is tested for writing first.
  EXPECT_EQ(707, FileCode([&] {
              CopyFilesTree(dir / "src\\", dir / "out", "*.txt", "", OverwriteRefuse, true);
            }));
  dir.MakeDir("out");
  dir.MakeDir("flat");
  dir.MakeDir("named");
  EXPECT_TRUE(CopyFilesTree(dir / "src\\", dir / "out", "*.txt", "", OverwriteRefuse, true));
  EXPECT_EQ("a", dir.Read("out\\a.txt"));
  EXPECT_EQ("c", dir.Read("out\\s\\c.txt"));
  EXPECT_FALSE(dir.Exists("out\\b.log"));
  // A pattern that matches nothing answers false and does not throw.
  EXPECT_FALSE(CopyFilesTree(dir / "src\\", dir / "out", "*.zip", "", OverwriteRefuse, true));

  // Mode 0 refuses before anything is copied.
  dir.Write("src\\b.txt", "b");
  EXPECT_EQ(704, FileCode([&] {
              CopyFilesTree(dir / "src\\", dir / "out", "*.txt", "", OverwriteRefuse, true);
            }));
  // b.txt had no target of its own, so its absence shows that the clash over a.txt stopped the
  // whole call before the first copy.
  EXPECT_FALSE(dir.Exists("out\\b.txt"));
  // Skip leaves existing targets; replace overwrites them.
  dir.Write("src\\a.txt", "a2");
  // The answer is true although a.txt was skipped, unlike the single-file calls, which answer
  // false for a skipped target.
  EXPECT_TRUE(CopyFilesTree(dir / "src\\", dir / "out", "*.txt", "", OverwriteSkip, true));
  EXPECT_EQ("a", dir.Read("out\\a.txt"));
  EXPECT_EQ("b", dir.Read("out\\b.txt"));
  EXPECT_TRUE(CopyFilesTree(dir / "src\\", dir / "out", "*.txt", "", OverwriteReplace, true));
  EXPECT_EQ("a2", dir.Read("out\\a.txt"));

  // New extension; not recursive.
  EXPECT_TRUE(CopyFilesTree(dir / "src\\", dir / "flat", "*.txt", "bak", OverwriteRefuse, false));
  EXPECT_TRUE(dir.Exists("flat\\a.bak"));
  EXPECT_FALSE(dir.Exists("flat\\s"));

  // A source without its final backslash lands in a subdirectory of its name.
  EXPECT_TRUE(CopyFilesTree(dir / "src", dir / "named", "*.txt", "", OverwriteRefuse, true));
  EXPECT_EQ("c", dir.Read("named\\src\\s\\c.txt"));
}

// Mode 0 looks for each file at the target it would be copied to: in its
// mapped subdirectory, with the new extension.
TEST(FileCopyTest, RefuseChecksEachFilesOwnTarget) {
  TempDir dir;
  dir.MakeDir("src");
  dir.MakeDir("src\\a");
  dir.Write("src\\a\\1.txt", "1");
  dir.MakeDir("src\\a\\sub");
  dir.Write("src\\a\\sub\\2.txt", "2");
  using Transfer = bool (*)(const std::string&, const std::string&, const std::string&,
                            const std::string&, int, bool);
  const struct {
    const char* name;
    Transfer transfer;
  } operations[] = {{"copy", &CopyFilesTree}, {"move", &MoveFilesTree}};
  // Copy has to run before move, since move takes the files out of src\a. Each operation writes to
  // its own directory, so the results of the first cannot count as existing targets for the
  // second.
  for (const auto& op : operations) {
    SCOPED_TRACE(op.name);
    const std::string out = std::string("out_") + op.name;
    dir.MakeDir(out);
    // A file deeper in the target that exists refuses the whole tree.
    dir.MakeDir(out + "\\sub");
    dir.Write(out + "\\sub\\2.txt", "old");
    std::string refused;
    try {
      op.transfer(dir / "src\\a\\", dir / out, "*.*", "", OverwriteRefuse, true);
    } catch (const KvoFileExcept& e) {
      EXPECT_EQ(704, e.GetCode());
      ASSERT_FALSE(e.GetArgs().empty());
      refused = e.GetArgs()[0];
    }
    // The exception names the target in its mapped subdirectory, not the source file or a path at
    // the top of the target.
    EXPECT_EQ(dir / (out + "\\sub\\2.txt"), refused);
    EXPECT_FALSE(dir.Exists(out + "\\1.txt"));
    EXPECT_EQ("old", dir.Read(out + "\\sub\\2.txt"));
    EXPECT_TRUE(dir.Exists("src\\a\\1.txt"));

    // An unrelated file of the same name at the target's top is no target.
    ASSERT_TRUE(DeleteFileA((dir / (out + "\\sub\\2.txt")).c_str()));
    dir.Write(out + "\\2.txt", "top");
    EXPECT_TRUE(op.transfer(dir / "src\\a\\", dir / out, "*.*", "", OverwriteRefuse, true));
    EXPECT_EQ("1", dir.Read(out + "\\1.txt"));
    EXPECT_EQ("2", dir.Read(out + "\\sub\\2.txt"));
    EXPECT_EQ("top", dir.Read(out + "\\2.txt"));
    if (op.transfer == &MoveFilesTree) {
      EXPECT_FALSE(dir.Exists("src\\a\\sub\\2.txt"));
    }
  }

  // Not recursive, with a new extension: the renamed file is the target.
  dir.MakeDir("flat");
  dir.Write("flat\\1.bak", "old");
  dir.Write("flat\\1.txt", "unrelated");
  // The copied tree serves as the source because the move has emptied src\a. 1.txt becomes 1.bak,
  // which exists, while flat\1.txt is no target and must not matter.
  EXPECT_EQ(704, FileCode([&] {
              CopyFilesTree(dir / "out_copy\\", dir / "flat", "*.txt", "bak", OverwriteRefuse,
                            false);
            }));
  EXPECT_EQ("old", dir.Read("flat\\1.bak"));
}

TEST(FileCopyTest, DirectoriesInto) {
  TempDir dir;
  MakeSourceTree(dir);
  dir.MakeDir("out");
  EXPECT_TRUE(CopyDirectoryInto(dir / "src", dir / "out", true, OverwriteRefuse));
  EXPECT_EQ("c", dir.Read("out\\src\\s\\c.txt"));
  // A source that is a file and not a directory is refused with 711.
  EXPECT_EQ(711, FileCode([&] {
              CopyDirectoryInto(dir / "src\\a.txt", dir / "out", true, OverwriteRefuse);
            }));

  dir.MakeDir("moved");
  // The answer true goes with the source directory itself being gone, not just its files.
  EXPECT_TRUE(MoveDirectoryInto(dir / "src", dir / "moved", true, OverwriteRefuse));
  EXPECT_EQ("a", dir.Read("moved\\src\\a.txt"));
  EXPECT_EQ("c", dir.Read("moved\\src\\s\\c.txt"));
  EXPECT_FALSE(dir.Exists("src"));
}

TEST(FileCopyTest, MovingADirectoryKeepsSkippedFiles) {
  TempDir dir;
  MakeSourceTree(dir);
  dir.MakeDir("out");
  dir.MakeDir("out\\src");
  dir.Write("out\\src\\a.txt", "old");
  // The skipped a.txt stays in src, so the source cannot be removed and the answer is false. The
  // files without a clash are still moved, as b.log shows.
  EXPECT_FALSE(MoveDirectoryInto(dir / "src", dir / "out", true, OverwriteSkip));
  EXPECT_EQ("a", dir.Read("src\\a.txt"));
  EXPECT_EQ("old", dir.Read("out\\src\\a.txt"));
  EXPECT_EQ("b", dir.Read("out\\src\\b.log"));
}

TEST(FileCopyTest, TargetsExist) {
  TempDir dir;
  MakeSourceTree(dir);
  FileInfoList entries;
  FindFileInfos(dir / "src", "*.*", entries, true);
  dir.MakeDir("t");
  std::string first = "unchanged";
  // The targets are looked for by name directly in t, so c.txt from src\s is expected at t\c.txt.
  // With no match the output text is left unchanged.
  EXPECT_FALSE(AnyTargetExists(entries, dir / "t", "", false, &first));
  EXPECT_EQ("unchanged", first);
  dir.Write("t\\c.txt", "");
  EXPECT_TRUE(AnyTargetExists(entries, dir / "t", "", false, &first));
  EXPECT_EQ(dir / "t\\c.txt", first);
  // The fourth argument changes the question from whether one target exists to whether all of them
  // do; c.txt alone is not enough. The output pointer may be null.
  EXPECT_FALSE(AnyTargetExists(entries, dir / "t", "", true, nullptr));
  dir.Write("t\\a.txt", "");
  dir.Write("t\\b.log", "");
  EXPECT_TRUE(AnyTargetExists(entries, dir / "t", "", true, nullptr));
  // With the new extension the names become a.zz, b.zz and c.zz, and none of these exists.
  EXPECT_FALSE(AnyTargetExists(entries, dir / "t", "zz", true, nullptr));
}

TEST(FileCopyTest, DeleteFilesIn) {
  TempDir dir;
  MakeSourceTree(dir);
  MakeReadOnly(dir / "src\\b.log");
  // The third argument allows read-only files to be deleted. Without it the call throws 708, as it
  // has no flag for a quiet failure.
  EXPECT_EQ(708, FileCode([&] { DeleteFilesIn(dir / "src", "*.log", false, false); }));
  EXPECT_TRUE(DeleteFilesIn(dir / "src", "*.log", true, false));
  EXPECT_FALSE(dir.Exists("src\\b.log"));
  // Nothing to delete counts as success, but a directory that does not exist is an error, as the
  // last line of this test shows.
  EXPECT_TRUE(DeleteFilesIn(dir / "src", "*.zip", false, false));
  EXPECT_TRUE(DeleteFilesIn(dir / "src", "*.*", false, false));
  EXPECT_TRUE(dir.Exists("src\\s\\c.txt"));
  // With the last argument true the subdirectories are removed too, not only the files in them.
  EXPECT_TRUE(DeleteFilesIn(dir / "src", "*.*", false, true));
  EXPECT_FALSE(dir.Exists("src\\s"));
  EXPECT_EQ(705, FileCode([&] { DeleteFilesIn(dir / "none", "*.*", false, false); }));
}

TEST(FileDirsTest, MakeAndRemoveTrees) {
  TempDir dir;
  // An empty path answers false even when the call is asked to throw.
  EXPECT_FALSE(MakeDirectoryTree("", true));
  // A directory that exists is a success for the tree function, whereas MakeDirectory treats it as
  // a failure.
  EXPECT_TRUE(MakeDirectoryTree(dir.Path(), true));
  EXPECT_TRUE(MakeDirectoryTree(dir / "a\\b\\c\\", true));
  EXPECT_TRUE(dir.Exists("a\\b\\c"));
  EXPECT_TRUE(MakeDirectory(dir / "one", true));
  EXPECT_FALSE(MakeDirectory(dir / "one", false));
  EXPECT_THROW(MakeDirectory(dir / "one", true), KvoExceptSys);

  dir.Write("file", "x");
  // A file stands where a directory is needed, so nothing below it can be created.
  EXPECT_FALSE(MakeDirectoryTree(dir / "file\\sub\\deeper", false));
  try {
    MakeDirectoryTree(dir / "file\\sub\\deeper", true);
    FAIL() << "created under a file";
  } catch (const KvoFileExcept& e) {
    EXPECT_EQ(709, e.GetCode());
    ASSERT_EQ(2u, e.GetArgs().size());
    // The path reported is the first directory that could not be made, file\sub, and not the full
    // path that was asked for.
    EXPECT_EQ(dir / "file\\sub", e.GetArgs()[0]);
    EXPECT_FALSE(e.GetArgs()[1].empty());
  }

  dir.Write("a\\b\\f.txt", "x");
  // The second argument allows the contents to be deleted as well. Without it, a directory that is
  // not empty is refused, with false or with exception 710.
  EXPECT_FALSE(RemoveDirectoryTree(dir / "a", false, false, false));
  EXPECT_EQ(710, FileCode([&] { RemoveDirectoryTree(dir / "a\\", false, false, true); }));
  EXPECT_TRUE(RemoveDirectoryTree(dir / "a\\", true, false, true));
  EXPECT_FALSE(dir.Exists("a"));
  // The checked form demands that the directory exists, and a has just been removed.
  EXPECT_EQ(705, FileCode([&] { RemoveDirectoryChecked(dir / "a", true, true, true); }));
  EXPECT_TRUE(RemoveDirectoryChecked(dir / "one\\", false, false, true));
}

TEST(FileDirsTest, CurrentAndTemporaryDirectories) {
  TempDir dir;
  const std::string before = GetCurrentDir(true);
  // SetCurrentDir answers the directory that was current before the call, which is what a caller
  // needs to go back.
  EXPECT_EQ(before, SetCurrentDir(dir.Path(), true));
  EXPECT_EQ(dir.Path(), AddTrailingBackslash(GetCurrentDir(true)));
  try {
    SetCurrentDir(dir / "none", true);
    FAIL() << "a missing directory became current";
  } catch (const KvoExceptSys& e) {
    EXPECT_NE(0, e.GetCode());
    EXPECT_TRUE(e.GetArgs().empty());
  }
  // A change that fails without throwing leaves the current directory as it was and still answers
  // its name.
  EXPECT_EQ(dir.Path(), AddTrailingBackslash(SetCurrentDir(dir / "none", false)));
  SetCurrentDir(before, true);
  const std::string temp = GetTempDir(true);
  EXPECT_EQ('\\', temp.back());
  // The temporary directories of these tests are made below the one Windows gives for temporary
  // files.
  EXPECT_EQ(0u, dir.Path().find(temp));
}

TEST(FileDirsTest, TemporaryFileNames) {
  TempDir dir;
  const std::string before = SetCurrentDir(dir.Path(), true);
  // With the third argument false the name is placed in the current directory, which is why the
  // test changes it first.
  const std::string plain = MakeTempFileName("kvq", "", false, true, true);
  EXPECT_EQ(0u, plain.find(dir / "kvq"));
  // Without an extension the file itself already exists when the name is handed out. With one,
  // only a name is returned and no file of that name is there yet.
  EXPECT_TRUE(FileExists(plain, false));
  const std::string named = MakeTempFileName("kvq", "dbd", false, true, true);
  EXPECT_EQ(".dbd", ExtensionOf(named));
  EXPECT_FALSE(FileExists(named, false));
  SetCurrentDir(before, true);
}

TEST(FileDirsTest, FileTimesInLocalTime) {
  // The third field is the day of the week, which SystemTimeToFileTime ignores. The milliseconds
  // are zero, so the parts down to the second describe the moment in full.
  SYSTEMTIME localParts = {2024, 7, 0, 15, 13, 45, 30, 0};
  FILETIME local, universal;
  ASSERT_TRUE(SystemTimeToFileTime(&localParts, &local));
  // The UTC time is derived from local parts with the machine's own time zone, so the expected
  // 13:45:30 holds wherever the test runs.
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &universal));
  const kvoDate::KvoDateTime time = FileTimeToDateTime(universal);
  short y, mo, d, h, mi, s;
  ASSERT_TRUE(time.GetParts(y, mo, d, h, mi, s, true));
  EXPECT_EQ(2024, y);
  EXPECT_EQ(7, mo);
  EXPECT_EQ(15, d);
  EXPECT_EQ(13, h);
  EXPECT_EQ(45, mi);
  EXPECT_EQ(30, s);
  const FILETIME back = DateTimeToFileTime(time);
  // Converting back must give the same UTC value in both 32-bit halves, so the two conversions
  // cancel out exactly.
  EXPECT_EQ(universal.dwHighDateTime, back.dwHighDateTime);
  EXPECT_EQ(universal.dwLowDateTime, back.dwLowDateTime);
}

}  // namespace
