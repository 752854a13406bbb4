/*
 * Runs File against real files in a TempDir, in two ways. A table gives mode strings to Observe,
 * which tries each on an existing and a missing file and records what opened, what was emptied,
 * what the handle may do and what a second handle may still do. The plain tests check single
 * behaviours: failed opens, closed objects, far offsets, ranges locked by another handle,
 * directory creation and closing. The append test starts two KvoAppendPeer processes, releases
 * them together through named kernel objects, and reconciles the answers they wrote with the bytes
 * in the shared file.
 */
#include "File.h"

#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KvoExceptSys.h"
#include "KvoFileExcept.h"
#include "TempDir.h"

namespace {

// What a handle allows, observed from outside.
struct Observed {
  // The mode table fills these flags by position, so their order is part of the test data: a flag
  // inserted in the middle would shift the expectations behind it.
  bool opensMissing;
  bool opensExisting;
  // Also false when the existing file did not open, so it means "kept" only together with
  // opensExisting.
  bool emptiesExisting;
  bool canRead;
  bool canWrite;
  bool othersRead;
  bool othersWrite;
};

// Windows checks sharing both ways: the first handle must share the access asked for here, and
// this open must share the access the first one holds. Sharing read and write here takes the
// second condition out, so the answer depends on the share mode of the File under test.
bool OtherOpenWorks(const std::string& path, DWORD access) {
  const HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// Access and sharing of one open handle.
void ObserveAccess(File& file, const std::string& path, Observed& o) {
  char byte = 0;
  unsigned long count = 0;
  // ReadAt answers 0 at end of file too, so a file just emptied by "W+" still counts as readable
  // although no byte arrives.
  o.canRead = file.ReadAt(&byte, 1, 0, &count, false) == 0;
  // WriteAt takes the offset before the length, ReadAt the length before the offset. Offset 5 is
  // past the end of "abc", so a successful write changes the file's size.
  o.canWrite = file.WriteAt("z", 5, 1, &count, false) == 0;
  o.othersRead = OtherOpenWorks(path, GENERIC_READ);
  o.othersWrite = OtherOpenWorks(path, GENERIC_WRITE);
}

// Creation rule on a missing and an existing file; access and sharing on
// the existing file, or on the new one when only that opened.
Observed Observe(const char* mode) {
  TempDir dir;
  // Zeroing matters: a mode that opens neither file leaves the flags false, as the rows "s" and ""
  // expect.
  Observed o = {};
  dir.Write("existing.bin", "abc");
  // The last argument turns exceptions off, so a refused open shows up in IsValid. The one before
  // it leaves missing directories alone.
  File file((dir / "existing.bin").c_str(), mode, false, false);
  o.opensExisting = file.IsValid();
  if (o.opensExisting) {
    // Must come before ObserveAccess, whose write would make an emptied file non-empty again.
    o.emptiesExisting = file.GetSize(false) == 0;
    ObserveAccess(file, dir / "existing.bin", o);
  }
  File missing((dir / "missing.bin").c_str(), mode, false, false);
  o.opensMissing = missing.IsValid();
  // "rw" takes this path: it refuses the existing file, so its access can be seen only on the one
  // it creates.
  if (o.opensMissing && !o.opensExisting) ObserveAccess(missing, dir / "missing.bin", o);
  return o;
}

struct ModeCase {
  const char* mode;
  Observed expected;
};

class FileModeTest : public ::testing::TestWithParam<ModeCase> {};

// EXPECT rather than ASSERT lets one run report every flag that differs for a mode.
TEST_P(FileModeTest, CreationAccessAndSharing) {
  const ModeCase& c = GetParam();
  const Observed o = Observe(c.mode);
  EXPECT_EQ(c.expected.opensMissing, o.opensMissing);
  EXPECT_EQ(c.expected.opensExisting, o.opensExisting);
  EXPECT_EQ(c.expected.emptiesExisting, o.emptiesExisting);
  EXPECT_EQ(c.expected.canRead, o.canRead);
  EXPECT_EQ(c.expected.canWrite, o.canWrite);
  EXPECT_EQ(c.expected.othersRead, o.othersRead);
  EXPECT_EQ(c.expected.othersWrite, o.othersWrite);
}

// opensMissing, opensExisting, empties, read, write, others read, others write
INSTANTIATE_TEST_SUITE_P(
    Modes, FileModeTest,
    ::testing::Values(
        ModeCase{"rs", {false, true, false, true, false, true, false}},
        ModeCase{"Ws", {true, true, true, false, true, true, false}},
        ModeCase{"W+", {true, true, true, true, true, false, false}},
        ModeCase{"r+s+", {false, true, false, true, true, true, true}},
        // 'w' after 'r': write only, create new (an existing file is refused).
        ModeCase{"rw", {true, false, false, false, true, false, false}},
        // 'R' after 'w': read and write, open or create.
        ModeCase{"wR", {true, true, false, true, true, false, false}},
        // 'r' after 'W' changes nothing.
        ModeCase{"Wr", {true, true, true, false, true, false, false}},
        // 'R' after 'W' is skipped as well.
        ModeCase{"W+R", {true, true, true, true, true, false, false}},
        // No creation rule: never opens.
        ModeCase{"s", {false, false, false, false, false, false, false}},
        ModeCase{"", {false, false, false, false, false, false, false}}));

TEST(FileTest, ModeCharacters) {
  TempDir dir;
  const std::string path = dir / "data.bin";
  {
    File created(path.c_str(), 'w', false);
    ASSERT_TRUE(created.IsValid());
    // AppendLocked answers the offset where the data went, so 0 here means the start of an empty
    // file; failure is -1.
    EXPECT_EQ(0, created.AppendLocked("hello", 5));
  }
  // 'w' on an existing file keeps its contents.
  File again(path.c_str(), 'w', false);
  ASSERT_TRUE(again.IsValid());
  EXPECT_EQ(5u, again.GetSize(false));
  EXPECT_TRUE(again.Close(false));
  // Any other character opens an existing file for reading only.
  File reading(path.c_str(), 'r', false);
  ASSERT_TRUE(reading.IsValid());
  // Starting at 7 shows that a failed write sets the count to 0 instead of leaving it untouched.
  unsigned long count = 7;
  EXPECT_NE(0u, reading.WriteAt("x", 0, 1, &count, false));
  EXPECT_EQ(0u, count);
  File missing((dir / "none.bin").c_str(), 'r', false);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(0, missing.IsOpen());
}

TEST(FileTest, FailedOpenNameDependsOnTheForm) {
  TempDir dir;
  const std::string missing = dir / "none.bin";
  File byChar;
  EXPECT_FALSE(byChar.Open(missing.c_str(), 'r', false));
  // The character form keeps the name of a file it could not open; the string form below leaves
  // the name empty.
  EXPECT_EQ(missing, byChar.GetName());
  File byString;
  EXPECT_FALSE(byString.Open(missing.c_str(), "rs", false, false));
  EXPECT_EQ("", byString.GetName());
  dir.Write("x.bin", "1");
  // A failed Open leaves the object usable for another try.
  EXPECT_TRUE(byString.Open((dir / "x.bin").c_str(), "rs", false, false));
  EXPECT_EQ(dir / "x.bin", byString.GetName());
  EXPECT_EQ(1, byString.IsOpen());
}

TEST(FileTest, FailuresThrowTheWindowsErrorWithTheName) {
  TempDir dir;
  const std::string missing = dir / "none.bin";
  // Caught by hand because the code, arguments and location of the exception are examined, which
  // EXPECT_THROW does not offer.
  try {
    File file(missing.c_str(), "r", false, true);
    FAIL() << "opened a missing file";
  } catch (const KvoExceptSys& e) {
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, e.GetCode());
    ASSERT_EQ(1u, e.GetArgs().size());
    EXPECT_EQ(missing, e.GetArgs()[0]);
    EXPECT_EQ("GenModules/KvoUtils/File", e.GetLocation().GetFile());
  }
  // In the character form the third argument switches exceptions on; in the string form it is the
  // fourth.
  EXPECT_THROW(File(missing.c_str(), 'r', true), KvoExceptSys);
}

TEST(FileTest, OverlongNamesAreRefused) {
  // 3 + 300 = 303 characters, more than the 260 of MAX_PATH.
  const std::string name = "C:\\" + std::string(300, 'a');
  File file;
  EXPECT_FALSE(file.Open(name.c_str(), 'w', false));
  // Even the character form keeps no name here, unlike after a failed open of a missing file.
  EXPECT_EQ("", file.GetName());
  try {
    file.Open(name.c_str(), "W", false, true);
    FAIL() << "opened an overlong name";
  } catch (const KvoExceptSys& e) {
    EXPECT_EQ(ERROR_FILENAME_EXCED_RANGE, e.GetCode());
  }
}

TEST(FileTest, ClosedFileAnswers) {
  File file;
  // Although true asks for exceptions, an object that was never opened gives plain answers. A size
  // of 0 therefore does not tell a closed file from an empty one.
  EXPECT_EQ(0u, file.GetSize(true));
  EXPECT_EQ(-1, file.Rewind(true));
  EXPECT_TRUE(file.Close(true));
  EXPECT_EQ(-1, file.AppendLocked("a", 1));
  char byte = 0;
  EXPECT_EQ(0u, file.ReadLocked(&byte, 1, 0));
  EXPECT_FALSE(file.Recreate());
}

TEST(FileTest, LockedAppendWriteAndRead) {
  TempDir dir;
  dir.Write("f.bin", "0123456789");
  File file((dir / "f.bin").c_str(), "r+", false, true);
  // The answer is the size before the append: the ten digits occupy offsets 0 to 9, so "abc"
  // starts at 10.
  EXPECT_EQ(10, file.AppendLocked("abc", 3));
  EXPECT_EQ(13u, file.GetSize(true));
  unsigned long count = 0;
  // Replaces the digits 2 and 3 in place, so the size stays 13 until the "!" below makes it 14.
  EXPECT_EQ(0u, file.WriteAt("XY", 2, 2, &count, true));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(0u, file.Append("!", 1, &count, true));
  char buffer[32] = {};
  // ReadLocked returns the number of bytes read, not an error code: 32 are asked for and the file
  // has 14.
  EXPECT_EQ(14u, file.ReadLocked(buffer, sizeof(buffer), 0));
  EXPECT_EQ("01XY456789abc!", std::string(buffer, 14));
  EXPECT_EQ(0u, file.ReadAt(buffer, 3, 10, &count, true));
  EXPECT_EQ(3u, count);
  EXPECT_EQ("abc", std::string(buffer, 3));
  EXPECT_EQ(0, file.Rewind(true));
  EXPECT_TRUE(file.Close(true));
  EXPECT_EQ("01XY456789abc!", dir.Read("f.bin"));
  // Close forgets the name as well as the handle.
  EXPECT_EQ("", file.GetName());
}

// Offsets are unsigned 32-bit: one of 2 GB or more is a position past the
// end of a small file, where a read moves nothing and fails nothing.
TEST(FileTest, OffsetsFromTwoGigabytesOnAreValidPositions) {
  TempDir dir;
  dir.Write("f.bin", "0123456789");
  File file((dir / "f.bin").c_str(), "r+", false, true);
  char buffer[4] = {};
  // As signed 32-bit numbers these would be negative, the second one -16. They catch an offset
  // that is sign-extended on its way to Windows.
  for (const unsigned long offset : {0x80000000ul, 0xFFFFFFF0ul}) {
    unsigned long count = 5;
    EXPECT_EQ(0u, file.ReadAt(buffer, 4, offset, &count, true)) << offset;
    EXPECT_EQ(0u, count) << offset;
    EXPECT_EQ(0u, file.ReadLocked(buffer, 4, offset)) << offset;
  }
}

TEST(FileTest, EmptyFileOperations) {
  TempDir dir;
  File file((dir / "e.bin").c_str(), "W+", false, true);
  EXPECT_EQ(0, file.Rewind(true));
  char byte = 0;
  unsigned long count = 5;
  EXPECT_EQ(0u, file.ReadAt(&byte, 0, 0, &count, true));
  EXPECT_EQ(0u, count);
  // Appending nothing succeeds and answers the current end, here 0.
  EXPECT_EQ(0, file.AppendLocked("", 0));
  EXPECT_EQ(0u, file.GetSize(true));
}

TEST(FileTest, RangeLockedByAnotherHandleRefusesLockedAccess) {
  TempDir dir;
  dir.Write("shared.bin", "0123456789");
  const std::string path = dir / "shared.bin";
  // The handle opened next asks for reading and writing, so this test relies on the character form
  // sharing both.
  File mine(path.c_str(), 'w', true);
  const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  // Locks bytes 4 and 5. The lock belongs to this handle, so `mine` is refused although it is in
  // the same process.
  ASSERT_TRUE(LockFile(other, 4, 0, 2, 0));
  char buffer[10] = {};
  unsigned long count = 9;
  // Bytes 3 to 5 overlap the lock. ReadLocked answers 0, the same as at end of file; only ReadAt
  // below names the error.
  EXPECT_EQ(0u, mine.ReadLocked(buffer, 3, 3));
  EXPECT_EQ(static_cast<unsigned long>(ERROR_LOCK_VIOLATION),
            mine.ReadAt(buffer, 3, 3, &count, false));
  EXPECT_EQ(0u, count);
  EXPECT_THROW(mine.WriteAt("ab", 5, 2, nullptr, true), KvoExceptSys);
  // Rewind fails too while another handle holds a lock inside the file.
  EXPECT_EQ(-1, mine.Rewind(false));
  // Bytes beside the locked range stay reachable.
  EXPECT_EQ(4u, mine.ReadLocked(buffer, 4, 0));
  EXPECT_EQ(0u, mine.ReadAt(buffer, 4, 6, &count, false));
  // UnlockFile needs exactly the range that was locked.
  UnlockFile(other, 4, 0, 2, 0);
  // A lock at the end refuses the append there.
  ASSERT_TRUE(LockFile(other, 10, 0, 5, 0));
  // Windows allows locks past the end of a file. The append would need bytes 10 to 12, inside the
  // locked 10 to 14.
  EXPECT_EQ(-1, mine.AppendLocked("abc", 3));
  UnlockFile(other, 10, 0, 5, 0);
  CloseHandle(other);
  // The size is still 10, so none of the refused writes extended the file.
  EXPECT_EQ(10u, mine.GetSize(false));
}

// KvoAppendPeer beside this test program, started on `file`; its answers
// go to `results`.
HANDLE StartAppendPeer(const std::string& file, const char* how, char tag, unsigned count,
                       const std::string& ready, const std::string& go,
                       const std::string& results) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, sizeof(self));
  std::string peer(self, length);
  // Keeps the directory with its last backslash and puts the peer's file name behind it.
  peer = peer.substr(0, peer.rfind('\\') + 1) + "KvoAppendPeer.exe";
  // The paths are quoted because they may contain spaces; the other arguments must stay free of
  // them.
  std::string command = "\"" + peer + "\" \"" + file + "\" " + how + " " + tag + " " +
                        std::to_string(count) + " " + ready + " " + go + " \"" + results + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // The command line parameter is a non-const pointer, hence &command[0] instead of c_str().
  if (!CreateProcessA(peer.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    // FAIL cannot be used in a function that returns a value, so the failure is recorded and null
    // tells the caller.
    ADD_FAILURE() << "CreateProcessA " << command << ": " << GetLastError();
    return nullptr;
  }
  CloseHandle(pi.hThread);
  // The caller owns this handle and must close it.
  return pi.hProcess;
}

