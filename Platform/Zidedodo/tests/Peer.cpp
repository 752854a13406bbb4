// A second process for the tests of what other processes see: logs in as
// BOB / PW on the store that ZIDEDODO_ROOT names, opens SHOP as 5 (and STOCK
// as 6 when it exists), says "ready" and then carries out one command per
// line of its standard input, answering one line each:
//   lock               locks SHOP's ITEM in mode 'w'; answers the result code
//   new CODE           inserts an ITEM with that code outside a transaction; the result code
//   draw NAME COUNT    draws COUNT values of the counter, one line each
//   transactions SIZE  answers "running", then forever: SIZE new ITEMs in
//                      SHOP and SIZE in STOCK, committed as one transaction
// It frees its handle and ends when its input ends.
#include "ClientApi.h"
#include "LoginRecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int NewItem(const ClientApi& api, int h, int db, const std::string& code) {
  std::string image(28, '\0');
  std::memcpy(&image[0], code.data(), code.size() < 10 ? code.size() : 10);
  image[11] = 'p';
  char* p = &image[0];
  return api.NewRec(h, db, 10000, 28, &p);
}

}  // namespace

int main() {
  const ClientApi& api = ClientApi::Get();
  if (!api.module) return 2;
  int h = 0;
  if (api.CreateDbHandler(&h)) return 3;
  const std::string block = zdtest::LoginBlock("BOB", "PW");
  if (api.InitUserEx(h, block.data()) || api.OpenDbExA(h, 5, "SHOP", 0)) return 4;
  const bool stock = api.OpenDbExA(h, 6, "STOCK", 0) == 0;
  Say("ready");
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, stdin)) {
    char word[32] = "", name[64] = "";
    int count = 0;
    std::sscanf(buffer, "%31s %63s %d", word, name, &count);
    const std::string command = word;
    if (command == "lock") {
      Say(std::to_string(api.LockRecord(h, 5, 10000, 'w')));
    } else if (command == "new") {
      Say(std::to_string(NewItem(api, h, 5, name)));
    } else if (command == "draw") {
      for (int i = 0; i < count; ++i) {
        int value = 0;
        int r = api.GetNextId(h, name, &value);
        Say(r ? "error " + std::to_string(r) : std::to_string(value));
      }
    } else if (command == "transactions" && stock) {
      const int each = std::atoi(name);
      Say("running");
      for (int round = 0;; ++round) {
        if (api.BeginTransaction(h, "PEER", 0, 0)) return 5;
        for (int i = 0; i < each; ++i) {
          char code[16];  // unique across peers: process, round, item
          std::snprintf(code, sizeof code, "%05lu%03d%02d", GetCurrentProcessId() % 100000, round % 1000, i);
          if (NewItem(api, h, 5, code) || NewItem(api, h, 6, code)) return 6;
        }
        if (api.EndTransaction(h, 1)) return 7;
      }
    } else {
      Say("unknown");
    }
  }
  api.FreeDbHandler(h);
  return 0;
}
