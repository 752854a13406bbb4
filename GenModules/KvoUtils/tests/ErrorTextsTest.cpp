// The error texts reach the program as Windows-1250 resources of its own module.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Load(UINT id) {
  char buf[512];
  int n = LoadStringA(GetModuleHandleA(nullptr), id, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

TEST(ErrorTexts, StoredInWindows1250) {
  EXPECT_EQ(1250u, GetACP());
  EXPECT_EQ("Ismeretlen hiba!", Load(20001));
  // "Nincs elég memória!" with é = 0xE9 and ó = 0xF3 in Windows-1250.
  EXPECT_EQ("Nincs el\xE9g mem\xF3ria!", Load(20002));
  // ő = 0xF5, the letter that Windows-1252 lacks.
  EXPECT_EQ("Ez a funkci\xF3 m\xE9g nem m\xFBk\xF6" "d\xF5k\xE9pes!", Load(20005));
}

}  // namespace
