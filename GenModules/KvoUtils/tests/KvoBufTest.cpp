/*
 * Exercises a buffer that owns a block of bytes, its size and a cursor, from construction and
 * comparison to bounded writes, copying and handing the block over. Bytes turns a buffer into a
 * std::string and ErrorCode turns a thrown KvoExceptBaseArg into its code and arguments, so
 * results and failures compare as plain values. Several tests carry one buffer through many steps,
 * so later expectations depend on the contents and cursor left by earlier lines.
 */
#include "KvoBuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "KvoExceptBaseArg.h"

namespace {

// The code and arguments of the KvoExceptBaseArg the call throws; 0 when none.
int ErrorCode(const std::function<void()>& call, StrVector* args = nullptr) {
  // Other exception types pass through and fail the test. When nothing is thrown, args keeps what
  // it held before.
  try {
    call();
  } catch (KvoExceptBaseArg& e) {
    if (args) *args = e.GetArgs();
    return e.GetCode();
  }
  return 0;
}

// The explicit size keeps embedded NULs, which a plain C string conversion would cut at.
std::string Bytes(const KvoBuf& buf) { return std::string(buf.GetData(), buf.GetSize()); }

TEST(KvoBufTest, ConstructionForms) {
  const KvoBuf empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(nullptr, empty.GetData());

  // Text brings its terminator along, so "abc" takes 4 bytes; the forms with a count store exactly
  // that many.
  const KvoBuf text(std::string("abc"));
  EXPECT_EQ(4u, text.GetSize());
  EXPECT_EQ('\0', text.GetData()[3]);

  const KvoBuf filled('x', 3);
  EXPECT_EQ("xxx", Bytes(filled));
  const KvoBuf none('x', 0);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(nullptr, none.GetData());

  const KvoBuf bytes("a\0b", 3);
  EXPECT_EQ(std::string("a\0b", 3), Bytes(bytes));
}

TEST(KvoBufTest, Comparisons) {
  const KvoBuf abc(std::string("abc"));
  // The stored terminator takes part in the comparison: against "abcd" the fourth bytes are NUL
  // and 'd', so the two differ.
  EXPECT_TRUE(abc == "abc");
  EXPECT_FALSE(abc == "ab");
  EXPECT_TRUE(abc != "ab");
  EXPECT_FALSE(abc == "abcd");
  EXPECT_FALSE(abc == nullptr);
  EXPECT_TRUE(KvoBuf() == static_cast<const char*>(nullptr));
  EXPECT_FALSE(KvoBuf() == "");
  // Without its NUL the buffer equals the longer text's first bytes.
  EXPECT_TRUE(KvoBuf("ab", 2) == "abc");

  EXPECT_TRUE(KvoBuf() == KvoBuf());
  EXPECT_FALSE(KvoBuf() == KvoBuf('a', 1));
  EXPECT_FALSE(KvoBuf('a', 1) == KvoBuf());
  EXPECT_FALSE(KvoBuf('a', 1) == KvoBuf('a', 2));
  EXPECT_TRUE(KvoBuf("ab", 2) == KvoBuf("ab", 2));
  EXPECT_FALSE(KvoBuf("ab", 2) == KvoBuf("ac", 2));
}

TEST(KvoBufTest, WriteStaysInsideTheBuffer) {
  KvoBuf buf('.', 5);
  EXPECT_TRUE(buf.Write(2, "xyz", 3, false));
  EXPECT_EQ("..xyz", Bytes(buf));
  EXPECT_FALSE(buf.Write(3, "abc", 3, false));
  // In 32 bits 0xFFFFFFFF + 2 wraps to 1, and 1 + 0xFFFFFFFF wraps to 0, so a bounds check on the
  // plain sum would let both writes through.
  EXPECT_FALSE(buf.Write(0xFFFFFFFFu, "ab", 2, false));
  EXPECT_FALSE(buf.Write(1, "ab", 0xFFFFFFFFu, false));
  StrVector args;
  EXPECT_EQ(12, ErrorCode([&] { buf.Write(3, "abc", 3, true); }, &args));
  EXPECT_EQ(StrVector() << "5" << "3", args);
  EXPECT_EQ("..xyz", Bytes(buf));
}

TEST(KvoBufTest, CursorMoves) {
  KvoBuf buf('a', 10);
  // Each case starts at 4 in a buffer of 10. Without strict the target is clamped (4 - 5 gives 0,
  // 4 + 7 gives 10); with strict it throws 11 below the start or 10 past the end and stays at 4.
  struct Case {
    int delta;
    bool strict;
    unsigned result;  // position afterwards
    int code;         // exception thrown, 0 for none
    const char* arg;
  } cases[] = {
      {-5, false, 0, 0, ""},   {-5, true, 4, 11, "-5"}, {7, false, 10, 0, ""},
      {6, true, 10, 0, ""},    {7, true, 4, 10, "7"},   {-4, true, 0, 0, ""},
      {0, true, 4, 0, ""},     {2147483647, false, 10, 0, ""},
      {-2147483647 - 1, true, 4, 11, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    buf.Pos().SetPos(4);
    StrVector args;
    EXPECT_EQ(c.code, ErrorCode([&] { buf.Pos().Move(c.delta, c.strict); }, &args));
    EXPECT_EQ(c.result, buf.Pos().GetPos());
    if (c.code) {
      EXPECT_EQ(StrVector(c.arg), args);
    }
  }
  StrVector args;
  EXPECT_EQ(10, ErrorCode([&] { buf.Pos().SetPos(11); }, &args));
  EXPECT_EQ(StrVector("11"), args);
  // The position equal to the size, one behind the last byte, is still legal.
  buf.Pos().SetPos(10);
  EXPECT_EQ(10u, buf.Pos().GetPos());
}

TEST(KvoBufTest, ReplacingTheBlockResetsTheCursor) {
  KvoBuf buf("abcd", 4);
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"append", [&] { buf.Append("ef", 2); }},
      {"set", [&] { buf.Set("xyz", 3); }},
      {"assign", [&] { buf.Assign(std::string("abcd")); }},
      {"clear", [&] { buf.Clear(); }},
  };
  for (const Case& c : cases) {
    // The cases share one buffer, and position 3 can only be set while it holds at least 3 bytes.
    if (buf.GetSize() < 3) buf.Set("abcd", 4);
    buf.Pos().SetPos(3);
    c.change();
    EXPECT_EQ(0u, buf.Pos().GetPos()) << c.what;
  }
}