// Two processes append 16-byte records to one file at the same time. Every
// record answered as written is in the file exactly once, nothing else is,
// and an offset answered by AppendLocked holds that very record.
TEST(FileTest, AppendsFromTwoProcessesLoseNothing) {
  const unsigned kCount = 1000;
  for (const char* how : {"locked", "plain"}) {
    SCOPED_TRACE(how);
    TempDir dir;
    dir.Write("shared.bin", "");
    // The process id and the mode keep the kernel object names apart from those of another run or
    // of the other loop pass.
    const std::string suffix = std::to_string(GetCurrentProcessId()) + "_" + how;
    const std::string readyName = "kvo_append_ready_" + suffix;
    const std::string goName = "kvo_append_go_" + suffix;
    // Starts at 0 and holds at most 2, one count for each peer.
    const HANDLE ready = CreateSemaphoreA(nullptr, 0, 2, readyName.c_str());
    // Manual reset: a single SetEvent lets both peers through, even one that starts waiting later.
    const HANDLE go = CreateEventA(nullptr, TRUE, FALSE, goName.c_str());
    ASSERT_NE(nullptr, ready);
    ASSERT_NE(nullptr, go);
    const char tags[] = {'A', 'B'};
    HANDLE peers[2];
    for (int i = 0; i < 2; ++i) {
      peers[i] = StartAppendPeer(dir / "shared.bin", how, tags[i], kCount, readyName, goName,
                                 dir / std::string(1, tags[i]));
      ASSERT_NE(nullptr, peers[i]);
    }
    // Both peers must have reported before `go` is set, or one might finish before the other
    // starts and nothing would overlap.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 60000));
    SetEvent(go);
    for (HANDLE peer : peers) {
      ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(peer, 120000));
      // A preset of 99 keeps a failed GetExitCodeProcess from looking like success.
      DWORD code = 99;
      GetExitCodeProcess(peer, &code);
      EXPECT_EQ(0u, code);
      CloseHandle(peer);
    }
    CloseHandle(ready);
    CloseHandle(go);

    const std::string content = dir.Read("shared.bin");
    std::map<std::string, int> inFile;
    // A tail shorter than 16 bytes is skipped here and shows up in the size comparison below.
    for (std::size_t at = 0; at + 16 <= content.size(); at += 16) ++inFile[content.substr(at, 16)];
    std::map<std::string, int> answered;
    int wrongOffsets = 0;
    for (const char tag : tags) {
      std::istringstream lines(dir.Read(std::string(1, tag)));
      long answer = 0;
      // The n-th number in the results answers record n, so `i` must advance for refused records
      // too; `continue` still runs the increment.
      for (unsigned i = 0; lines >> answer; ++i) {
        char record[17];
        // 1 tag + 8 digits + 6 dashes + newline = 16 characters, and the terminator makes 17. Tag
        // A and 7 give "A00000007------". This must match what the peer writes.
        std::snprintf(record, sizeof(record), "%c%08u------\n", tag, i);
        const bool locked = how[0] == 'l';
        // The modes answer differently: "locked" gives an offset or -1, so 0 is a success there,
        // while "plain" gives 0 for success and anything else for an error.
        if (locked ? answer == -1 : answer != 0) continue;
        ++answered[record];
        if (locked && content.compare(static_cast<std::size_t>(answer), 16, record) != 0) {
          ++wrongOffsets;
        }
      }
    }
    // Without this, two peers whose appends all failed would pass the comparisons below with 0 on
    // both sides.
    EXPECT_FALSE(answered.empty());
    EXPECT_EQ(16 * answered.size(), content.size());
    EXPECT_EQ(0, wrongOffsets);
    int lost = 0;
    for (const auto& record : answered) {
      // Indexing adds a missing record with count 0, so after the loop inFile contains all
      // answered records. Equal sizes below then mean it holds no others.
      if (inFile[record.first] != 1) ++lost;
    }
    EXPECT_EQ(0, lost);
    EXPECT_EQ(answered.size(), inFile.size());
  }
}

