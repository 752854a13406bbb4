#ifndef KVOUTILS_KVVECTOR_H_
#define KVOUTILS_KVVECTOR_H_

#include <memory>
#include <vector>

#include "KvoExceptBase.h"

// Raised by KvVector for an index at or past the end: code 17, no message,
// no location.
class KvVectorExcept : public KvoExceptBase {
 public:
  KvVectorExcept();
  ~KvVectorExcept() override;
};

// A standard vector whose index access is checked: an index that is not
// less than the size throws KvVectorExcept and changes nothing.
template <typename T, typename Alloc = std::allocator<T>>
class KvVector : public std::vector<T, Alloc> {
 public:
  using Base = std::vector<T, Alloc>;

  T& operator[](unsigned index) {
    if (index >= Base::size()) throw KvVectorExcept();
    return Base::operator[](index);
  }
  const T& operator[](unsigned index) const {
    if (index >= Base::size()) throw KvVectorExcept();
    return Base::operator[](index);
  }

  // Replaces the whole content by the one element.
  void Assign(const T& element) {
    Base::clear();
    Base::push_back(element);
  }
  void Append(const T& element) { Base::push_back(element); }
  bool IsEmpty() const { return Base::empty(); }
};

#endif  // KVOUTILS_KVVECTOR_H_
