#ifndef KVOMENU_KVOPLGRECORD_H_
#define KVOMENU_KVOPLGRECORD_H_

#include <string>

#include "KvoVersion.h"

// One plugin of an application, as a plain value: its id and its owner's
// id (-1 = not set), names, registered version, and whether it is a main
// module, whose version must share major and minor parts with the program.
struct KvoPlgRecord {
  int PLG_ID = -1;
  int APP_ID = -1;
  std::string PLG_NAME;
  std::string PLG_SHORTNAME;
  KvoVersion version;
  bool PLG_LoadMain = false;
};

#endif  // KVOMENU_KVOPLGRECORD_H_