TEST(KvoBufTest, AppendAndSetWithNothing) {
  KvoBuf buf("ab", 2);
  buf.Pos().SetPos(1);
  // Appending nothing must leave the cursor at 1 too, whereas a real append resets it to 0.
  buf.Append(nullptr, 3);
  buf.Append("x", 0);
  buf.Append(static_cast<const char*>(nullptr));
  EXPECT_EQ("ab", Bytes(buf));
  EXPECT_EQ(1u, buf.Pos().GetPos());

  buf.Append("cd");
  EXPECT_EQ(std::string("abcd\0", 5), Bytes(buf));
  // A std::string is appended only up to its first NUL: 'e' and the NUL are added, 'f' is not, so
  // 5 bytes become 7.
  buf.Append(std::string("e\0f", 3));
  EXPECT_EQ(std::string("abcd\0e\0", 7), Bytes(buf));

  // Unlike Append, Set with a null pointer or a count of 0 empties the buffer.
  buf.Set(nullptr, 3);
  EXPECT_TRUE(buf.IsEmpty());
  buf.Set("ab", 2);
  buf.Set("ab", 0);
  EXPECT_TRUE(buf.IsEmpty());
}

TEST(KvoBufTest, SetFromItsOwnBytesAndSelfAssignment) {
  KvoBuf buf("0123456789", 10);
  // The source lies inside the block being replaced, so its bytes must be copied before that block
  // goes.
  buf.Set(buf.GetData() + 2, 5);
  EXPECT_EQ("23456", Bytes(buf));
  buf.Set(buf.GetData(), buf.GetSize());
  EXPECT_EQ("23456", Bytes(buf));
  buf.Append(buf.GetData(), buf.GetSize());
  EXPECT_EQ("2345623456", Bytes(buf));

  buf.Pos().SetPos(4);
  KvoBuf& same = buf;
  buf = same;
  EXPECT_EQ("2345623456", Bytes(buf));
  EXPECT_EQ(4u, buf.Pos().GetPos());
}

TEST(KvoBufTest, CopiesOwnTheirBytesAndKeepTheCursor) {
  KvoBuf buf("abc", 3);
  buf.Pos().SetPos(2);
  KvoBuf copy(buf);
  EXPECT_NE(buf.GetData(), copy.GetData());
  EXPECT_EQ("abc", Bytes(copy));
  EXPECT_EQ(2u, copy.Pos().GetPos());
  KvoBuf assigned('z', 9);
  assigned = buf;
  EXPECT_EQ("abc", Bytes(assigned));
  EXPECT_EQ(2u, assigned.Pos().GetPos());
  // The copy's cursor checks against the copy's own size.
  copy.Set("x", 1);
  EXPECT_EQ(10, ErrorCode([&] { copy.Pos().SetPos(2); }));
}

TEST(KvoBufTest, OwnershipHandOver) {
  KvoBuf buf("abc", 3);
  buf.Pos().SetPos(1);
  char* block = nullptr;
  unsigned size = 0;
  // Detach passes the block to the caller, who must attach it again or delete[] it.
  buf.Detach(block, size);
  EXPECT_TRUE(buf.IsEmpty());
  EXPECT_EQ(nullptr, buf.GetData());
  EXPECT_EQ(0u, buf.Pos().GetPos());
  ASSERT_EQ(3u, size);
  EXPECT_EQ(0, std::memcmp(block, "abc", 3));

  buf.Attach(block, size);
  EXPECT_EQ(block, buf.GetData());
  buf.Attach(block, size);  // its own block again: kept, not freed
  EXPECT_EQ("abc", Bytes(buf));

  unsigned char* bytes = nullptr;
  buf.Detach(bytes, size);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(block), bytes);
  delete[] bytes;

  char* kept = new char[2]();
  buf.Attach(kept, 2);
  // Release drops the block without freeing it; otherwise the delete[] below would free it twice.
  buf.Release();
  EXPECT_TRUE(buf.IsEmpty());
  delete[] kept;
}

}  // namespace
