/*
 * Saves and loads real files in a TempDir and checks both the bytes on disk and what the caller
 * gets back. The third argument of SaveFile and of LoadFile decides whether a failed file
 * operation throws KvoExceptSys or answers false; the last argument of SaveFile has missing
 * folders created. Failures are provoked with missing files, absent folders and locks held by a
 * second handle, and the checks then look for unchanged old content.
 */
#include "KvoUtilsFile.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "KvoBuf.h"
#include "KvoExceptSys.h"
#include "KvoFileExcept.h"
#include "TempDir.h"

namespace {

TEST(KvoUtilsFileTest, SaveAndLoadRoundTrip) {
  TempDir dir;
  const std::string path = dir / "data.bin";
  // The explicit length 6 keeps the NUL inside the string. NUL, CR LF and 0xFF would each show a
  // save or load that treats the bytes as text.
  const std::string bytes("a\0b\r\n\xFF", 6);
  EXPECT_TRUE(KvoUtils::SaveFile(KvoBuf(bytes.data(), 6), path, true, false, false));
  EXPECT_EQ(bytes, dir.Read("data.bin"));
  KvoBuf buffer("previous content", 16);
  EXPECT_TRUE(KvoUtils::LoadFile(path, buffer, true));
  EXPECT_EQ(bytes, std::string(buffer.GetData(), buffer.GetSize()));
  std::string text = "previous";
  EXPECT_TRUE(KvoUtils::LoadFile(path, text, true));
  EXPECT_EQ(bytes, text);

  // Saving again replaces the whole content.
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("xy"), path, true, false, false));
  EXPECT_EQ("xy", dir.Read("data.bin"));
  EXPECT_TRUE(KvoUtils::SaveFile(KvoBuf(), path, true, false, false));
  EXPECT_EQ("", dir.Read("data.bin"));
  // The buffer still holds the six bytes loaded before, so a size of 0 proves that loading an
  // empty file empties it.
  EXPECT_TRUE(KvoUtils::LoadFile(path, buffer, true));
  EXPECT_EQ(0u, buffer.GetSize());
}

TEST(KvoUtilsFileTest, TextIsSavedUpToItsFirstNul) {
  TempDir dir;
  // The string overload writes two of the five characters, while the KvoBuf overload in the round
  // trip writes its NUL and all that follows.
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("ab\0cd", 5), dir / "t.txt", true, false, false));
  EXPECT_EQ("ab", dir.Read("t.txt"));
}

TEST(KvoUtilsFileTest, MissingFile) {
  TempDir dir;
  KvoBuf buffer("keep", 4);
  EXPECT_FALSE(KvoUtils::LoadFile(dir / "none.bin", buffer, false));
  EXPECT_TRUE(buffer == KvoBuf("keep", 4));
  try {
    KvoUtils::LoadFile(dir / "none.bin", buffer, true);
    FAIL() << "loaded a missing file";
  } catch (const KvoExceptSys& e) {
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, e.GetCode());
  }
  // The full-path step throws whatever the flag says.
  try {
    KvoUtils::LoadFile("", buffer, false);
    FAIL() << "an empty path was taken";
  } catch (const KvoFileExcept& e) {
    EXPECT_EQ(705, e.GetCode());
  }
}

TEST(KvoUtilsFileTest, ReadOnlyTargetsAndMissingFolders) {
  TempDir dir;
  dir.Write("ro.txt", "old");
  SetFileAttributesA((dir / "ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  // With the fourth argument set, the save replaces the content and leaves the read-only attribute
  // cleared.
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("new"), dir / "ro.txt", true, true, false));
  EXPECT_EQ("new", dir.Read("ro.txt"));
  EXPECT_EQ(0u, GetFileAttributesA((dir / "ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY);

  const std::string nested = dir / "a\\b\\c.txt";
  // This must run first, while the folders are still absent; the next save creates both levels, a
  // and a\b.
  EXPECT_FALSE(KvoUtils::SaveFile(std::string("x"), nested, false, false, false));
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("x"), nested, true, false, true));
  EXPECT_EQ("x", dir.Read("a\\b\\c.txt"));
}

// A byte-range lock of another handle anywhere in the file refuses the save
// before the file is touched.
TEST(KvoUtilsFileTest, SaveRefusedByALockKeepsTheOldContent) {
  TempDir dir;
  dir.Write("locked.txt", "0123456789");
  const std::string path = dir / "locked.txt";
  // A reader that lets others write, as a save needs.
  const HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, other);
  // The file has 10 bytes and the new text 3. Only the first lock overlaps the bytes to be
  // written; the second covers the rest of the file, and the third lies wholly beyond its end.
  const struct {
    DWORD offset;
    DWORD length;
  } locks[] = {{0, 5}, {5, 5}, {20, 10}};
  for (const auto& lock : locks) {
    SCOPED_TRACE(lock.offset);
    ASSERT_TRUE(LockFile(other, lock.offset, 0, lock.length, 0));
    EXPECT_FALSE(KvoUtils::SaveFile(std::string("new"), path, false, false, false));
    EXPECT_EQ("0123456789", dir.Read("locked.txt"));
    try {
      KvoUtils::SaveFile(std::string("new"), path, true, false, false);
      ADD_FAILURE() << "saved over a lock";
    } catch (const KvoExceptSys& e) {
      EXPECT_EQ(ERROR_LOCK_VIOLATION, e.GetCode());
      ASSERT_EQ(1u, e.GetArgs().size());
      EXPECT_EQ(path, e.GetArgs()[0]);
    }
    EXPECT_EQ("0123456789", dir.Read("locked.txt"));
    // UnlockFile needs exactly the range that was locked; a range left behind would make the final
    // save fail.
    UnlockFile(other, lock.offset, 0, lock.length, 0);
  }
  // Without a lock, the save goes through beside the open handle.
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("new"), path, true, false, false));
  EXPECT_EQ("new", dir.Read("locked.txt"));
  CloseHandle(other);
}

// Saving right under a drive root: the folder step finds the root there.
TEST(KvoUtilsFileTest, SaveUnderADriveRoot) {
  char temp[MAX_PATH];
  ASSERT_NE(0u, GetTempPathA(sizeof(temp), temp));
  const std::string path = std::string(temp).substr(0, 3) + "kvosave" +
                           std::to_string(GetCurrentProcessId()) + ".txt";
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("x"), path, true, false, true));
  std::string text;
  EXPECT_TRUE(KvoUtils::LoadFile(path, text, true));
  EXPECT_EQ("x", text);
  DeleteFileA(path.c_str());
}

TEST(KvoUtilsFileTest, LoadReadsWhileOthersRead) {
  TempDir dir;
  dir.Write("shared.txt", "shared");
  // This handle shares reading only, so a load that asked for write access would be refused.
  const HANDLE reader = CreateFileA((dir / "shared.txt").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  std::string text;
  EXPECT_TRUE(KvoUtils::LoadFile(dir / "shared.txt", text, true));
  EXPECT_EQ("shared", text);
  CloseHandle(reader);
}

}  // namespace
