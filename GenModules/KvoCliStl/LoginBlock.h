#ifndef KVOCLISTL_LOGINBLOCK_H_
#define KVOCLISTL_LOGINBLOCK_H_

#include <cstdint>

// The login record that _InitUserEx@8 receives: 251 bytes, packed,
// little-endian, texts NUL-terminated in fixed fields of 32 bytes. The
// connection fills it from the registry settings of the connection name,
// the login's user and password (upper case), the computer name and the
// process id.
#pragma pack(push, 1)
struct LoginBlock {
  std::int32_t size;      // 251
  std::int32_t version;   // 4
  char user[32];
  char computer[32];
  char server[32];
  char service[32];
  char reserved[32];      // always empty
  char openmode[32];
  std::uint8_t useblob;
  std::uint8_t uselock;
  std::uint8_t enableevents;
  std::int32_t processId;
  std::int32_t timeout;
  char password[32];
  std::int32_t regdbpages;
  std::int32_t regowlpages;
};
#pragma pack(pop)

static_assert(sizeof(LoginBlock) == 251, "login record layout");

#endif  // KVOCLISTL_LOGINBLOCK_H_
