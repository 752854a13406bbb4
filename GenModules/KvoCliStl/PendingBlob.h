#ifndef KVOCLISTL_PENDINGBLOB_H_
#define KVOCLISTL_PENDINGBLOB_H_

#include <string>

#include "KvoBuf.h"

// One blob write waiting for the next write of its record (RecOptDeferBlobs):
// what to do with the blob whose id the field holds, and the bytes to store.
struct PendingBlob {
  enum Flags : unsigned char {
    kDelete = 1,   // delete the field's blob
    kStore = 2,    // store a new blob
    kReplace = 4,  // delete the old blob and store a new one
  };

  unsigned char flags = 0;
  std::string record;  // table name, upper-case
  std::string field;
  KvoBuf data;  // empty for a delete
};

#endif  // KVOCLISTL_PENDINGBLOB_H_
