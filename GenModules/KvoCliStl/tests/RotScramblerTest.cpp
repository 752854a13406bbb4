// The scrambling of dbuser's names and passwords.

#include <gtest/gtest.h>

#include <string>

#include "RotScrambler.h"

namespace {

// Works on its own copy, since Scramble changes the bytes in place; the caller's text stays
// available for comparison.
std::string Scrambled(RotScrambler& scrambler, std::string bytes) {
  scrambler.Scramble(static_cast<unsigned>(bytes.size()), &bytes[0]);
  return bytes;
}

struct RotCase {
  const char* key;
  int keyLength;
  // Built from a literal without a length, so a case cannot contain a zero byte.
  std::string input;
  std::string expected;
};

// A byte turns right by its key character minus '0', taken modulo 8. With key 12, the bytes 02 04
// 02 turn by 1, 2 and 1, and each becomes 01.
TEST(RotScramblerTest, RotatesEachByteRightByItsKeyDigit) {
  const RotCase cases[] = {
      {"0", 1, "\x01\x80", "\x01\x80"},            // digit 0: unchanged
      {"8", 1, "\x01\x5A", "\x01\x5A"},            // a whole turn
      {"1", 1, "\x01\x03\xFE", "\x80\x81\x7F"},    // the low bit comes in at the top
      {"9", 1, "\x01", "\x80"},                    // nine turns are one
      {"12", 2, "\x02\x04\x02", "\x01\x01\x01"},   // digits repeat with i mod length
      {"4", 3, "\xAB\xAB\xAB", "\xBA\xAB\xAB"},    // zero-filled key: -48 leaves bytes
      {"/", 1, "\x01", "\x01"},                    // below '0'
      {"A", 1, "\x01", "\x80"},                    // 17 turns: 1 + 2 * 8
  };
  for (const RotCase& c : cases) {
    RotScrambler scrambler;
    EXPECT_EQ(0, scrambler.SetKey(c.keyLength, c.key));
    EXPECT_EQ(c.expected, Scrambled(scrambler, c.input)) << c.key;
  }
}

TEST(RotScramblerTest, UnscrambleUndoesScrambleForAnyKey) {
  // Holds zero bytes too, so lengths must come from size().
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The letters lie beyond the digits: z is 74 turns, which equals 2, and q is 65, which equals 1.
  const char* keys[] = {VELMORA_LOGIN_KEY, "0123456789", "99", "zq", "8", ""};
  for (const char* key : keys) {
    RotScrambler scrambler;
    scrambler.SetKey(static_cast<int>(std::string(key).size()), key);
    std::string bytes = Scrambled(scrambler, all);
    scrambler.Unscramble(static_cast<unsigned>(bytes.size()), &bytes[0]);
    EXPECT_EQ(all, bytes) << key;
  }
}

TEST(RotScramblerTest, ANewScramblerHoldsTheLoginKey) {
  RotScrambler standard, explicitKey;
  // Checked separately because the explicit key states its length itself. The 16 characters below
  // run through the key twice.
  EXPECT_EQ(8, standard.GetKeyLength());
  explicitKey.SetKey(8, VELMORA_LOGIN_KEY);
  const std::string text = "ALICE-AND-SECRET";
  EXPECT_EQ(Scrambled(explicitKey, text), Scrambled(standard, text));
}

TEST(RotScramblerTest, NoKeyLeavesTheBytes) {
  // Heeding the key characters would turn 01 into 80, so unchanged bytes show that the length
  // decides.
  for (int length : {0, -3}) {
    RotScrambler scrambler;
    scrambler.SetKey(length, "1111");
    EXPECT_EQ("\x01\x02", Scrambled(scrambler, "\x01\x02")) << length;
  }
}

}  // namespace
