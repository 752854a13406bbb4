// The string list's texts for each argument type and the checked
// containers' failures.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "KvMap.h"
#include "KvSet.h"
#include "KvVector.h"
#include "StrVector.h"

namespace {

// Copies the elements so that whole lists compare in one expectation.
std::vector<std::string> Items(const StrVector& v) {
  return std::vector<std::string>(v.begin(), v.end());
}

TEST(StrVector, AppendsEachTypeAsItsText) {
  // A char array that is not const must still be taken as text, not as a pointer converted to some
  // other type.
  char mutableText[] = "mut";
  StrVector v;
  v << "a" << 12 << -3 << 'x' << std::string("s") << mutableText
    << static_cast<short>(-7) << static_cast<unsigned short>(65535)
    << UINT_MAX << LONG_MIN << static_cast<unsigned long>(ULONG_MAX)
    << static_cast<long long>(INT64_MIN) << static_cast<unsigned long long>(UINT64_MAX)
    << 2.5 << 1.0 << 0.1f << '\0';
  // The expected numbers rest on a long of 32 bits, as on Windows. The final '\0' becomes an empty
  // element, not a text of one NUL.
  const std::vector<std::string> expected = {
      "a", "12", "-3", "x", "s", "mut", "-7", "65535", "4294967295",
      "-2147483648", "4294967295", "-9223372036854775808",
      "18446744073709551615", "2.5", "1",
      // The float's own value, widened, at 15 digits.
      "0.100000001490116", ""};
  EXPECT_EQ(expected, Items(v));
}

TEST(StrVector, Construction) {
  EXPECT_EQ(std::vector<std::string>{"one"}, Items(StrVector(std::string("one"))));
  EXPECT_EQ(std::vector<std::string>{"two"}, Items(StrVector("two")));
  EXPECT_EQ(std::vector<std::string>{"-5"}, Items(StrVector(-5L)));
  EXPECT_EQ(std::vector<std::string>{"4294967295"},
            Items(StrVector(static_cast<unsigned long>(ULONG_MAX))));
  EXPECT_EQ(std::vector<std::string>{"0.25"}, Items(StrVector(0.25)));
  // A null text gives a list with one empty element, not an empty list.
  EXPECT_EQ(std::vector<std::string>{""},
            Items(StrVector(static_cast<const char*>(nullptr))));
  StrVector copy(StrVector("x") << "y");
  StrVector assigned("z");
  assigned = copy;
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Items(assigned));
}

TEST(KvVector, IndexPastTheEndThrowsCode17) {
  KvVector<std::string> v;
  try {
    // Index 0 is already out of range while the list is empty; later 3 is, with three elements.
    v[0];
    FAIL() << "no exception";
  } catch (const KvVectorExcept& e) {
    EXPECT_EQ(17, e.GetCode());
    EXPECT_FALSE(e.IsCritical());
    // The accented letters are written as byte escapes, so the expected message does not depend on
    // the encoding of the source.
    EXPECT_STREQ("Az adat nem tal\xE1lhat\xF3!", e.what());
  }
  v.Append("a");
  v.Append("b");
  v.Append("c");
  EXPECT_EQ("c", v[2]);
  const KvVector<std::string>& constView = v;
  EXPECT_THROW(constView[3], KvVectorExcept);
  EXPECT_EQ(3u, v.size());
  // Assign replaces the three elements by a single one.
  v.Assign("only");
  EXPECT_EQ(1u, v.size());
  EXPECT_EQ("only", v[0]);
  EXPECT_FALSE(v.IsEmpty());
  EXPECT_TRUE(KvVector<int>().IsEmpty());
}

// The ordered map and the hashed one behave alike.
template <typename Map>
class KvMapKinds : public ::testing::Test {};
using KvMapTypes = ::testing::Types<KvMap<std::string, int>, KvHashMap<std::string, int>>;
TYPED_TEST_SUITE(KvMapKinds, KvMapTypes);

TYPED_TEST(KvMapKinds, GetOfAMissingKeyThrowsCode8AndAddsNothing) {
  TypeParam m;
  EXPECT_TRUE(m.Add("A", 1));
  EXPECT_FALSE(m.Add("A", 2));
  EXPECT_EQ(1, m.Get("A"));
  // Get hands out a reference, so assigning through it changes the stored value from 1 to 5.
  m.Get("A") = 5;
  const TypeParam& constView = m;
  EXPECT_EQ(5, constView.Get("A"));
  try {
    m.Get("B");
    FAIL() << "no exception";
  } catch (const KvMapExcept& e) {
    EXPECT_EQ(8, e.GetCode());
    EXPECT_TRUE(e.IsCritical());
    EXPECT_STREQ("Hi\xE1nyz\xF3 objektum!", e.what());
  }
  EXPECT_THROW(constView.Get("B"), KvMapExcept);
  // Neither lookup of "B" may insert an element, as operator[] of a standard map would.
  EXPECT_EQ(1u, m.size());
}

TEST(KvMap, AddOfAMovedValueTakesItOnlyForANewKey) {
  KvHashMap<int, std::string> m;
  std::string first = "first";
  EXPECT_TRUE(m.Add(1, std::move(first)));
  std::string second = "second";
  // std::move only permits the transfer; as key 1 exists, Add must leave the string with the
  // caller.
  EXPECT_FALSE(m.Add(1, std::move(second)));
  EXPECT_EQ("first", m.Get(1));
  EXPECT_EQ("second", second);  // not taken
}

TEST(KvSet, ChainsAndIgnoresAbsentValues) {
  KvSet s;
  s.Add(0).Add(5).Add(5);
  EXPECT_EQ(2u, s.size());
  EXPECT_TRUE(s.Contains(5));
  s.Remove(7).Remove(0);
  EXPECT_EQ(KvSet().Add(5), s);
  KvSet other;
  other.Add(1).Add(2);
  // {5} plus {1, 2} gives {1, 2, 5}; taking off 2 and the absent 99 leaves {1, 5}.
  s.AddAll(other).RemoveAll(KvSet().Add(2).Add(99));
  EXPECT_EQ(KvSet().Add(1).Add(5), s);
  // The argument is the set itself, so it shrinks while its values are being removed and must
  // still end up empty.
  s.RemoveAll(s);
  EXPECT_TRUE(s.empty());
}

}  // namespace
