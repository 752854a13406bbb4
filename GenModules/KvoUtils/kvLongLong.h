#ifndef KVOUTILS_KVLONGLONG_H_
#define KVOUTILS_KVLONGLONG_H_

// An unsigned 64-bit value held as two unsigned 32-bit words (file sizes and
// their sums). Its arithmetic never wraps: a carry out of the high word, a
// borrow below zero, a negative source and a conversion that does not fit
// throw KvoExceptBaseArg code 12 with the words involved as arguments.
// A refused operation leaves the value as it was: a carry or borrow of the
// low word that fails is reported with the high word as it would have been
// (increased or decreased by the other's high word), but that word is not
// kept.
class kvLongLong {
 public:
  kvLongLong();
  kvLongLong(unsigned long low, unsigned long high);
  kvLongLong(unsigned long value);  // NOLINT: a word is a value
  kvLongLong(long value);           // NOLINT: a word is a value
  kvLongLong(const kvLongLong& other) = default;
  kvLongLong& operator=(const kvLongLong& other) = default;

  kvLongLong& operator+=(const kvLongLong& other);
  kvLongLong& operator+=(unsigned long value);
  // A negative value subtracts its magnitude.
  kvLongLong& operator+=(long value);
  kvLongLong& operator-=(const kvLongLong& other);
  kvLongLong& operator-=(unsigned long value);
  // A negative value adds its magnitude.
  kvLongLong& operator-=(long value);

  kvLongLong operator+(const kvLongLong& other) const;
  kvLongLong operator+(unsigned long value) const;
  kvLongLong operator+(long value) const;
  kvLongLong operator-(const kvLongLong& other) const;
  kvLongLong operator-(unsigned long value) const;
  kvLongLong operator-(long value) const;

  // The low word; the value must fit it.
  explicit operator unsigned long() const;
  // The low word; the value must fit a non-negative long.
  explicit operator long() const;

  bool operator==(const kvLongLong& other) const;
  bool operator!=(const kvLongLong& other) const;
  bool operator<(const kvLongLong& other) const;
  bool operator>(const kvLongLong& other) const;
  bool operator<=(const kvLongLong& other) const;
  bool operator>=(const kvLongLong& other) const;

  // The low word of the value.
  unsigned long low;
  // The high word of the value.
  unsigned long high;

 private:
  // Word arithmetic; an error carries `high` and errorArg.
  void AddWord(unsigned long value, unsigned long errorArg);
  void SubWord(unsigned long value, unsigned long errorArg);
  // -1, 0 or 1 as this value is below, equal to or above other.
  int Compare(const kvLongLong& other) const;

  // The word limits the arithmetic is written against.
  unsigned long min;
  unsigned long max;
};

bool operator==(const kvLongLong& a, unsigned long b);
bool operator!=(const kvLongLong& a, unsigned long b);
bool operator<(const kvLongLong& a, unsigned long b);
bool operator>(const kvLongLong& a, unsigned long b);
bool operator<=(const kvLongLong& a, unsigned long b);
bool operator>=(const kvLongLong& a, unsigned long b);
bool operator==(unsigned long a, const kvLongLong& b);
bool operator!=(unsigned long a, const kvLongLong& b);
bool operator<(unsigned long a, const kvLongLong& b);
bool operator>(unsigned long a, const kvLongLong& b);
bool operator<=(unsigned long a, const kvLongLong& b);
bool operator>=(unsigned long a, const kvLongLong& b);

#endif  // KVOUTILS_KVLONGLONG_H_
