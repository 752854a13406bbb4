// The compressed block: its layout, round trips, the writer's size limit and
// the reader's answers to blocks that are not whole.
#include "kv_z_stub.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KvoZLibExcept.h"

namespace {

// kvCompressBuf hands back an array through its first argument and the caller must free it with
// delete[]. An exception passes through to the caller, which is how ZLibError sees the writer's
// failures.
std::vector<unsigned char> Compress(const std::string& input, int level) {
  unsigned char* block = nullptr;
  unsigned length = 0;
  kvCompressBuf(block, length, input.data(), static_cast<unsigned>(input.size()), level);
  std::unique_ptr<unsigned char[]> owned(block);
  return std::vector<unsigned char>(block, block + length);
}

std::string Uncompress(const std::vector<unsigned char>& block) {
  char* data = nullptr;
  unsigned length = 0;
  EXPECT_EQ(0, kvUncompressBuf(data, length, block.data(),
                               static_cast<unsigned>(block.size())));
  std::unique_ptr<char[]> owned(data);
  // Built with the explicit length, so zero bytes inside the data survive.
  return std::string(data, length);
}

// The code and arguments of the KvoZLibExcept the call throws; 0 when none.
int ZLibError(const std::function<void()>& call, StrVector* args = nullptr,
              std::string* text = nullptr) {
  // Only KvoZLibExcept is turned into a code; any other exception escapes and fails the test.
  // `args` and `text` are written only on a throw, so without one they keep earlier contents.
  try {
    call();
  } catch (KvoZLibExcept& e) {
    if (args) *args = e.GetArgs();
    if (text) *text = e.what();
    return e.GetCode();
  }
  return 0;
}

int UncompressError(const std::vector<unsigned char>& block, StrVector* args = nullptr,
                    std::string* text = nullptr) {
  return ZLibError([&] { Uncompress(block); }, args, text);
}

// Bytes that deflate cannot shrink.
std::string Noise(unsigned length) {
  // The fixed seed gives the same bytes in each run, and a shorter result is the beginning of a
  // longer one.
  std::string bytes(length, '\0');
  unsigned state = 12345;
  for (char& c : bytes) {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The top byte is used
    // because the low bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(KvZStubTest, RoundTrips) {
  const struct {
    std::string input;
    int level;
  } cases[] = {
      {"", 9},
      {"abc", 9},
      {std::string("a\0b\0", 4), 6},
      {std::string(10000, 'x'), 9},
      {Noise(5000), 9},
      {Noise(5000), 0},
      {std::string(100000, 'q') + Noise(300), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.size());
    const std::vector<unsigned char> block = Compress(c.input, c.level);
    // Has to be an ASSERT: the lines below index into the header.
    ASSERT_GE(block.size(), 6u);
    EXPECT_EQ('3', block[0]);
    EXPECT_EQ('S', block[1]);
    EXPECT_EQ(c.input, Uncompress(block));
  }
}

TEST(KvZStubTest, HeaderCarriesMagicAndLittleEndianLength) {
  const std::vector<unsigned char> block = Compress(std::string(10000, 'x'), 9);
  // 10000 is 0x2710, stored with the low byte first as 10 27 00 00.
  const unsigned char header[] = {0x33, 0x53, 0x10, 0x27, 0x00, 0x00};
  EXPECT_EQ(0, std::memcmp(header, block.data(), sizeof header));
  // A zlib stream (RFC 1950) follows: CMF 0x78 and a check-valid FLG.
  EXPECT_EQ(0x78, block[6]);
  // The first two bytes, read as a big-endian number, must be a multiple of 31: 0x78 0xDA is 30938
  // = 31 * 998.
  EXPECT_EQ(0, (block[6] * 256 + block[7]) % 31);
  EXPECT_LT(block.size(), 200u);
}

TEST(KvZStubTest, EmptyInputIsHeaderAndEightByteStream) {
  const std::vector<unsigned char> block = Compress("", 9);
  // 6 header bytes and 8 of zlib stream: 2 for its header, 2 for an empty deflate block and 4 for
  // the checksum.
  ASSERT_EQ(14u, block.size());
  const unsigned char header[] = {0x33, 0x53, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(header, block.data(), sizeof header));
  EXPECT_EQ("", Uncompress(block));
}

TEST(KvZStubTest, WriterSizeLimit) {
  const std::string limit(kKvZMaxInput, '\0');
  const std::vector<unsigned char> block = Compress(limit, 9);
  EXPECT_EQ(limit, Uncompress(block));

  // One byte more is refused before the input is looked at.
  unsigned char* out = nullptr;
  unsigned length = 0;
  StrVector args;
  // The null pointer is deliberate: the length alone must cause the refusal, and `out` stays
  // untouched.
  EXPECT_EQ(850, ZLibError([&] { kvCompressBuf(out, length, nullptr, kKvZMaxInput + 1, 9); },
                           &args));
  EXPECT_TRUE(args.empty());
  EXPECT_EQ(nullptr, out);
}

TEST(KvZStubTest, WriterFailures) {
  // Incompressible input near the limit outgrows input + 1024 bytes.
  const std::string noise = Noise(kKvZMaxInput - 10);
  StrVector args;
  EXPECT_EQ(853, ZLibError([&] { Compress(noise, 9); }, &args));
  ASSERT_EQ(1u, args.size());
  // The one argument carries zlib's message; running out of output space leaves none, so it is
  // empty.
  EXPECT_EQ("", args[0]);

  // A level zlib does not know.
  EXPECT_EQ(852, ZLibError([&] { Compress("abc", 10); }));

  // Bytes announced but not given are zlib's stream error, not an empty block.
  unsigned char* out = nullptr;
  unsigned length = 0;
  EXPECT_EQ(853, ZLibError([&] { kvCompressBuf(out, length, nullptr, 3, 9); }, &args));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(StrVector("stream error"), args);
  // A null pointer is fine when the length is 0 and gives the same 14 bytes as an empty string.
  kvCompressBuf(out, length, nullptr, 0, 9);
  std::unique_ptr<unsigned char[]> empty(out);
  EXPECT_EQ(14u, length);
}

TEST(KvZStubTest, ReaderRefusesWhatIsNotAWholeBlock) {
  const std::vector<unsigned char> good = Compress("some text to keep", 9);
  std::vector<unsigned char> badMagic = good;
  badMagic[0] = 0x34;
  std::vector<unsigned char> badSecond = good;
  badSecond[1] = 's';
  std::vector<unsigned char> badStream = good;
  // Index 6 is the first byte after the header, so this damages the zlib header and leaves the
  // magic and the length intact.
  badStream[6] ^= 0xFF;
  // Cuts into the 4-byte checksum at the end: the compressed data is complete, but the stream is
  // not.
  std::vector<unsigned char> truncated(good.begin(), good.end() - 3);
  std::vector<unsigned char> declaredSmaller = good;
  // The text has 17 characters; the header now announces 5, too few for what the stream holds.
  declaredSmaller[2] = 5;

  const struct {
    const char* name;
    std::vector<unsigned char> block;
    int code;
  } cases[] = {
      {"first byte", badMagic, 855},
      {"second byte", badSecond, 855},
      {"magic only", {0x33, 0x53}, 855},
      {"five bytes", {0x33, 0x53, 0, 0, 0}, 855},
      {"empty", {}, 855},
      {"damaged stream", badStream, 856},
      {"truncated stream", truncated, 856},
      {"declared smaller than the data", declaredSmaller, 856},
      {"header without stream", {0x33, 0x53, 0, 0, 0, 0}, 856},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StrVector args;
    EXPECT_EQ(c.code, UncompressError(c.block, &args));
    // 856 comes with zlib's message as its argument. 855 is decided on the header alone and has
    // none.
    EXPECT_EQ(c.code == 856 ? 1u : 0u, args.size());
  }
}

TEST(KvZStubTest, ReaderGivesStreamLengthWhenDeclaredLarger) {
  std::vector<unsigned char> block = Compress("abcdef", 9);
  block[3] = 1;  // declares 262 bytes
  // The length returned is that of the unpacked data, 6, and not the larger one in the header.
  EXPECT_EQ("abcdef", Uncompress(block));
}

TEST(KvZStubTest, ErrorTextsCarryZlibsMessage) {
  std::vector<unsigned char> block = Compress("abc", 9);
  // 0x79 0xDA is 31194, which leaves 8 when divided by 31, so zlib stops at the header.
  block[6] = 0x79;  // no valid zlib header any more
  StrVector args;
  std::string text;
  ASSERT_EQ(856, UncompressError(block, &args, &text));
  ASSERT_EQ(1u, args.size());
  EXPECT_EQ("incorrect header check", args[0]);
  // The accented letters are single-byte escapes, so the comparison does not depend on the
  // encoding of this source file.
  EXPECT_EQ(
      "Kicsomagol\xE1si hiba! A kicsomagol\xE1s a k\xF6vetkez\xF5 hib\xE1val "
      "\xE9rt v\xE9get: incorrect header check",
      text);

  ASSERT_EQ(855, UncompressError({0x31, 0x53, 0, 0, 0, 0}, nullptr, &text));
  EXPECT_EQ("S\xE9r\xFClt az \xE1llom\xE1ny!", text);

  // Built directly, without a failing call, to check the code range and the text for a code on its
  // own.
  const KvoZLibExcept e(850, StrVector());
  EXPECT_EQ(850, e.GetCodeRange().first);
  EXPECT_EQ(899, e.GetCodeRange().second);
  EXPECT_EQ(20850, e.GetResourceBase());
  EXPECT_STREQ("Az adat m\xE9rete t\xFAl nagy!", e.what());
}

}  // namespace
