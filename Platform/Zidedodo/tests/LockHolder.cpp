// A second process for the lock tests: logs in as BOB / PW on the store that
// ZIDEDODO_ROOT names, locks SHOP's ITEM, says "locked" on standard output and
// holds the lock until its standard input ends.
#include "ClientApi.h"

#include <cstdio>
#include <cstring>
#include <string>

int main() {
  const ClientApi& api = ClientApi::Get();
  if (!api.module) return 2;
  int h = 0;
  if (api.CreateDbHandler(&h)) return 3;
  std::string block(251, '\0');
  int size = 251, version = 4;
  std::memcpy(&block[0], &size, 4);
  std::memcpy(&block[4], &version, 4);
  std::memcpy(&block[8], "BOB", 3);
  std::memcpy(&block[72], "srv", 3);
  std::memcpy(&block[104], "SVC", 3);
  std::memcpy(&block[211], "PW", 2);
  if (api.InitUserEx(h, block.data()) || api.OpenDbExA(h, 5, "SHOP", 0) || api.LockRecord(h, 5, 10000, 'w')) return 4;
  std::fputs("locked\n", stdout);
  std::fflush(stdout);
  char buffer[64];
  while (std::fgets(buffer, sizeof buffer, stdin)) {
  }
  api.FreeDbHandler(h);
  return 0;
}
