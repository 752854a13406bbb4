#include "DbDescError.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Cp1250.h"
#include "KvoExceptBase.h"

namespace {

const KvoExceptLocation kHere("GenModules/KvoCliStl/tests", "NULL", 1);

DbDescError Error(int code) { return DbDescError(code, kHere, StrVector()); }

// The system's own message for a Windows error code.
std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS |
                               FORMAT_MESSAGE_ALLOCATE_BUFFER,
                           nullptr, code, 0x400,
                           reinterpret_cast<char*>(&text), 0, nullptr);
  std::string out = n != 0 ? std::string(text, n) : std::string();
  if (text != nullptr) LocalFree(text);
  return out;
}

struct CodeCase {
  int code;
  const char* text;  // UTF-8
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.code; }

class DbDescErrorCodes : public testing::TestWithParam<CodeCase> {};

TEST_P(DbDescErrorCodes, Text) {
  const CodeCase& c = GetParam();
  DbDescError e = Error(c.code);
  EXPECT_EQ(Cp1250(c.text), e.GetText());
  EXPECT_EQ(Cp1250(c.text), e.what());
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DbDescErrorCodes,
    testing::Values(
        // Client result codes.
        CodeCase{10002, "Sikertelen keresés!"},
        CodeCase{10004, "Adatbázis zárva!"},
        CodeCase{10000, "Lockolási hiba!"},
        CodeCase{10038, "A függvény nem használható!"},
        CodeCase{10073, "Nincs több adat a listában."},
        // Library codes, from both ends of the range.
        CodeCase{2000, "Táblatér nem elérhető!"},
        CodeCase{2045, "Üres FROM utasítás!"},
        // Every other code is unknown.
        CodeCase{0, "Ismeretlen hibakód!"},
        CodeCase{1999, "Ismeretlen hibakód!"},
        CodeCase{2046, "Ismeretlen hibakód!"},
        CodeCase{9999, "Ismeretlen hibakód!"},
        CodeCase{10074, "Ismeretlen hibakód!"},
        CodeCase{-1, "Ismeretlen hibakód!"},
        // -20000 is the last code that is not a socket failure.
        CodeCase{-20000, "Ismeretlen hibakód!"}),
    [](const testing::TestParamInfo<CodeCase>& info) {
      const int code = info.param.code;
      return (code < 0 ? "Minus" : "") + std::to_string(code < 0 ? -code : code);
    });

// Critical are the codes outside the client range, except 0, and the listed
// grave client codes; the cases are the edges of their runs.
TEST(DbDescError, Gravity) {
  const struct {
    int code;
    bool critical;
  } cases[] = {
      {0, false},     {1999, true},   {2000, true},   {2045, true},
      {2046, true},   {9999, true},   {10074, true},  {-1, true},
      {-20000, true}, {-20061, true},
      {10000, false}, {10001, true},  {10002, false}, {10003, true},
      {10004, true},  {10005, false}, {10006, true},  {10018, true},
      {10019, false}, {10020, false}, {10021, true},  {10037, true},
      {10038, false}, {10039, true},  {10040, false}, {10041, false},
      {10042, true},  {10053, true},  {10054, false}, {10055, true},
      {10056, false}, {10057, true},  {10058, false}, {10064, false},
      {10065, true},  {10066, false}, {10069, false}, {10070, true},
      {10071, false}, {10073, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.critical, Error(c.code).IsCritical()) << c.code;
  }
  int critical = 0;
  for (int code = 10000; code <= 10073; ++code) {
    if (Error(code).IsCritical()) ++critical;
  }
  EXPECT_EQ(50, critical);
}

TEST(DbDescError, ArgumentsAreFilledOrAppended) {
  // No placeholder takes the table name: it is appended.
  DbDescError table(2002, kHere, StrVector("VORNIX"));
  EXPECT_EQ(Cp1250("Tábla nem elérhető!"), table.GetText());
  EXPECT_EQ(Cp1250("Tábla nem elérhető!\r\n (VORNIX)"), table.what());

  DbDescError keyword(2018, kHere, StrVector("SELECT") << "X");
  EXPECT_EQ(Cp1250("Hibás kulcsszó: SELECT!\r\n (X)"), keyword.what());
}

TEST(DbDescError, SocketFailureGivesSystemTextAndWsaCode) {
  const std::string system = SystemMessage(10061);
  ASSERT_FALSE(system.empty());
  DbDescError e = Error(-20061);
  EXPECT_EQ(system + Cp1250("Hibakód: WSA-10061."), e.GetText());
  EXPECT_EQ(system + Cp1250("Hibakód: WSA-10061."), e.what());
  // The system's text ends with its line break: the code has its own line.
  EXPECT_EQ('\n', system.back());
}

TEST(DbDescError, SocketCodeWithoutSystemTextKeepsTheWsaLine) {
  EXPECT_EQ(Cp1250("Hibakód: WSA-12345678."), Error(-12355678).GetText());
  // The lowest code maps to the largest socket code without overflowing.
  EXPECT_EQ(Cp1250("Hibakód: WSA-2147473648."), Error(INT_MIN).GetText());
}

TEST(DbDescError, CaughtThroughTheBaseKeepsItsOwnTextAndGravity) {
  try {
    throw DbDescError(10038, kHere, StrVector("pfOpenDbExA"));
  } catch (const KvoExceptBase& e) {
    EXPECT_EQ(10038, e.GetCode());
    EXPECT_FALSE(e.IsCritical());
    EXPECT_EQ(Cp1250("A függvény nem használható!\r\n (pfOpenDbExA)"),
              e.what());
    EXPECT_EQ("GenModules/KvoCliStl/tests", e.GetLocation().GetFile());
  }
}

}  // namespace
