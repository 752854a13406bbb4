#ifndef KVOUTILS_KV_Z_STUB_H_
#define KVOUTILS_KV_Z_STUB_H_

// The compressed block: "3S", the uncompressed length as a little-endian
// 32-bit value, then one complete zlib stream. The block stores no length of
// its own; whoever keeps a block keeps its length beside it.
//
// Both functions hand out blocks made with new[] (the allocator of KvoBuf),
// which the caller owns and frees with delete[]. Every failure throws
// KvoZLibExcept after freeing what the function allocated; nothing is handed
// out then.

// Largest input the writer accepts.
const unsigned kKvZMaxInput = 0xA00000;

// Compresses the input at the given zlib level (0-9) into a new block.
// 850: input too large; 851: no memory; 852/854: zlib stream not set up or
// not ended; 853 (zlib's message): the stream did not fit input + 1024
// bytes.
void kvCompressBuf(unsigned char*& block, unsigned& blockLength,
                   const char* input, unsigned inputLength, int level);

// Expands a block into a new buffer; dataLength is what the stream gave,
// which may be less than the length the header declares. 855: not a block
// (no "3S", or shorter than its header); 851: no memory for the declared
// length; 852/854: zlib stream not set up or not ended; 856 (zlib's
// message): the stream is damaged or longer than declared. Answers 0.
int kvUncompressBuf(char*& data, unsigned& dataLength,
                    const unsigned char* block, unsigned blockLength);

#endif  // KVOUTILS_KV_Z_STUB_H_
