/*
 * Manages one heap block of bytes together with a cursor into it. Operations that build new
 * content fill a separate block first and then install it through Take, which sets pointer and
 * size together and returns the cursor to 0. Take frees nothing, so each caller must first delete
 * the old block or pass its ownership on. Range violations throw with a code and the offending
 * values, or are clamped or refused when the caller did not ask for strictness.
 */
#include "KvoBuf.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "KvoExceptBaseArg.h"
#include "StrVector.h"

namespace {

const char kModule[] = "GenModules/KvoUtils/KvoBuf";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// A zero-filled block of length bytes (length > 0).
std::unique_ptr<char[]> NewBlock(unsigned length) {
  // The empty parentheses value-initialise the array, which is what fills it with zeros.
  return std::unique_ptr<char[]>(new char[length]());
}

}  // namespace

void KvoBufPos::SetPos(unsigned position) {
  // A position equal to the size is allowed: it is the end, behind the last byte.
  if (position > owner_.GetSize())
    throw KvoExceptBaseArg(10, Here(__LINE__), StrVector() << position);
  pos_ = position;
}

unsigned KvoBufPos::Move(int delta, bool strict) {
  // Added in 64 bits so that the unsigned offset cannot wrap: position 3 moved by -5 gives -2,
  // which throws 11 when strict and stops at 0 otherwise.
  const std::int64_t target = static_cast<std::int64_t>(pos_) + delta;
  if (target < 0) {
    if (strict) throw KvoExceptBaseArg(11, Here(__LINE__), StrVector() << delta);
    pos_ = 0;
  } else if (target > static_cast<std::int64_t>(owner_.GetSize())) {
    if (strict) throw KvoExceptBaseArg(10, Here(__LINE__), StrVector() << delta);
    pos_ = owner_.GetSize();
  } else {
    pos_ = static_cast<unsigned>(target);
  }
  return pos_;
}

// The cursor only keeps a reference to the buffer here, so it may be bound while the buffer is
// still being constructed.
KvoBuf::KvoBuf() : data_(nullptr), size_(0), pos_(*this) {}

// Delegating to the default constructor gives Set a null block it can delete, and lets the
// destructor run if Set throws.
KvoBuf::KvoBuf(const char* bytes, unsigned length) : KvoBuf() { Set(bytes, length); }

KvoBuf::KvoBuf(char fill, unsigned length) : KvoBuf() { Assign(fill, length); }

KvoBuf::KvoBuf(const std::string& text) : KvoBuf() { Assign(text); }

KvoBuf::KvoBuf(const KvoBuf& other) : KvoBuf() {
  Set(other.data_, other.size_);
  // Must follow Set, which returned the cursor to 0; the sizes are equal now, so the position is
  // in range.
  pos_.SetPos(other.pos_.GetPos());
}

KvoBuf& KvoBuf::operator=(const KvoBuf& other) {
  if (this != &other) {
    Set(other.data_, other.size_);
    pos_.SetPos(other.pos_.GetPos());
  }
  return *this;
}

KvoBuf::~KvoBuf() { delete[] data_; }

void KvoBuf::Take(char* block, unsigned size) {
  data_ = block;
  // A null block forces size 0, so a size above 0 implies a block.
  size_ = block ? size : 0;
  pos_.Reset();
}

void KvoBuf::Clear() {
  delete[] data_;
  Take(nullptr, 0);
}

KvoBuf& KvoBuf::Set(const char* bytes, unsigned length) {
  if (!bytes || length == 0) {
    Clear();
    return *this;
  }
  // Copy before the old block goes: the bytes may be part of it.
  std::unique_ptr<char[]> block = NewBlock(length);
  std::memcpy(block.get(), bytes, length);
  delete[] data_;
  Take(block.release(), length);
  return *this;
}

KvoBuf& KvoBuf::Append(const char* bytes, unsigned length) {
  if (!bytes || length == 0) return *this;
  // Tested by subtraction, because size_ + length could itself wrap around.
  if (length > UINT32_MAX - size_) throw std::bad_alloc();
  std::unique_ptr<char[]> block = NewBlock(size_ + length);
  if (size_) std::memcpy(block.get(), data_, size_);
  // The old block is still alive here, so the appended bytes may come from this very buffer.
  std::memcpy(block.get() + size_, bytes, length);
  const unsigned newSize = size_ + length;
  delete[] data_;
  Take(block.release(), newSize);
  return *this;
}

KvoBuf& KvoBuf::Append(const char* text) {
  if (!text) return *this;
  // The terminating NUL is counted in, so appending "ab" twice gives six bytes with a NUL after
  // each text.
  return Append(text, static_cast<unsigned>(std::strlen(text) + 1));
}

// Passing the text as a C string ends it at its first NUL, should it contain one.
KvoBuf& KvoBuf::Append(const std::string& text) { return Append(text.c_str()); }

KvoBuf& KvoBuf::Assign(const std::string& text) {
  Clear();
  return Append(text);
}

KvoBuf& KvoBuf::Assign(char fill, unsigned length) {
  Clear();
  if (length == 0) return *this;
  std::unique_ptr<char[]> block = NewBlock(length);
  std::memset(block.get(), static_cast<unsigned char>(fill), length);
  Take(block.release(), length);
  return *this;
}

bool KvoBuf::Write(unsigned position, const void* bytes, unsigned length, bool strict) {
  // The first test keeps size_ - position from wrapping, and the second avoids adding. With size
  // 10 and position 8, a length of 3 exceeds the 2 bytes left and is refused before anything is
  // written.
  if (position > size_ || length > size_ - position) {
    if (strict) throw KvoExceptBaseArg(12, Here(__LINE__), StrVector() << size_ << position);
    return false;
  }
  // memmove, because the source may overlap the target inside this buffer.
  if (length) std::memmove(data_ + position, bytes, length);
  return true;
}

void KvoBuf::Detach(char*& data, unsigned& size) {
  data = data_;
  size = size_;
  // The block now belongs to the caller, so it is dropped here without being freed.
  Take(nullptr, 0);
}

void KvoBuf::Detach(unsigned char*& data, unsigned& size) {
  char* block = nullptr;
  Detach(block, size);
  data = reinterpret_cast<unsigned char*>(block);
}

void KvoBuf::Release() { Take(nullptr, 0); }

void KvoBuf::Attach(char* block, unsigned size) {
  // Attaching the block already held must not free it; then only the size and the cursor change.
  if (block != data_) delete[] data_;
  Take(block, size);
}

bool operator==(const KvoBuf& a, const KvoBuf& b) {
  // Settled first, so that memcmp below is not reached with null data.
  if (a.IsEmpty()) return b.IsEmpty();
  if (a.GetSize() != b.GetSize()) return false;
  return std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0;
}

bool operator==(const KvoBuf& buf, const char* text) {
  if (!text) return buf.IsEmpty();
  if (buf.IsEmpty()) return false;
  // Compare byte by byte so that a shorter text is never read past its NUL.
  const char* data = buf.GetData();
  for (unsigned i = 0; i < buf.GetSize(); ++i) {
    if (data[i] != text[i]) return false;
    // The text ends here, so its NUL must also be the buffer's last byte: "ab" equals the three
    // bytes a, b, NUL, but not a longer buffer with more behind that NUL.
    if (text[i] == '\0') return i + 1 == buf.GetSize();
  }
  return true;
}

bool operator!=(const KvoBuf& buf, const char* text) { return !(buf == text); }
