#pragma once

#include <string>

// The scrambling of user names and passwords in SYSDB dbuser: byte i is
// rotated right by one bit d times, d being digit (i mod 8) of the login key.
namespace zd {

// The login key of this build (8 decimal digits).
const char* LoginKey();

std::string Scramble(const std::string& bytes, const char* key = LoginKey());
std::string Unscramble(const std::string& bytes, const char* key = LoginKey());

}  // namespace zd
