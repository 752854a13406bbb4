/*
 * Checks which version data KvoVersionControl reads from a file and which table of texts its
 * getters answer from. The expected values are literals that repeat the version resources of the
 * test program and of two fixture DLLs beside it, so a resource and its test must be changed
 * together. A getter called without a language uses the translation selected at loading, one
 * called with a language uses just that translation, and the fixed numbers belong to neither. The
 * fixture class first demands a Hungarian system, because the selection follows the system
 * language. Later tests cover empty, reloaded, copied and derived objects.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>

#include "KvoVersionControl.h"
#include "KvoWinUtils.h"

namespace {

const unsigned int kEnglish = 0x0409;
const unsigned int kHungarian = 0x040E;

// Path of a file beside the test program.
std::string Beside(const std::string& name) {
  const std::string self = KvoWinUtils::GetModulePath(nullptr);
  // The + 1 keeps the backslash: in "C:\t\a.exe" the last one is at 4, so the first 5 characters
  // "C:\t\" stay. Without a backslash npos + 1 wraps to 0 and the name is returned alone.
  return self.substr(0, self.rfind('\\') + 1) + name;
}

// Asks Windows itself for the expected name, so the tests hold no literal that would depend on the
// Windows display language. The size passed is one less than the zeroed buffer, so its last byte
// stays a terminator.
std::string LanguageName(unsigned int language) {
  char name[260] = {0};
  VerLanguageNameA(language, name, sizeof(name) - 1);
  return name;
}

class KvoVersionControlTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so on another system language each test
  // of this class stops at this line instead of failing on the selected texts.
  void SetUp() override {
    // The test runs set a Hungarian system, as the tool's users have.
    ASSERT_EQ(kHungarian, GetSystemDefaultLangID());
  }
};

TEST_F(KvoVersionControlTest, OwnModuleWithOneTranslation) {
  const KvoVersionControl vc;
  EXPECT_EQ(KvoWinUtils::GetModulePath(nullptr), vc.GetFileName());
  // The system is Hungarian but the program has just an English table, so the one present is
  // selected.
  EXPECT_EQ(kEnglish, vc.GetLanguage());
  EXPECT_EQ(1252u, vc.GetCodePage());
  EXPECT_EQ("1, 0, 2, 5", vc.GetFileVersion());  // verbatim, not the numbers
  EXPECT_EQ("1.0.2.5", vc.GetFileVersionText());
  EXPECT_EQ("3.4.5.6", vc.GetProductVersionText());
  EXPECT_TRUE(vc.GetFileVersionValue() == KvoVersion(1, 0, 2, 5));
  // Texts come in the ANSI code page of the system (1250).
  EXPECT_EQ("Fejleszt\xF5 Kft.", vc.GetCompanyName());
  EXPECT_EQ("Version reader tests", vc.GetFileDescription());
  EXPECT_EQ("KvoVersionControlTests", vc.GetInternalName());
  EXPECT_EQ("(c) Velmora", vc.GetLegalCopyright());
  EXPECT_EQ("none", vc.GetLegalTradeMarks());
  EXPECT_EQ("KvoVersionControlTests.exe", vc.GetOriginalFileName());
  EXPECT_EQ("Velmora", vc.GetProductName());
  EXPECT_EQ("3.4.5.6", vc.GetProductVersion());
  EXPECT_EQ("with comments", vc.GetComments());
  EXPECT_EQ("private text", vc.GetPrivateBuild());  // flag 0x08 set
  // This getter depends on the fixed flags as well as on the text: the program's flags are 0x09,
  // that is 0x01 + 0x08, without 0x20.
  EXPECT_EQ("", vc.GetSpecialBuild());              // flag 0x20 not set
  EXPECT_EQ("1, 0, 2, 5", vc.GetFileVersion(kEnglish));
  // A language asked for by number gets no fallback: without a Hungarian table the answer is
  // empty, although the English one has the key.
  EXPECT_EQ("", vc.GetFileVersion(kHungarian));
  EXPECT_EQ("", vc.GetValue("NoSuchKey"));
}

TEST_F(KvoVersionControlTest, FixedInformationAndItsTexts) {
  struct Case {
    const char* file;  // "" for the program itself
    DWORD flags, os, type, subtype;
    // The names follow a fixed order, not the order of the bits: 0x26 is 0x02 + 0x04 + 0x20, yet
    // "patched" (0x04) stands before "pre-release" (0x02).
    const char* flagsText;
    // A value of 0 gives "Unknown" here, with a capital, while type 0 gives "unknown" in the test
    // of files without a resource. Type 6 in the last row gives an empty text instead.
    const char* osText;
    const char* typeText;
  } cases[] = {
      {"", 0x09, 0x40004, 1, 0, "debug info, private build", "Win32, NT",
       "application"},
      {"KvoVersionFixture.dll", 0x26, 0x10004, 2, 0,
       "patched, pre-release, special build", "Win32 on DOS, OS2 32",
       "dynamic-link library"},
      {"KvoVersionFixtureNeutral.dll", 0x3F, 0, 6, 3,
       "debug info, version data maybe incorrect, patched, pre-release, "
       "private build, special build",
       "Unknown", ""},
  };
  for (const Case& c : cases) {
    KvoVersionControl vc;
    // The default constructor has already read the program itself. Beside("") would name its
    // folder, so the empty entry must skip Load.
    if (*c.file != '\0') vc.Load(Beside(c.file));
    EXPECT_EQ(c.flags, vc.GetFileFlags()) << c.file;
    EXPECT_EQ(c.os, vc.GetFileOS()) << c.file;
    EXPECT_EQ(c.type, vc.GetFileType()) << c.file;
    EXPECT_EQ(c.subtype, vc.GetFileSubtype()) << c.file;
    EXPECT_EQ(c.flagsText, vc.GetFlagsText()) << c.file;
    EXPECT_EQ(c.osText, vc.GetOSText()) << c.file;
    EXPECT_EQ(c.typeText, vc.GetTypeText()) << c.file;
    // Over the three rows each of the six bits occurs both set and clear, so a test of the wrong
    // bit shows up. For instance 0x10 is set just in the last row, 0x3F.
    EXPECT_EQ((c.flags & 0x01) != 0, vc.IsDebug());
    EXPECT_EQ((c.flags & 0x02) != 0, vc.IsPreRelease());
    EXPECT_EQ((c.flags & 0x04) != 0, vc.IsPatched());
    EXPECT_EQ((c.flags & 0x08) != 0, vc.IsPrivateBuild());
    EXPECT_EQ((c.flags & 0x10) != 0, vc.IsInfoInferred());
    EXPECT_EQ((c.flags & 0x20) != 0, vc.IsSpecialBuild());
  }
}

// The DLL lists English first and Hungarian second. That Hungarian answers the calls without a
// language shows that the system language decides, not the position.
TEST_F(KvoVersionControlTest, SystemLanguageIsSelectedFromTwoTranslations) {
  const KvoVersionControl vc(Beside("KvoVersionFixture.dll"));
  EXPECT_EQ(kHungarian, vc.GetLanguage());
  EXPECT_EQ(1250u, vc.GetCodePage());
  EXPECT_EQ("2, 1, 0, 7", vc.GetFileVersion());
  EXPECT_EQ("2.1.0.7 en", vc.GetFileVersion(kEnglish));  // the first one
  EXPECT_EQ("Fixture Ltd.", vc.GetCompanyName(kEnglish));
  EXPECT_EQ("k\xFCl\xF6nleges", vc.GetSpecialBuild());
  EXPECT_EQ("special en", vc.GetSpecialBuild(kEnglish));
  EXPECT_EQ("", vc.GetComments());      // missing from the resource
  EXPECT_EQ("", vc.GetPrivateBuild());  // present, but the flag is not set
  EXPECT_EQ("2.1.0.7", vc.GetFileVersionText());
  EXPECT_EQ("2.1.0.0", vc.GetProductVersionText());
  EXPECT_EQ(1252u, vc.GetCodePage(kEnglish));
  // A language the file lacks gives code page 0, not that of the selected table.
  EXPECT_EQ(0u, vc.GetCodePage(0x0407));

  EXPECT_EQ(2, vc.GetLanguageCount());
  EXPECT_EQ(kEnglish, vc.GetLanguageAt(0));
  EXPECT_EQ(kHungarian, vc.GetLanguageAt(1));
  // An index equal to the count or below zero is answered with 0. The neutral translation is also
  // 0, so a loop has to go by the count and not stop at a 0.
  EXPECT_EQ(0u, vc.GetLanguageAt(vc.GetLanguageCount()));
  EXPECT_EQ(0u, vc.GetLanguageAt(-1));
  EXPECT_EQ(LanguageName(kHungarian), vc.GetLanguageName());
  EXPECT_EQ(LanguageName(kEnglish), vc.GetLanguageName(kEnglish));
  // Guards the two comparisons above, which would also hold if both sides were empty.
  EXPECT_FALSE(vc.GetLanguageName().empty());
  EXPECT_EQ("", vc.GetLanguageName(0x0407));
  const std::map<int, std::string> names = vc.CopyLanguageNames();
  ASSERT_EQ(2u, names.size());
  EXPECT_EQ(vc.GetLanguageNames().at(kEnglish), names.at(kEnglish));
}

// The language of this file matches neither the system nor English, yet its table is selected as
// the only one. Its flags 0x3F include 0x08 and 0x20, so both the private and the special text are
// given.
TEST_F(KvoVersionControlTest, NeutralTranslationIsSelectedWhenAlone) {
  const KvoVersionControl vc(Beside("KvoVersionFixtureNeutral.dll"));
  EXPECT_EQ(0u, vc.GetLanguage());
  EXPECT_EQ(1200u, vc.GetCodePage());
  EXPECT_EQ("neutral", vc.GetFileVersion());
  EXPECT_EQ("private", vc.GetPrivateBuild());
  EXPECT_EQ("special", vc.GetSpecialBuild());
  EXPECT_EQ(1, vc.GetLanguageCount());
}

TEST_F(KvoVersionControlTest, ModuleHandleIsReadFromItsFile) {
  const HMODULE dll = LoadLibraryA(Beside("KvoVersionFixture.dll").c_str());
  ASSERT_NE(nullptr, dll);
  const KvoVersionControl vc(dll);
  // The path is asked from the handle, so this has to come before FreeLibrary.
  EXPECT_EQ(KvoWinUtils::GetModulePath(dll), vc.GetFileName());
  EXPECT_EQ("2, 1, 0, 7", vc.GetFileVersion());
  FreeLibrary(dll);
}

// Neither an existing file without a resource nor a missing file raises an error: the object keeps
// the name it was given and answers with empty texts and zeros.
TEST_F(KvoVersionControlTest, FilesWithoutVersionResourceGiveAnEmptyObject) {
  const std::string text = Beside("KvoVersionControlNoResource.txt");
  FILE* f = std::fopen(text.c_str(), "wb");
  ASSERT_NE(nullptr, f);
  std::fputs("no version resource here", f);
  std::fclose(f);
  for (const std::string& name : {text, Beside("NoSuchFile.dll")}) {
    const KvoVersionControl vc(name);
    EXPECT_EQ(name, vc.GetFileName());
    EXPECT_EQ("", vc.GetFileVersion());
    EXPECT_EQ("", vc.GetValue("FileVersion", kEnglish));
    EXPECT_EQ("0.0.0.0", vc.GetFileVersionText());
    EXPECT_EQ(0u, vc.GetLanguage());
    EXPECT_EQ(0, vc.GetLanguageCount());
    EXPECT_EQ(0u, vc.GetFileFlags());
    EXPECT_EQ("Unknown", vc.GetOSText());
    EXPECT_EQ("unknown", vc.GetTypeText());
    EXPECT_EQ("", vc.GetLanguageName());
  }
  // The checks in the loop are EXPECT ones, which do not leave the test, so the file is removed
  // even after a failed check.
  std::remove(text.c_str());
}

// An empty name means different things in two places: the constructor leaves the object empty,
// while Load takes it as the running program, like the default constructor. The other tests rely
// on the first to get an object without data.
TEST_F(KvoVersionControlTest, EmptyNameReadsNothingButLoadReadsOwnFile) {
  KvoVersionControl vc(std::string(""));
  EXPECT_EQ("", vc.GetFileName());
  EXPECT_EQ("", vc.GetFileVersion());
  vc.Load(std::string());
  EXPECT_EQ(KvoWinUtils::GetModulePath(nullptr), vc.GetFileName());
  EXPECT_EQ("1, 0, 2, 5", vc.GetFileVersion());
}

TEST_F(KvoVersionControlTest, ReloadForgetsTheEarlierFile) {
  KvoVersionControl vc(Beside("KvoVersionFixture.dll"));
  vc.Load(Beside("KvoVersionFixtureNeutral.dll"));
  EXPECT_EQ("neutral", vc.GetFileVersion());
  // The first DLL had a Hungarian table. An answer here, or a code page on the next line, would be
  // a leftover of it.
  EXPECT_EQ("", vc.GetFileVersion(kHungarian));
  EXPECT_EQ(0u, vc.GetCodePage(kHungarian));
  EXPECT_EQ(1, vc.GetLanguageCount());
  vc.Clear();
  EXPECT_EQ("", vc.GetFileVersion());
  EXPECT_EQ(0u, vc.GetCodePage());
  EXPECT_EQ("0.0.0.0", vc.GetProductVersionText());
}

// The selected table must belong to the copy itself. The inner block destroys the source objects,
// so a selection still pointing into them would show in the checks after it.
TEST_F(KvoVersionControlTest, CopiesSelectTheirOwnTable) {
  KvoVersionControl copy(std::string(""));
  {
    const KvoVersionControl original(Beside("KvoVersionFixture.dll"));
    const KvoVersionControl constructed(original);
    EXPECT_TRUE(constructed == original);
    copy = original;
    EXPECT_TRUE(copy == original);
    EXPECT_FALSE(copy != original);
  }
  // The original is gone: the copy answers from its own tables.
  EXPECT_EQ("2, 1, 0, 7", copy.GetFileVersion());
  EXPECT_EQ(1252u, copy.GetCodePage(kEnglish));
  // Self-assignment must not empty the tables before they are copied; the next line would then get
  // an empty text.
  copy = copy;
  EXPECT_EQ("2, 1, 0, 7", copy.GetFileVersion());
  EXPECT_TRUE(copy != KvoVersionControl());
}

TEST_F(KvoVersionControlTest, SameModuleComparesTypeAndNames) {
  const KvoVersionControl a(Beside("KvoVersionFixture.dll"));
  const HMODULE dll = LoadLibraryA(Beside("KvoVersionFixture.dll").c_str());
  ASSERT_NE(nullptr, dll);
  const KvoVersionControl b(dll);
  // The library is released before the comparison, so b has to answer from what it read while it
  // was constructed.
  FreeLibrary(dll);
  EXPECT_TRUE(a.IsSameModule(b));
  EXPECT_FALSE(a.IsSameModule(KvoVersionControl()));
}

// The two value slots are virtual: a derived reader supplies every getter.
class FixedValues : public KvoVersionControl {
 public:
  // The empty name leaves the base without data, so any text a getter returns must come from the
  // overrides below.
  FixedValues() : KvoVersionControl(std::string()) {}
  // The prefixes tell which slot was called: "lang:" for the one with a language, "sel:" for the
  // one using the selected table.
  std::string GetValue(const std::string& key, unsigned int) const override {
    return "lang:" + key;
  }
  std::string GetValue(const std::string& key) const override {
    return "sel:" + key;
  }
};

TEST_F(KvoVersionControlTest, GettersGoThroughTheValueSlots) {
  const FixedValues values;
  // The calls go through the base type, so the prefixes can appear only by virtual dispatch. They
  // also show the exact key each getter passes, such as "LegalTradeMarks".
  const KvoVersionControl& base = values;
  EXPECT_EQ("sel:FileVersion", base.GetFileVersion());
  EXPECT_EQ("lang:OriginalFileName", base.GetOriginalFileName(kEnglish));
  EXPECT_EQ("sel:LegalTradeMarks", base.GetLegalTradeMarks());
}

}  // namespace
