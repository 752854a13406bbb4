/*
 * Wraps the standard set's operations so that each mutator returns the set itself and calls can be
 * chained.
 */
#include "KvSet.h"

bool KvSet::Contains(int value) const { return find(value) != end(); }

KvSet& KvSet::Add(int value) {
  insert(value);
  return *this;
}

KvSet& KvSet::Remove(int value) {
  erase(value);
  return *this;
}

KvSet& KvSet::AddAll(const KvSet& other) {
  insert(other.begin(), other.end());
  return *this;
}

KvSet& KvSet::RemoveAll(const KvSet& other) {
  if (&other == this) {
    clear();  // erasing while walking the same set would be undefined
    return *this;
  }
  // Values absent from this set are skipped without effect.
  for (int value : other) erase(value);
  return *this;
}
