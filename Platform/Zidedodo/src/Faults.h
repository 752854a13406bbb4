#pragma once

#include <string>
#include <vector>

// Faults on demand, for tests of the callers' failure paths: the environment
// setting ZIDEDODO_FAULTS lists "function:occurrence:code" entries separated
// by ';' (for example "_ModRec@20:3:10057", the function named decorated or
// plain). The given call of that function then answers the code without
// doing anything. Calls are counted per process from the moment the setting
// was last read with a new text; it is read on the process's first call and
// again whenever a handle is created, before that call is counted.
namespace zd {

class Faults {
 public:
  // Re-reads the setting; counting starts again when its text changed.
  void Reload();
  // The code the current call of `function` (decorated name) must answer, or 0.
  int Check(const char* function);

 private:
  struct Entry { std::string function; long occurrence; int code; long seen; };
  std::string text_;
  std::vector<Entry> entries_;
};

}  // namespace zd
