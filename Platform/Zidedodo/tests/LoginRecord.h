#pragma once

// The 251-byte login record the client library's login reads: length,
// version, user, host, server, service and password at their offsets.
#include <string>

namespace zdtest {

std::string LoginBlock(const std::string& user, const std::string& password, const std::string& server = "srv",
                       const std::string& service = "SVC");

}  // namespace zdtest
