#ifndef KVOUTILS_KVMAP_H_
#define KVOUTILS_KVMAP_H_

#include <map>
#include <unordered_map>
#include <utility>

#include "KvoExceptBase.h"

// Raised by KvMap::Get for a missing key: code 8, no message, no location.
class KvMapExcept : public KvoExceptBase {
 public:
  KvMapExcept();
  ~KvMapExcept() override;
};

// A standard map whose lookup never inserts: Get throws KvMapExcept for a
// missing key, Add keeps a value already present. Ordered by default; a map
// whose order is never looked at may sit on a hashed container instead
// (KvHashMap), which finds a key in constant time.
template <typename K, typename V, typename Container = std::map<K, V>>
class KvMap : public Container {
 public:
  using Base = Container;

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
  // The same, moving the value in; a value not taken is left as it was.
  bool Add(const K& key, V&& value) { return Base::try_emplace(key, std::move(value)).second; }
};

// A KvMap on a hash table: the same Get and Add, no order among the keys.
template <typename K, typename V>
using KvHashMap = KvMap<K, V, std::unordered_map<K, V>>;

#endif  // KVOUTILS_KVMAP_H_
