/*
 * Gives the exception for an index out of range its fixed code.
 */
#include "KvVector.h"

namespace {
const int kDataNotFound = 17;
}

KvVectorExcept::KvVectorExcept() : KvoExceptBase(kDataNotFound) {}

KvVectorExcept::~KvVectorExcept() = default;
