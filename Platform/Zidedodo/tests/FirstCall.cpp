// A process whose first call of the library is the one its argument names
// (CreateDbHandler, FreeDbHandler or FreePtr); it exits with that call's
// answer, for the fault tests.
#include "ClientApi.h"

#include <cstring>

int main(int argc, char** argv) {
  const ClientApi& api = ClientApi::Get();
  if (!api.module || argc != 2) return -1;
  if (std::strcmp(argv[1], "CreateDbHandler") == 0) {
    int h = 10014;
    return api.CreateDbHandler(&h);
  }
  if (std::strcmp(argv[1], "FreeDbHandler") == 0) return api.FreeDbHandler(10014);
  if (std::strcmp(argv[1], "FreePtr") == 0) return api.FreePtr(nullptr);
  return -1;
}
