#ifndef KVOUTILS_KVOBUF_H_
#define KVOUTILS_KVOBUF_H_

#include <string>

class KvoBuf;

// Cursor of one KvoBuf: an offset that never leaves [0, size] of its owner.
// It belongs to its buffer for life and is neither copied nor reassigned.
class KvoBufPos {
 public:
  explicit KvoBufPos(const KvoBuf& owner) : owner_(owner), pos_(0) {}
  KvoBufPos(const KvoBufPos&) = delete;
  KvoBufPos& operator=(const KvoBufPos&) = delete;

  unsigned GetPos() const { return pos_; }
  // Throws KvoExceptBaseArg 10 (with the position) past the owner's size.
  void SetPos(unsigned position);
  // Moves by delta; outside the buffer it throws (strict: 11 before the
  // start, 10 past the end, with the delta) or stops at the nearer edge.
  unsigned Move(int delta, bool strict);

 private:
  friend class KvoBuf;
  void Reset() { pos_ = 0; }

  const KvoBuf& owner_;
  unsigned pos_;
};

// An owned block of bytes, zero-filled whenever it is allocated, with its
// size and a checked cursor. Blocks are allocated with new[] and freed with
// delete[]: that is also how a block handed out by Detach is released and how
// one given to Attach must have been made. Replacing or dropping the block
// returns the cursor to 0.
class KvoBuf {
 public:
  KvoBuf();
  KvoBuf(const char* bytes, unsigned length);
  KvoBuf(char fill, unsigned length);
  explicit KvoBuf(const std::string& text);
  KvoBuf(const KvoBuf& other);
  KvoBuf& operator=(const KvoBuf& other);
  virtual ~KvoBuf();

  char* GetData() const { return data_; }
  unsigned GetSize() const { return size_; }
  bool IsEmpty() const { return size_ == 0; }

  KvoBufPos& Pos() { return pos_; }
  const KvoBufPos& Pos() const { return pos_; }

  void Clear();
  // Replaces the content by a copy of the bytes; they may lie in this
  // buffer's own block.
  KvoBuf& Set(const char* bytes, unsigned length);
  KvoBuf& Append(const char* bytes, unsigned length);
  // The text and its terminating NUL; a null text appends nothing.
  KvoBuf& Append(const char* text);
  KvoBuf& Append(const std::string& text);
  KvoBuf& Assign(const std::string& text);
  KvoBuf& Assign(char fill, unsigned length);

  // Overwrites bytes in place; the buffer never grows.
  bool Write(unsigned position, const void* bytes, unsigned length, bool strict);

  // Hands the block and its size to the caller (who frees it with delete[]).
  void Detach(char*& data, unsigned& size);
  void Detach(unsigned char*& data, unsigned& size);
  // Forgets the block without freeing it.
  void Release();
  // Takes ownership of a block made with new[].
  void Attach(char* block, unsigned size);

 private:
  void Take(char* block, unsigned size);

  char* data_;
  unsigned size_;
  KvoBufPos pos_;
};

bool operator==(const KvoBuf& a, const KvoBuf& b);
bool operator==(const KvoBuf& buf, const char* text);
bool operator!=(const KvoBuf& buf, const char* text);

#endif  // KVOUTILS_KVOBUF_H_
