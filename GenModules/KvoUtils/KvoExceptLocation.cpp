/*
 * Stores a throw place; null texts become empty because std::string cannot take a null pointer.
 */
#include "KvoExceptLocation.h"

KvoExceptLocation::KvoExceptLocation() : line_(0) {}

KvoExceptLocation::KvoExceptLocation(const char* file, const char* function,
                                     int line)
    : file_(file != nullptr ? file : ""),
      function_(function != nullptr ? function : ""),
      line_(line) {}
