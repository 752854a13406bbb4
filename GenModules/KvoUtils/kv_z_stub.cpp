/*
 * Packs a byte buffer into a self-describing compressed block and unpacks it again through zlib. A
 * block is a six-byte header, the characters '3' and 'S' plus the uncompressed length, followed by
 * one zlib stream. Unpacking checks the two characters and sizes its buffer from the stored length
 * before inflating. Failures are thrown as KvoZLibExcept, and successful results are new[] arrays
 * that pass to the caller.
 */
#include "kv_z_stub.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "KvoExceptLocation.h"
#include "KvoZLibExcept.h"
#include "StrVector.h"

namespace {

const char kModule[] = "GenModules/KvoUtils/kv_z_stub";

const unsigned kHeaderLength = 6;
// Room beyond the input size for the header and for data that deflate makes larger instead of
// smaller.
const unsigned kWorkReserve = 1024;
const size_t kMaxMessage = 259;

KvoZLibExcept Error(int code, int line, const StrVector& args = StrVector()) {
  return KvoZLibExcept(code, KvoExceptLocation(kModule, "NULL", line), args);
}

// zlib's message of a stream, cut to the length the texts allow.
std::string StreamMessage(const z_stream& stream) {
  if (!stream.msg) return std::string();
  std::string text(stream.msg);
  if (text.size() > kMaxMessage) text.resize(kMaxMessage);
  return text;
}

// The nothrow form turns a failed allocation into error 851, reported with the caller's line.
template <typename T>
std::unique_ptr<T[]> Allocate(unsigned length, int line) {
  // A zero-length block is still a block the caller can free.
  std::unique_ptr<T[]> block(new (std::nothrow) T[length ? length : 1]());
  if (!block) throw Error(851, line);
  return block;
}

// Lowest byte first whatever the machine's byte order: 300 is stored as 2C 01 00 00 (hex).
void PutLength(unsigned char* at, unsigned value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

unsigned GetLength(const unsigned char* at) {
  unsigned value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

}  // namespace

// The outputs are assigned only after the last step that can throw, so a failure leaves them
// unchanged.
void kvCompressBuf(unsigned char*& block, unsigned& blockLength,
                   const char* input, unsigned inputLength, int level) {
  if (inputLength > kKvZMaxInput) throw Error(850, __LINE__);
  const unsigned workLength = inputLength + kWorkReserve;
  std::unique_ptr<unsigned char[]> work = Allocate<unsigned char>(workLength, __LINE__);
  work[0] = '3';
  work[1] = 'S';
  PutLength(&work[2], inputLength);

  z_stream stream;
  // Null allocator fields make zlib use its default allocation routines.
  std::memset(&stream, 0, sizeof stream);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
  stream.avail_in = inputLength;
  stream.next_out = work.get() + kHeaderLength;
  stream.avail_out = workLength - kHeaderLength;
  if (deflateInit(&stream, level) != Z_OK) throw Error(852, __LINE__);
  // All input goes in with one call, so any result but Z_STREAM_END, a full work buffer included,
  // is a failure.
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
    const std::string message = StreamMessage(stream);
    deflateEnd(&stream);
    throw Error(853, __LINE__, StrVector() << message);
  }
  const unsigned streamLength = static_cast<unsigned>(stream.total_out);
  if (deflateEnd(&stream) != Z_OK) throw Error(854, __LINE__);

  const unsigned length = kHeaderLength + streamLength;
  std::unique_ptr<unsigned char[]> result = Allocate<unsigned char>(length, __LINE__);
  // Copying to an exact-size array drops the unused reserve: a 20-byte stream gives a 26-byte
  // block.
  std::memcpy(result.get(), work.get(), length);
  block = result.release();
  blockLength = length;
}

int kvUncompressBuf(char*& data, unsigned& dataLength,
                    const unsigned char* block, unsigned blockLength) {
  if (!block || blockLength < kHeaderLength || block[0] != '3' || block[1] != 'S')
    throw Error(855, __LINE__);
  const unsigned declared = GetLength(block + 2);
  std::unique_ptr<char[]> buffer = Allocate<char>(declared, __LINE__);
  dataLength = declared;

  z_stream stream;
  std::memset(&stream, 0, sizeof stream);
  stream.next_in = const_cast<Bytef*>(block + kHeaderLength);
  stream.avail_in = blockLength - kHeaderLength;
  stream.next_out = reinterpret_cast<Bytef*>(buffer.get());
  stream.avail_out = declared;
  if (inflateInit(&stream) != Z_OK) throw Error(852, __LINE__);
  // A stream that yields more than the declared length cannot finish here and ends in error 856.
  if (inflate(&stream, Z_FINISH) != Z_STREAM_END) {
    const std::string message = StreamMessage(stream);
    inflateEnd(&stream);
    throw Error(856, __LINE__, StrVector() << message);
  }
  const unsigned length = static_cast<unsigned>(stream.total_out);
  if (inflateEnd(&stream) != Z_OK) throw Error(854, __LINE__);

  data = buffer.release();
  // The count really produced replaces the declared one: 10 declared but 8 inflated reports 8.
  dataLength = length;
  return 0;
}
