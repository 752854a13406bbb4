#ifndef KVOUTILS_KVSET_H_
#define KVOUTILS_KVSET_H_

#include <set>

// A standard ordered set of integers with chainable mutators.
class KvSet : public std::set<int> {
 public:
  bool Contains(int value) const;
  KvSet& Add(int value);
  // Erases the value when present; no change otherwise.
  KvSet& Remove(int value);
  KvSet& AddAll(const KvSet& other);
  KvSet& RemoveAll(const KvSet& other);
};

#endif  // KVOUTILS_KVSET_H_
