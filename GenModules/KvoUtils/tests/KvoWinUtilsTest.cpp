// Resource strings through the growing buffer, '&' removal, module helpers
// and the exception of failing Windows calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "KvoExceptSys.h"
#include "KvoWinUtils.h"

namespace {

// The HMODULE type picks the overload that takes a handle; the calls with "" use the one that
// takes a module name. Both mean the running program.
const HMODULE kSelf = nullptr;

// The digits repeat in tens, Digits(12) being "012345678901", so a lost or doubled piece shifts
// the pattern. The string resources must hold the same pattern.
std::string Digits(size_t n) {
  std::string s;
  while (s.size() < n) s += static_cast<char>('0' + s.size() % 10);
  return s;
}

// LoadStringA cuts a text that does not fit without reporting an error, so the lengths lie at the
// edges: 255 characters and the terminator just fill 256 bytes, 256 characters do not fit, and 511
// just fill 512.
TEST(KvoWinUtils, LoadsTextsOfAnyLengthWhole) {
  const struct {
    int id;
    size_t length;
  } cases[] = {{61000, 254}, {61001, 255}, {61002, 256}, {61003, 511}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Digits(c.length),
              KvoWinUtils::LoadResString(c.id, kSelf, true, false));
  }
}

// A single '&' is dropped, also at the end of the text, and a pair becomes one '&'. The text is
// read from the left: in "&&&x" the first two give '&' and the third is dropped before x, which
// leaves "&x".
TEST(KvoWinUtils, RemovesAccelerators) {
  const struct {
    int id;
    // The b letters are written as \x62 because a hex escape takes in all hex digits that follow,
    // so "\xE1" directly before "bb" would be read as one number.
    const char* raw;
    const char* stripped;
  } cases[] = {
      {61004, "&Tov\xE1\x62\x62", "Tov\xE1\x62\x62"},
      {61005, "\xDAj&ra", "\xDAjra"},
      {61006, "A && B", "A & B"},
      {61007, "V\xE9ge&", "V\xE9ge"},
      {61008, "&&&x", "&x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The third argument makes a failure throw, the fourth removes the accelerators.
    EXPECT_EQ(c.raw, KvoWinUtils::LoadResString(c.id, "", false, false));
    EXPECT_EQ(c.stripped, KvoWinUtils::LoadResString(c.id, "", false, true));
  }
}

TEST(KvoWinUtils, MissingStringIsAFailure) {
  // 61009 shares its block of 16 with 61008; 61100 has no block at all.
  for (int id : {61009, 61100}) {
    SCOPED_TRACE(id);
    std::string out = "unchanged";
    // The result is an error code, 0 meaning success. On failure the output string keeps its old
    // content.
    EXPECT_NE(0, KvoWinUtils::TryLoadResString(id, kSelf, out, true));
    EXPECT_EQ("unchanged", out);
    EXPECT_EQ("", KvoWinUtils::LoadResString(id, kSelf, false, true));
    EXPECT_EQ("file",
              KvoWinUtils::LoadResStringDef(id, "file", kSelf, false, true));
    EXPECT_THROW(KvoWinUtils::LoadResString(id, kSelf, true, true),
                 KvoExceptSys);
    // A default text does not hold back the exception when throwing is asked for.
    EXPECT_THROW(KvoWinUtils::LoadResStringDef(id, "file", "", true, true),
                 KvoExceptSys);
  }
  std::string out;
  EXPECT_EQ(ERROR_RESOURCE_NAME_NOT_FOUND,
            KvoWinUtils::TryLoadResString(61009, kSelf, out, false));
  // With an empty default the caller gets the system's text and the code in brackets instead of an
  // empty string.
  const std::string expected =
      KvoWinUtils::GetSystemErrorText(ERROR_RESOURCE_NAME_NOT_FOUND) + " (" +
      std::to_string(ERROR_RESOURCE_NAME_NOT_FOUND) + ")";
  EXPECT_EQ(expected,
            KvoWinUtils::LoadResStringDef(61009, "", kSelf, false, true));
  // That this call throws is already checked in the loop above; here the content of the exception
  // is examined.
  try {
    KvoWinUtils::LoadResString(61009, kSelf, true, true);
  } catch (const KvoExceptSys& e) {
    EXPECT_EQ(ERROR_RESOURCE_NAME_NOT_FOUND, e.GetCode());
    EXPECT_EQ("GenModules/KvoUtils/KvoWinUtils", e.GetLocation().GetFile());
  }
}

// For Windows a null module handle means the program itself, so a name that is not found must be
// reported before any string is loaded. Otherwise 61004 would be found in the program's own table.
TEST(KvoWinUtils, UnknownModuleNameIsAFailedLoad) {
  // Not the program's own table, which holds 61004.
  EXPECT_EQ("", KvoWinUtils::LoadResString(61004, "nosuch.dll", false, true));
  EXPECT_EQ("file", KvoWinUtils::LoadResStringDef(61004, "file", "nosuch.dll",
                                                  false, true));
  try {
    KvoWinUtils::LoadResString(61004, "nosuch.dll", true, true);
    ADD_FAILURE() << "no exception";
  } catch (const KvoExceptSys& e) {
    EXPECT_EQ(ERROR_MOD_NOT_FOUND, e.GetCode());
  }
  EXPECT_THROW(KvoWinUtils::LoadResStringDef(61004, "x", "nosuch.dll", true,
                                             true),
               KvoExceptSys);
}

TEST(KvoWinUtils, ModuleHelpers) {
  EXPECT_EQ(GetModuleHandleA(nullptr), KvoWinUtils::GetModuleHandleByName(""));
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"),
            KvoWinUtils::GetModuleHandleByName("kernel32.dll"));
  const std::string path = KvoWinUtils::GetModulePath(nullptr);
  // Fatal, because the substr below subtracts 4 from the size and a shorter path would make it
  // wrap.
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(".exe", path.substr(path.size() - 4));
  EXPECT_NE(std::string::npos, path.find('\\'));
  EXPECT_TRUE(KvoWinUtils::IsWinNT());
}