TEST(FileTest, RecreateEmptiesTheFileOfTheName) {
  TempDir dir;
  dir.Write("r.bin", "old contents");
  File file((dir / "r.bin").c_str(), 'w', true);
  // Opening with 'w' kept the old contents; Recreate drops them and leaves the object open, so the
  // append below lands at offset 0.
  EXPECT_TRUE(file.Recreate());
  EXPECT_EQ(0u, file.GetSize(true));
  EXPECT_EQ(0, file.AppendLocked("new", 3));
  EXPECT_TRUE(file.Close(true));
  EXPECT_EQ("new", dir.Read("r.bin"));
}

TEST(FileTest, CreatesMissingDirectoriesOnlyForWriting) {
  TempDir dir;
  const std::string nested = dir / "a\\b\\c.bin";
  File reading(nested.c_str(), "R", true, false);
  EXPECT_FALSE(reading.IsValid());
  // The open was asked to create directories, yet a read mode must not leave any behind.
  EXPECT_FALSE(dir.Exists("a"));
  File writing(nested.c_str(), "W", true, true);
  EXPECT_TRUE(writing.IsValid());
  EXPECT_TRUE(writing.Close(true));
  EXPECT_TRUE(dir.Exists("a\\b\\c.bin"));

  // A directory that cannot be created fails the open: the file that was
  // open before is closed and its name is gone too.
  dir.Write("plain", "x");
  // Gives the object an open file and a name, so that the checks after the failure show both being
  // dropped.
  EXPECT_TRUE(writing.Open(nested.c_str(), "r", false, true));
  // "plain" is a file, so no directory can be made below it. This failure is a KvoFileExcept, not
  // the KvoExceptSys of a failed open.
  EXPECT_THROW(writing.Open((dir / "plain\\d\\e.bin").c_str(), "W", true, true), KvoFileExcept);
  EXPECT_FALSE(writing.IsValid());
  EXPECT_EQ("", writing.GetName());
}

TEST(FileTest, DestructorClosesTheHandle) {
  TempDir dir;
  {
    File file((dir / "d.bin").c_str(), "W", false, true);
    ASSERT_TRUE(file.IsValid());
  }
  // No handle is left that refuses an exclusive open.
  const HANDLE h = CreateFileA((dir / "d.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  // An open with share mode 0 fails while another handle has the file open for reading or writing,
  // so success shows the destructor let go.
  EXPECT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
}

}  // namespace
