/*
 * Builds the login record from zero bytes and copies each text to its fixed offset, so shorter
 * texts end in a NUL.
 */
#include "LoginRecord.h"

#include <cstdint>
#include <cstring>

namespace zdtest {

std::string LoginBlock(const std::string& user, const std::string& password, const std::string& server,
                       const std::string& service) {
  std::string b(251, '\0');
  const int32_t size = 251, version = 4;
  std::memcpy(&b[0], &size, 4);
  std::memcpy(&b[4], &version, 4);
  // Copies at most 32 bytes; a text that long leaves no NUL.
  auto text = [&](int offset, const std::string& t) { std::memcpy(&b[offset], t.data(), t.size() < 32 ? t.size() : 32); };
  text(8, user);
  text(40, "HOST");
  text(72, server);
  text(104, service);
  text(211, password);
  return b;
}

}  // namespace zdtest
