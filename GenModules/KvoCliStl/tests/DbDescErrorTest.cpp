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

}  // namespace
