// The error texts reach the program as Windows-1250 resources of its own module.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// GetModuleHandleA(nullptr) is the module of the running program, so the string table has to be
// linked into the test executable itself. LoadStringA answers 0 for an id without a string, which
// becomes an empty text here.
std::string Load(UINT id) {
  char buf[512];
  int n = LoadStringA(GetModuleHandleA(nullptr), id, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

TEST(ErrorTexts, StoredInWindows1250) {
  // LoadStringA converts the stored UTF-16 text to the ANSI code page of the process. The byte
  // comparisons below therefore hold only where that page is 1250, and this check names the cause
  // when they fail.
  EXPECT_EQ(1250u, GetACP());
  EXPECT_EQ("Ismeretlen hiba!", Load(20001));
  // "Nincs elég memória!" with é = 0xE9 and ó = 0xF3 in Windows-1250.
  EXPECT_EQ("Nincs el\xE9g mem\xF3ria!", Load(20002));
  // ő = 0xF5, the letter that Windows-1252 lacks.
  EXPECT_EQ("Ez a funkci\xF3 m\xE9g nem m\xFBk\xF6" "d\xF5k\xE9pes!", Load(20005));
}

TEST(ErrorTexts, EveryRangeAsQuoted) {
  // A \x escape takes in every hex digit after it, so literals are split where a letter from a to
  // f follows, as in "hibak\xF3" "d!".
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {20650, "\xC9rv\xE9nytelen d\xE1tum, vagy id\xF5!"},
      {20673, "D\xE1tum t\xE1r \xEDr\xE1si hiba!"},
      {20706, "A %1 \xFAtvonalon nincs el\xE9g hely!\r\nSz\xFCks\xE9ges: %2; "
              "Rendelkez\xE9sre \xE1ll: %3"},
      {20714, "A %1 nem k\xF6nyvt\xE1rn\xE9v!"},
      {20853, "T\xF6m\xF6r\xEDt\xE9si hiba! A t\xF6m\xF6r\xEDt\xE9s a "
              "k\xF6vetlez\xF5 hib\xE1val \xE9rt v\xE9get: %1"},
      {20857, "A m\xFBvelet sor\xE1n a k\xF6vetkez\xF5 hibas t\xF6rt\xE9nt: %1"},
      {20900, "Men\xFCpont nem tal\xE1lhat\xF3!"},
      {20916, "Jogosults\xE1g-alrendszer inicializ\xE1l\xE1sa sikertelen!"},
      {22000, "T\xE1" "blat\xE9r nem el\xE9rhet\xF5!"},
      {22018, "Hib\xE1s kulcssz\xF3: %1!"},
      {22045, "\xDCres FROM utas\xEDt\xE1s!"},
      {23000, "Lockol\xE1si hiba!"},
      {23044, "Ismeretlen hibak\xF3" "d!"},
      {23064, "Kezeletlen kiv\xE9tel t\xF6rt\xE9nt a kiszolg\xE1l\xF3" "ban..."},
      {23073, "Nincs t\xF6" "bb adat a list\xE1" "ban."},
      {24050, "Kieg\xE9sz\xEDt\xF5 inform\xE1" "ci\xF3k:"},
      {24051, "Hibak\xF3" "d:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.text, Load(c.id));
  }
}

// Both ends of a range are tested, and an id without a string shows up as an empty text. Ids
// between two ranges, such as 20656 to 20665, are not looked at.
TEST(ErrorTexts, RangesHaveNoGaps) {
  const struct {
    UINT first;
    UINT last;
  } ranges[] = {{20000, 20022}, {20650, 20655}, {20666, 20673},
                {20700, 20714}, {20850, 20857}, {20900, 20916},
                {22000, 22045}, {23000, 23073}, {24047, 24051}};
  for (const auto& r : ranges) {
    for (UINT id = r.first; id <= r.last; ++id) {
      EXPECT_FALSE(Load(id).empty()) << id;
    }
  }
}

}  // namespace
