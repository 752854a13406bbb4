// velmora.exe run as a child process: its standard output byte for byte and
// its exit code as Windows reports it. Without a console (stdout is a pipe)
// the code-page calls fail and the tool must run all the same.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1250.h"
#include "VelmoraChild.h"

namespace {

const std::string kTitle = TitleLine();

const std::string kRequired = std::string(18, ' ') + "Required parameter!\n\n";

// The help text: ids in byte order, switches right-aligned in 15 characters,
// the help switches in byte order; printed with one more line feed.
const std::string kHelp =
    u8"\nA program az AutoData és Vornix adatbázisokat egészíti ki, hogy egységes "
    u8"felületen lehessen őket elérni\n\n"
    u8"A felhasználó neve:\n"
    u8"           -usr - A segédprogram ezzel a felhasználói névvel próbál az \n"
    u8"           adatbázis szerverre csatlakotzni.\n\n"
    u8"           Használat:\n"
    u8"           -usrszerviz\n\n" +
    kRequired +
    u8"A jelszó:\n"
    u8"           -psw - A segédprogram ezzel a jelszóval próbál az adatbázis \n"
    u8"           szerverre csatlakotzni.\n\n"
    u8"           Használat:\n"
    u8"           -pswjelszo\n\n" +
    kRequired +
    u8"A rdm szolgáltatás neve:\n"
    u8"            -se - A segédprogram erre az adatbázis szolgáltatásra próbál \n"
    u8"           csatlakotzni.\n\n"
    u8"           Használat:\n"
    u8"           -setorvex\n\n" +
    kRequired +
    u8"Az alkalmazás rövid neve:\n"
    u8"           -app - A segédprogram erre alakmazásra próbál \n"
    u8"           csatlakotzni.\n\n"
    u8"           Használat:\n"
    u8"           -apptorvex\n\n" +
    kRequired +
    "HELP:\n"
    "             -? - For help.\n"
    "             -H\n"
    "          -HELP\n"
    "          -Help\n"
    "             -h\n"
    "          -help\n"
    "\n"
    "\n";

std::string ArgumentReport(int code, const std::string& text) {
  return "For help use -h or -help parameters!\n"
         u8"Hibakód:" + std::to_string(code) + "\n" +
         u8"Hibaszöveg:" + text + "\n" +
         "Hiba helye:ArgHlpUtl::CheckArguments\n";
}

// A service without registry settings: the connection's error names it.
std::string Unregistered(const std::string& name) {
  return u8"Kivétel:Nemlétező szolgáltatás!\r\n (" + name + ")\n";
}

struct ProgramCase {
  const char* name;
  std::string args;
  std::string output;  // UTF-8, after the title line
  DWORD exitCode;
};

TEST(VelmoraProgram, OutputAndExitCode) {
  const std::string all = "-sefoo -usrbar -pswbaz -appqux";
  const std::vector<ProgramCase> cases = {
      {"no argument", "", kHelp, 0},
      {"help beside the four options", "-h " + all, kHelp, 0},
      {"help switch at the end", all + " -Help", kHelp, 0},
      {"only the service", "-sefoo",
       ArgumentReport(-994, u8"Az alábbi paraméter használata kötelező: -usr"), 0xFFFFFFFFu},
      {"only the application missing", "-sefoo -usrbar -pswbaz",
       ArgumentReport(-994, u8"Az alábbi paraméter használata kötelező: -app"), 0xFFFFFFFFu},
      {"switches are case-sensitive", "-SEfoo",
       ArgumentReport(-998, u8"Ismeretlen paraméter:-SEfoo"), 0xFFFFFFFFu},
      {"help switch with a tail", "-helpme",
       ArgumentReport(-1000, u8"Hibás paraméter:-helpme"), 0xFFFFFFFFu},
      {"unknown argument beside help", "-h -x",
       ArgumentReport(-998, u8"Ismeretlen paraméter:-x"), 0xFFFFFFFFu},
      {"all four options: an unregistered service", all, Unregistered("FOO"), 0xFFFFFFFEu},
      {"the same switch twice: the last value", "-sea " + all + " -seb", Unregistered("B"),
       0xFFFFFFFEu},
      {"a 9000-character value", "-se" + std::string(9000, 's') + " -usrbar -pswbaz -appqux",
       // the value as the command-line helper keeps it: its first 8192 characters
       Unregistered(std::string(8192, 'S')), 0xFFFFFFFEu},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    ChildResult r = RunVelmora(c.args);
    EXPECT_EQ(Written(kTitle + c.output), r.out);
    EXPECT_EQ(c.exitCode, r.exitCode);
  }
}

// The title shows the "FileVersion" string that the build stores.
TEST(VelmoraProgram, VersionResourceOfTheProgram) {
  const std::string exe = ProgramDir() + "velmora.exe";
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_NE(0u, size);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));

  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(sizeof(Translation), length);
  EXPECT_EQ(0x040E, translation->language);
  EXPECT_EQ(1250, translation->codePage);

  char* value = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040E04E2\\FileVersion",
                             reinterpret_cast<void**>(&value), &length));
  EXPECT_STREQ(VELMORA_FILE_VERSION, value);

  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
}

}  // namespace
