#ifndef KVOCLISTL_KVCONNPARAMS_H_
#define KVOCLISTL_KVCONNPARAMS_H_

#include <string>

// What a caller opens a connection with (KvConn::Connect): the connection
// name (its registry sub-key), the user and password as typed (the
// connection upper-cases both), whether a refused login is tried again, and
// replacement texts for the login messages 3 to 8; a null or empty text
// leaves its message unchanged.
struct KvConnParams {
  std::string name;
  std::string user;
  std::string password;
  bool retry = false;
  const char* messages[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

#endif  // KVOCLISTL_KVCONNPARAMS_H_
