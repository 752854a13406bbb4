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
  EXPECT_TRUE(KvoUtils::LoadFile(path, buffer, true));
  EXPECT_EQ(0u, buffer.GetSize());
}

TEST(KvoUtilsFileTest, TextIsSavedUpToItsFirstNul) {
  TempDir dir;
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
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("new"), dir / "ro.txt", true, true, false));
  EXPECT_EQ("new", dir.Read("ro.txt"));
  EXPECT_EQ(0u, GetFileAttributesA((dir / "ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY);

  const std::string nested = dir / "a\\b\\c.txt";
  EXPECT_FALSE(KvoUtils::SaveFile(std::string("x"), nested, false, false, false));
  EXPECT_TRUE(KvoUtils::SaveFile(std::string("x"), nested, true, false, true));
  EXPECT_EQ("x", dir.Read("a\\b\\c.txt"));
}

TEST(KvoUtilsFileTest, LoadReadsWhileOthersRead) {
  TempDir dir;
  dir.Write("shared.txt", "shared");
  const HANDLE reader = CreateFileA((dir / "shared.txt").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, reader);
  std::string text;
  EXPECT_TRUE(KvoUtils::LoadFile(dir / "shared.txt", text, true));
  EXPECT_EQ("shared", text);
  CloseHandle(reader);
}

}  // namespace