TEST(KvoWinUtils, SystemErrorTexts) {
  const std::string text = KvoWinUtils::GetSystemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  // The system's text keeps its closing line break, so whatever is appended to it starts on a new
  // line.
  EXPECT_EQ('\n', text.back());
}

TEST(KvoExceptSys, CarriesTheSystemText) {
  // Clears an older error, so the code read below comes from CreateFileA.
  SetLastError(0);
  const HANDLE h = CreateFileA("C:\\no\\such\\dir\\file.txt", GENERIC_READ, 0,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_EQ(INVALID_HANDLE_VALUE, h);
  const int error = static_cast<int>(GetLastError());
  // The folder is missing too, therefore the code is the one for the path and not
  // ERROR_FILE_NOT_FOUND.
  ASSERT_EQ(ERROR_PATH_NOT_FOUND, error);
  const KvoExceptSys e(error, KvoExceptLocation("m", "NULL", 1), StrVector());
  EXPECT_EQ(error, e.GetCode());
  EXPECT_EQ(KvoWinUtils::GetSystemErrorText(error), e.what());
  const KvoExceptSys copy(e);
  EXPECT_STREQ(e.what(), copy.what());
  // Arguments are shown behind the system's text.
  const KvoExceptSys withArgs(error, KvoExceptLocation(), StrVector("x.txt"));
  EXPECT_EQ(KvoWinUtils::GetSystemErrorText(error) + "\r\n (x.txt)",
            withArgs.what());
}

// When Windows has no text for a code, the text of the failed lookup's own error is shown,
// followed by the code that was asked for. Here the code is 2752512 + 77, so the message ends in
// "(2752589)".
TEST(KvoExceptSys, CodeWithoutSystemText) {
  // The lookup of a code without a text fails with an error that has one.
  const int unknown = 0x2A0000 + 77;
  char* buffer = nullptr;
  // Makes sure that this Windows has no text for the code, and leaves the error of that lookup for
  // GetLastError, which has to be read next.
  ASSERT_EQ(0u, FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS |
                                   FORMAT_MESSAGE_ALLOCATE_BUFFER,
                               nullptr, unknown, 0x400,
                               reinterpret_cast<char*>(&buffer), 0, nullptr));
  const int lookupError = static_cast<int>(GetLastError());
  ASSERT_NE(unknown, lookupError);
  const std::string lookupText = KvoWinUtils::GetSystemErrorText(lookupError);

  const KvoExceptSys e(unknown, KvoExceptLocation(), StrVector("arg"));
  EXPECT_EQ(lookupText + "\r\n (" + std::to_string(unknown) + ")", e.what());
  // The code takes the place of the caller's arguments: "arg" appears neither here nor in the
  // message.
  EXPECT_EQ(StrVector(std::to_string(unknown)), e.GetArgs());
  // The function joins the code with a blank, the exception above with a line break and a blank.
  EXPECT_EQ(lookupText + " (" + std::to_string(unknown) + ")",
            KvoWinUtils::GetSystemErrorText(unknown));
}

}  // namespace
