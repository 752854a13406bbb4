#ifndef KVOMENU_KVOAPPRECORD_H_
#define KVOMENU_KVOAPPRECORD_H_

#include <string>

#include "KvoVersion.h"

// One application of the registry, as a plain value: its id (-1 = not
// set), display name, short name (the key by which tools name it), its
// registered version and whether its row is released.
struct KvoAppRecord {
  int APP_ID = -1;
  std::string APP_NAME;
  std::string APP_SHORTNAME;
  KvoVersion version;
  bool SYSOK = false;
};

#endif  // KVOMENU_KVOAPPRECORD_H_
