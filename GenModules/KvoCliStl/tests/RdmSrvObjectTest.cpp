// The server objects' virtual slot order: Create first, Drop second, the
// destructor behind them, in the base and in both derived objects.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "RdmBookmark.h"
#include "RdmCursor.h"
#include "RdmSrvObject.h"

namespace {

// The virtual slot a member function pointer names, -1 for a function that
// is not virtual. In the Itanium C++ ABI, which GCC and Clang follow on x86,
// a pointer to a virtual member function holds 1 + the byte offset of its
// slot in the virtual table, followed by the this-adjustment.
template <typename MemberFunction>
std::ptrdiff_t SlotOf(MemberFunction function) {
  static_assert(sizeof function == 2 * sizeof(std::ptrdiff_t),
                "a member function pointer of the Itanium C++ ABI");
  std::ptrdiff_t words[2];
  std::memcpy(words, &function, sizeof words);
  if ((words[0] & 1) == 0) return -1;
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// The probes only name the protected members; none is ever made.
template <typename Object>
struct SlotProbe : Object {
  static std::ptrdiff_t CreateSlot() { return SlotOf(&SlotProbe::Create); }
  static std::ptrdiff_t DropSlot() { return SlotOf(&SlotProbe::Drop); }
};

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__i386__) || defined(__x86_64__))
TEST(RdmSrvObjectTest, CreateAndDropAreTheFirstTwoSlots) {
  EXPECT_EQ(0, SlotProbe<RdmSrvObject>::CreateSlot());
  EXPECT_EQ(1, SlotProbe<RdmSrvObject>::DropSlot());
  EXPECT_EQ(0, SlotProbe<RdmBookmark>::CreateSlot());
  EXPECT_EQ(1, SlotProbe<RdmBookmark>::DropSlot());
  EXPECT_EQ(0, SlotProbe<RdmCursor>::CreateSlot());
  EXPECT_EQ(1, SlotProbe<RdmCursor>::DropSlot());
  // A non-virtual member reads as none.
  EXPECT_EQ(-1, SlotOf(&RdmSrvObject::Release));
}
#endif

}  // namespace
