/*
 * Gives the exception for a missing map key its fixed code.
 */
#include "KvMap.h"

namespace {
const int kMissingObject = 8;
}

KvMapExcept::KvMapExcept() : KvoExceptBase(kMissingObject) {}

KvMapExcept::~KvMapExcept() = default;
