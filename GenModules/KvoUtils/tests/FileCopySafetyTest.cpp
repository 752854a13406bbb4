// Copies and moves never lose a file: not onto the file itself, not when
// they fail, and not when two files of one call meet at one target.

#include <windows.h>

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "FileCopy.h"
#include "KvoExceptSys.h"
#include "KvoFileExcept.h"
#include "TempDir.h"

namespace {

// A handle that holds a file open without any sharing while it lives.
class HeldOpen {
 public:
  // Share mode 0 makes a later open for reading, writing or deleting fail with a sharing violation
  // while the handle lives. OPEN_EXISTING creates nothing, so a missing file gives
  // INVALID_HANDLE_VALUE and IsValid answers false.
  explicit HeldOpen(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, not as null, so that is the value to
    // keep away from CloseHandle.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// d\self.txt, d\s\self.txt and d\s\x\self.txt, each "precious".
void MakeSelfTree(const TempDir& d) {
  d.Write("self.txt", "precious");
  d.MakeDir("s");
  d.Write("s\\self.txt", "precious");
  d.MakeDir("s\\x");
  d.Write("s\\x\\self.txt", "precious");
}

// Each case names one call whose source and target are the same file, with the answer it must
// give. A replacement that deletes the target first would destroy the source here, which is why
// the contents are read back and not just the answer compared.
TEST(FileCopySafetyTest, OntoItselfKeepsTheFile) {
  struct Case {
    const char* name;
    std::function<bool(const TempDir&)> call;
    bool answer;
  };
  const Case cases[] = {
      {"CopyFileIntoDir", [](const TempDir& d) {
         return CopyFileIntoDir(d / "self.txt", d.Path(), "", OverwriteReplace, false);
       }, true},
      {"CopyFileIntoDir dot", [](const TempDir& d) {
         // The target directory is spelled with ".\", so the two path texts differ although they
         // name one file. Comparing the texts as given would miss it.
         return CopyFileIntoDir(d / "self.txt", d / ".\\", "", OverwriteReplaceReadOnly, false);
       }, true},
      {"CopyFileAsName", [](const TempDir& d) {
         return CopyFileAsName(d / "self.txt", d.Path(), "self.txt", OverwriteReplace, true);
       }, true},
      {"CopyFileAsName other case", [](const TempDir& d) {
         // SELF.TXT and self.txt differ as texts but name one file under the usual
         // case-insensitive lookup of Windows.
         return CopyFileAsName(d / "self.txt", d.Path(), "SELF.TXT", OverwriteReplace, true);
       }, true},
      {"CopyFileIntoDirChecked", [](const TempDir& d) {
         return CopyFileIntoDirChecked(d / "self.txt", d.Path(), "", OverwriteReplace, false);
       }, true},
      {"MoveFileIntoDir", [](const TempDir& d) {
         return MoveFileIntoDir(d / "self.txt", d.Path(), "", OverwriteReplace, false);
       }, true},
      {"MoveFileTo", [](const TempDir& d) {
         return MoveFileTo(d / "self.txt", d / "self.txt", OverwriteReplace, true);
       }, true},
      {"MoveFileTo dot", [](const TempDir& d) {
         return MoveFileTo(d / "self.txt", d / ".\\self.txt", OverwriteReplace, false);
       }, true},
      {"MoveFileChecked", [](const TempDir& d) {
         return MoveFileChecked(d / "self.txt", d / "self.txt", OverwriteReplaceReadOnly, false);
       }, true},
      // Modes that keep an existing target answer false, as for any other.
      {"MoveFileTo skip", [](const TempDir& d) {
         return MoveFileTo(d / "self.txt", d / "self.txt", OverwriteSkip, false);
       }, false},
      {"CopyFilesTree", [](const TempDir& d) {
         // This call is recursive, so s\self.txt and s\x\self.txt both map onto themselves.
         return CopyFilesTree(d / "s\\", d / "s\\", "*.*", "", OverwriteReplace, true);
       }, true},
      {"MoveFilesTree", [](const TempDir& d) {
         // The source has no final backslash, but the call is not recursive, and the file is still
         // expected at s\self.txt rather than in a subdirectory s\s.
         return MoveFilesTree(d / "s", d / "s\\", "*.*", "", OverwriteReplace, false);
       }, true},
      {"CopyDirectoryInto", [](const TempDir& d) {
         // A directory lands in the target under its own name, so s\x copied into s is s\x again.
         return CopyDirectoryInto(d / "s\\x", d / "s", true, OverwriteReplace);
       }, true},
      // The files stay in the source, so the source directory stays too.
      {"MoveDirectoryInto", [](const TempDir& d) {
         return MoveDirectoryInto(d / "s\\x", d / "s", true, OverwriteReplaceReadOnly);
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case keeps a file lost by one call from showing up as a failure of the
    // next.
    TempDir d;
    MakeSelfTree(d);
    EXPECT_EQ(c.answer, c.call(d));
    // All three files are read after each call, so damage to a file the call was not meant to
    // touch is found too.
    for (const char* name : {"self.txt", "s\\self.txt", "s\\x\\self.txt"}) {
      EXPECT_EQ("precious", d.Read(name)) << name;
    }
  }
}

// src\a.txt is "new", out\a.txt "old target"; each call fails on its
// source and must leave the target as it was.
TEST(FileCopySafetyTest, FailedCopyOrMoveKeepsTheTarget) {
  // Missing leaves the source file out. Held creates it but keeps it open without sharing, so it
  // can be seen in the directory yet not be read or moved.
  enum Source { Missing, Held };
  struct Case {
    const char* name;
    Source source;
    std::function<bool(const TempDir&)> call;
  };
  const Case cases[] = {
      {"CopyFileIntoDir", Missing, [](const TempDir& d) {
         return CopyFileIntoDir(d / "src\\a.txt", d / "out", "", OverwriteReplace, false);
       }},
      {"MoveFileIntoDir", Missing, [](const TempDir& d) {
         return MoveFileIntoDir(d / "src\\a.txt", d / "out", "", OverwriteReplace, false);
       }},
      {"MoveFileTo", Missing, [](const TempDir& d) {
         return MoveFileTo(d / "src\\a.txt", d / "out\\a.txt", OverwriteReplace, false);
       }},
      {"CopyFileAsName", Missing, [](const TempDir& d) {
         // The names differ on purpose: nosuch.txt is the missing source, while the target name
         // a.txt leads to the file that must survive.
         return CopyFileAsName(d / "src\\nosuch.txt", d / "out", "a.txt", OverwriteReplace, false);
       }},
      {"CopyFileIntoDir held", Held, [](const TempDir& d) {
         return CopyFileIntoDir(d / "src\\a.txt", d / "out", "", OverwriteReplaceReadOnly, false);
       }},
      {"MoveFileIntoDir held", Held, [](const TempDir& d) {
         return MoveFileIntoDir(d / "src\\a.txt", d / "out", "", OverwriteReplace, false);
       }},
      {"CopyFilesTree held", Held, [](const TempDir& d) {
         return CopyFilesTree(d / "src\\", d / "out", "*.txt", "", OverwriteReplace, false);
       }},
      {"MoveFilesTree held", Held, [](const TempDir& d) {
         return MoveFilesTree(d / "src\\", d / "out", "*.txt", "", OverwriteReplace, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    d.MakeDir("src");
    d.MakeDir("out");
    d.Write("out\\a.txt", "old target");
    if (c.source == Held) d.Write("src\\a.txt", "new");
    {
      // For a Missing case this open fails as well, so the next check proves that the setup is the
      // intended one. The block ends before the contents are read, because the held source could
      // not be opened for reading until the handle is closed.
      const HeldOpen held(d / "src\\a.txt");
      EXPECT_EQ(c.source == Held, held.IsValid());
      // Each call passes false as its last argument or meets a plain source failure, and the
      // outcome must be an answer of false, not an exception.
      EXPECT_FALSE(c.call(d));
    }
    EXPECT_EQ("old target", d.Read("out\\a.txt"));
    if (c.source == Held) {
      EXPECT_EQ("new", d.Read("src\\a.txt"));
    }
  }

  // Asked to throw, the failure is the Windows error with both paths.
  TempDir d;
  d.Write("p.txt", "old target");
  try {
    MoveFileTo(d / "nosuch.txt", d / "p.txt", OverwriteReplace, true);
    FAIL() << "moved a missing file";
  } catch (const KvoExceptSys& e) {
    // The directory exists and only the file is absent, hence ERROR_FILE_NOT_FOUND; a missing
    // directory would give ERROR_PATH_NOT_FOUND. The arguments are the source first, then the
    // target.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, e.GetCode());
    ASSERT_EQ(2u, e.GetArgs().size());
    EXPECT_EQ(d / "nosuch.txt", e.GetArgs()[0]);
    EXPECT_EQ(d / "p.txt", e.GetArgs()[1]);
  }
  EXPECT_EQ("old target", d.Read("p.txt"));
}

// A target that cannot be deleted is refused as before, and a refused
// replacement restores the read-only flag it cleared.
TEST(FileCopySafetyTest, UndeletableTargetsAreRefused) {
  TempDir d;
  d.Write("a.txt", "new");
  d.MakeDir("out");
  d.Write("out\\a.txt", "old");
  {
    // The hold is on the target this time, so the source is readable and it is the removal of the
    // old file that fails.
    HeldOpen held(d / "out\\a.txt");
    ASSERT_TRUE(held.IsValid());
    EXPECT_FALSE(MoveFileTo(d / "a.txt", d / "out\\a.txt", OverwriteReplace, false));
    try {
      // The same obstacle is reported in two ways: MoveFileTo answers false above, while this call
      // throws 708 with the target's path although its last argument is false.
      CopyFileIntoDir(d / "a.txt", d / "out", "", OverwriteReplace, false);
      FAIL() << "replaced a file held open";
    } catch (const KvoFileExcept& e) {
      EXPECT_EQ(708, e.GetCode());
      ASSERT_EQ(1u, e.GetArgs().size());
      EXPECT_EQ(d / "out\\a.txt", e.GetArgs()[0]);
    }
    // The tree call answers true here even though its only target stays "old", as the read after
    // the block confirms.
    EXPECT_TRUE(CopyFilesTree(d.Path(), d / "out", "a.txt", "", OverwriteReplace, false));
    // Changing attributes is not stopped by the other handle's share mode. The next call then has
    // to clear the flag, fails to delete the held file, and must set the flag again, which the
    // attribute check below tests.
    SetFileAttributesA((d / "out\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(MoveFileTo(d / "a.txt", d / "out\\a.txt", OverwriteReplaceReadOnly, false));
  }
  EXPECT_EQ("old", d.Read("out\\a.txt"));
  EXPECT_EQ("new", d.Read("a.txt"));
  EXPECT_NE(0u, GetFileAttributesA((d / "out\\a.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  // Once free, mode 3 replaces it.
  EXPECT_TRUE(MoveFileTo(d / "a.txt", d / "out\\a.txt", OverwriteReplaceReadOnly, false));
  EXPECT_EQ("new", d.Read("out\\a.txt"));
  EXPECT_FALSE(d.Exists("a.txt"));
}

using Transfer = bool (*)(const std::string&, const std::string&, const std::string&,
                          const std::string&, int, bool);

// s\x.txt "TXT" and s\x.dat "DAT" both map to x.bak.
TEST(FileCopySafetyTest, TwoSourcesOntoOneTarget) {
  // Both functions share one signature, so a single body runs the scenario for copying and moving.
  // The move field only decides whether the source of the placed file should still exist
  // afterwards.
  const struct {
    const char* name;
    Transfer transfer;
    bool move;
  } operations[] = {{"copy", &CopyFilesTree, false}, {"move", &MoveFilesTree, true}};
  for (const auto& op : operations) {
    // Mode 0 counts the second mapping as an existing target.
    {
      SCOPED_TRACE(op.name);
      TempDir d;
      d.MakeDir("s");
      d.MakeDir("t");
      d.Write("s\\x.txt", "TXT");
      d.Write("s\\x.dat", "DAT");
      // It stays empty when nothing is thrown, so the comparison with t\x.bak below also fails if
      // the call did not refuse.
      std::string refused;
      try {
        op.transfer(d / "s\\", d / "t\\", "x.*", "bak", OverwriteRefuse, false);
      } catch (const KvoFileExcept& e) {
        EXPECT_EQ(704, e.GetCode());
        ASSERT_FALSE(e.GetArgs().empty());
        refused = e.GetArgs()[0];
      }
      EXPECT_EQ(d / "t\\x.bak", refused);
      // The clash must be found before the first transfer: no x.bak exists yet, and both sources
      // still have their contents, for the move as well.
      EXPECT_FALSE(d.Exists("t\\x.bak"));
      EXPECT_EQ("TXT", d.Read("s\\x.txt"));
      EXPECT_EQ("DAT", d.Read("s\\x.dat"));
    }
    for (const int mode : {OverwriteReplace, OverwriteReplaceReadOnly}) {
      SCOPED_TRACE(std::string(op.name) + " mode " + std::to_string(mode));
      TempDir d;
      d.MakeDir("s");
      d.MakeDir("t");
      d.Write("s\\x.txt", "TXT");
      d.Write("s\\x.dat", "DAT");
      // One of the two is placed, the other is not done: false.
      EXPECT_FALSE(op.transfer(d / "s\\", d / "t\\", "x.*", "bak", mode, false));
      // Which of the two files comes first depends on the directory search, so the test reads the
      // winner from the target. If x.bak holds "TXT", x.txt was placed and x.dat is the one left
      // over.
      const std::string placed = d.Read("t\\x.bak");
      const std::string other = placed == "TXT" ? "x.dat" : "x.txt";
      EXPECT_TRUE(placed == "TXT" || placed == "DAT") << placed;
      // The file left over must keep its contents in the source directory, even when the operation
      // is a move.
      EXPECT_EQ(placed == "TXT" ? "DAT" : "TXT", d.Read("s\\" + other));
      // A copy leaves the source of the placed file, a move removes it.
      EXPECT_EQ(!op.move, d.Exists(placed == "TXT" ? "s\\x.txt" : "s\\x.dat"));

      // In place: z.bak maps onto itself and z.txt onto z.bak.
      d.Write("s\\z.txt", "TXT");
      d.Write("s\\z.bak", "BAK");
      // The pattern z.* leaves the x files out. Whichever file is met first, z.bak must not be
      // replaced by z.txt, because it is itself a source of this call; so both keep their contents
      // and the answer is false.
      EXPECT_FALSE(op.transfer(d / "s\\", d / "s\\", "z.*", "bak", mode, false));
      EXPECT_EQ("BAK", d.Read("s\\z.bak"));
      EXPECT_EQ("TXT", d.Read("s\\z.txt"));
    }
  }
}

}  // namespace
