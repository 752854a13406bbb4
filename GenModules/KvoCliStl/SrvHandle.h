#ifndef KVOCLISTL_SRVHANDLE_H_
#define KVOCLISTL_SRVHANDLE_H_

#include <cstdint>

// The handle record of a server object (a bookmark), shared by every copy of
// the object that stands for it: the server's id (-1 none) and the number of
// copies sharing it. The client library fills it when it creates a bookmark.
#pragma pack(push, 1)
struct SrvHandle {
  std::int32_t id = -1;
  std::int16_t count = 0;
};
#pragma pack(pop)

#endif  // KVOCLISTL_SRVHANDLE_H_
