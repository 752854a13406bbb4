#ifndef KVOUTILS_KVMAP_H_
#define KVOUTILS_KVMAP_H_

#include <map>

#include "KvoExceptBase.h"

// Raised by KvMap::Get for a missing key: code 8, no message, no location.
class KvMapExcept : public KvoExceptBase {
 public:
  KvMapExcept();
  ~KvMapExcept() override;
};

// A standard ordered map whose lookup never inserts: Get throws
// KvMapExcept for a missing key, Add keeps a value already present.
template <typename K, typename V>
class KvMap : public std::map<K, V> {
 public:
  using Base = std::map<K, V>;

  V& Get(const K& key) {
    typename Base::iterator it = Base::find(key);
    if (it == Base::end()) throw KvMapExcept();
    return it->second;
  }
  const V& Get(const K& key) const {
    typename Base::const_iterator it = Base::find(key);
    if (it == Base::end()) throw KvMapExcept();
    return it->second;
  }

  // Inserts the pair; false (and the stored value unchanged) when the key
  // is present already.
  bool Add(const K& key, const V& value) {
    return Base::insert(typename Base::value_type(key, value)).second;
  }
};

#endif  // KVOUTILS_KVMAP_H_
