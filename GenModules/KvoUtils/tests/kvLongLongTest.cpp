/*
 * Checks a 64-bit unsigned value held as two 32-bit words, low and high. The tests cover carry and
 * borrow between the words, signed operands, conversions and comparisons, and they require an
 * error with code 12 instead of wrapping. Expected error arguments come back through Code12Args
 * and results are checked word by word, so a wrong carry shows in the word it damaged.
 */
#include "kvLongLong.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KvoExceptBaseArg.h"

namespace {

const unsigned long kMax = 4294967295UL;

// The arguments of the code-12 error the call throws; fails the test when
// the call throws nothing or another code.
std::vector<std::string> Code12Args(const std::function<void()>& call) {
  try {
    call();
  } catch (KvoExceptBaseArg& e) {
    EXPECT_EQ(12, e.GetCode());
    EXPECT_EQ("GenModules/KvoUtils/kvLongLong", e.GetLocation().GetFile());
    // Copied out because the exception object ends with the handler.
    return std::vector<std::string>(e.GetArgs().begin(), e.GetArgs().end());
  }
  ADD_FAILURE() << "no error";
  return {};
}

using Args = std::vector<std::string>;

void ExpectWords(const kvLongLong& value, unsigned long low,
                 unsigned long high) {
  EXPECT_EQ(low, value.low);
  EXPECT_EQ(high, value.high);
}

TEST(kvLongLongTest, Construction) {
  ExpectWords(kvLongLong(), 0, 0);
  ExpectWords(kvLongLong(7UL, 9UL), 7, 9);
  ExpectWords(kvLongLong(kMax), kMax, 0);
  ExpectWords(kvLongLong(2147483647L), 2147483647UL, 0);
  // A negative start value has no unsigned form and is refused; the error names 0 and the signed
  // operand.
  EXPECT_EQ(Args({"0", "-1"}), Code12Args([] { kvLongLong value(-1L); }));

  // Copies keep the word limits: the copy still refuses to wrap.
  kvLongLong top(kMax, kMax);
  kvLongLong copy(top);
  EXPECT_EQ(Args({"4294967295", "1"}), Code12Args([&] { copy += 1UL; }));
  kvLongLong assigned;
  assigned = top;
  EXPECT_EQ(Args({"4294967295", "1"}), Code12Args([&] { assigned += 1UL; }));
}

TEST(kvLongLongTest, WordCarryAndBorrow) {
  struct Case {
    unsigned long low, high;
    bool add;
    unsigned long word;
    unsigned long wantLow, wantHigh;
  };
  // Third row: 10 + 4294967295 is 2^32 + 9, so low is 9 and high 1. Fifth row: 2 * 2^32 + 5 less
  // 4294967295 is 2^32 + 6, so low is 6 and high 1.
  const Case cases[] = {
      {kMax, 0, true, 1, 0, 1},
      {kMax - 1, 0, true, 1, kMax, 0},
      {10, 0, true, kMax, 9, 1},
      {0, 1, false, 1, kMax, 0},
      {5, 1, false, 6, kMax, 0},
      {5, 2, false, kMax, 6, 1},
      {5, 0, false, 5, 0, 0},
  };
  for (const Case& c : cases) {
    kvLongLong value(c.low, c.high);
    kvLongLong& result = c.add ? (value += c.word) : (value -= c.word);
    // The compound operators must return the object itself, not a copy.
    EXPECT_EQ(&value, &result);
    ExpectWords(value, c.wantLow, c.wantHigh);
  }
}

TEST(kvLongLongTest, SignedOperandsTurnAround) {
  kvLongLong five(5UL);
  // A negative operand turns addition into subtraction of its magnitude, and subtraction into
  // addition.
  ExpectWords(five + -3L, 2, 0);
  ExpectWords(five - -3L, 8, 0);
  ExpectWords(five + 3L, 8, 0);
  ExpectWords(five - 3L, 2, 0);
  // The smallest long has a magnitude of 2^31.
  ExpectWords(kvLongLong(0UL, 1UL) + (-2147483647L - 1), 2147483648UL, 0);
  // The operand is -6, so this is 5 - 6: the error names the high word 0 and the magnitude 6.
  EXPECT_EQ(Args({"0", "6"}), Code12Args([&] { five += -4L - 2; }));
}

TEST(kvLongLongTest, OverflowAndUnderflowErrors) {
  EXPECT_EQ(Args({"0", "1"}), Code12Args([] {
              kvLongLong zero;
              zero -= 1UL;
            }));
  EXPECT_EQ(Args({"4294967295", "1"}), Code12Args([] {
              kvLongLong top(kMax, kMax);
              top += 1UL;
            }));

  // High words that do not fit: nothing changes.
  kvLongLong big(3UL, kMax - 1);
  // The high words alone overflow, 4294967294 + 2, and the error names both. The low word must not
  // have been changed by then.
  EXPECT_EQ(Args({"4294967294", "2"}),
            Code12Args([&] { big += kvLongLong(0UL, 2UL); }));
  ExpectWords(big, 3, kMax - 1);
  kvLongLong small(3UL, 1UL);
  EXPECT_EQ(Args({"1", "2"}), Code12Args([&] { small -= kvLongLong(0UL, 2UL); }));
  ExpectWords(small, 3, 1);

  // A carry out of the increased high word, or a borrow below the decreased
  // one: the error names that high word and the other's high word, and the
  // value stays as it was.
  struct Refused {
    unsigned long low, high;
    bool add;
    unsigned long otherLow, otherHigh;
    Args args;
  };
  // In the first row the high words still fit, 4294967294 + 1, but the carry from the low words
  // pushes the sum over. In the last row the high words leave 0 and the low words need a borrow
  // that 0 cannot give. The error therefore shows the high word after the first step.
  const Refused refused[] = {
      {kMax, kMax - 1, true, 1, 1, {"4294967295", "1"}},
      {1, 0, true, kMax, kMax, {"4294967295", "4294967295"}},
      {0, 1, false, 1, 1, {"0", "1"}},
      {kMax - 1, kMax, false, kMax, kMax, {"0", "4294967295"}},
  };
  for (const Refused& c : refused) {
    // The low words differ between the rows, so this identifies the failing one.
    SCOPED_TRACE(c.low);
    kvLongLong value(c.low, c.high);
    const kvLongLong other(c.otherLow, c.otherHigh);
    EXPECT_EQ(c.args, Code12Args([&] {
                if (c.add) {
                  value += other;
                } else {
                  value -= other;
                }
              }));
    ExpectWords(value, c.low, c.high);
  }
}

TEST(kvLongLongTest, ValueArithmetic) {
  const kvLongLong a(kMax, 1UL);
  const kvLongLong b(2UL, 3UL);
  // 4294967295 + 2 leaves 1 and carries 1, so the high word is 1 + 3 + 1 = 5.
  ExpectWords(a + b, 1, 5);
  // 2 - 4294967295 borrows and leaves 3, so the high word is 3 - 1 - 1 = 1.
  ExpectWords(b - a, 3, 1);
  ExpectWords(a - a, 0, 0);
  // The binary operators leave their left operand alone.
  ExpectWords(a, kMax, 1);
  ExpectWords(a + 1UL, 0, 2);
  ExpectWords(a - 1UL, kMax - 1, 1);
}

TEST(kvLongLongTest, Conversions) {
  // 2^31 fits an unsigned long but is one more than the largest 32-bit long.
  const kvLongLong half(2147483648UL, 0UL);
  EXPECT_EQ(2147483648UL, static_cast<unsigned long>(half));
  EXPECT_EQ(Args({"0", "2147483648"}),
            Code12Args([&] { static_cast<void>(static_cast<long>(half)); }));
  EXPECT_EQ(2147483647L, static_cast<long>(kvLongLong(2147483647UL, 0UL)));

  const kvLongLong wide(0UL, 1UL);
  // The unsigned conversion reports only the high word, the signed one both words, high first.
  EXPECT_EQ(Args({"1"}), Code12Args([&] {
              static_cast<void>(static_cast<unsigned long>(wide));
            }));
  EXPECT_EQ(Args({"1", "0"}),
            Code12Args([&] { static_cast<void>(static_cast<long>(wide)); }));
}

TEST(kvLongLongTest, Comparisons) {
  // The smaller value has the larger low word, so comparing low words first would give the wrong
  // answer.
  const kvLongLong small(kMax, 0UL);
  const kvLongLong wide(0UL, 1UL);
  // High words decide before low words.
  EXPECT_TRUE(small < wide);
  EXPECT_TRUE(wide > small);
  EXPECT_TRUE(small <= wide && small != wide && !(small == wide));
  EXPECT_TRUE(wide >= wide && wide <= wide && wide == kvLongLong(0UL, 1UL));

  // A value above every word equals none of them.
  for (unsigned long word : {0UL, 1UL, kMax}) {
    // The word 0 equals the low word of wide, so an equality that ignored the high word would be
    // caught here.
    EXPECT_TRUE(wide > word);
    EXPECT_TRUE(wide >= word);
    EXPECT_TRUE(wide != word);
    EXPECT_FALSE(wide == word);
    EXPECT_FALSE(wide < word || wide <= word);
    // With the word on the left, the operators must mirror the ones above.
    EXPECT_TRUE(word < wide && word <= wide && word != wide);
    EXPECT_FALSE(word > wide || word >= wide || word == wide);
  }
  EXPECT_TRUE(small == kMax && kMax == small);
  EXPECT_TRUE(small > 7UL && 7UL < small);
  EXPECT_TRUE(kvLongLong(7UL) <= 7UL && 7UL >= kvLongLong(7UL));
}

}  // namespace
