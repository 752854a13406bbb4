// A second process for the append tests: appends numbered records to a
// shared file, started together with another peer.
//   KvoAppendPeer FILE locked|plain TAG COUNT READY GO RESULTS
// Opens FILE with "r+s+", releases the semaphore READY, waits for the event
// GO, then appends COUNT records of 16 bytes ("<TAG><8 digits>------\n")
// with File::AppendLocked or File::Append, and writes one line per record
// to RESULTS: the offset answered (locked) or the error code (plain).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "File.h"

int main(int argc, char** argv) {
  if (argc != 8) return 2;
  const bool locked = std::strcmp(argv[2], "locked") == 0;
  const char tag = argv[3][0];
  const unsigned count = static_cast<unsigned>(std::atoi(argv[4]));
  File file(argv[1], "r+s+", false, false);
  if (!file.IsValid()) return 3;
  const HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, argv[5]);
  const HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, argv[6]);
  if (ready == nullptr || go == nullptr) return 4;
  ReleaseSemaphore(ready, 1, nullptr);
  if (WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) return 5;
  std::string results;
  for (unsigned i = 0; i < count; ++i) {
    char record[17];
    std::snprintf(record, sizeof(record), "%c%08u------\n", tag, i);
    long answer = 0;
    if (locked) {
      answer = file.AppendLocked(record, 16);
    } else {
      unsigned long written = 0;
      answer = static_cast<long>(file.Append(record, 16, &written, false));
      if (answer == 0 && written != 16) answer = -1;
    }
    results += std::to_string(answer) + "\n";
  }
  if (!file.Close(false)) return 6;
  FILE* out = std::fopen(argv[7], "wb");
  if (out == nullptr) return 7;
  const bool written = std::fwrite(results.data(), 1, results.size(), out) == results.size();
  return std::fclose(out) == 0 && written ? 0 : 8;
}
