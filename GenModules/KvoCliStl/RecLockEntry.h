#ifndef KVOCLISTL_RECLOCKENTRY_H_
#define KVOCLISTL_RECLOCKENTRY_H_

// One record-type lock of the server, 28 bytes as the client library lays
// it out; the system keeps it as it comes.
struct RecLockEntry {
  unsigned char bytes[28];
};

static_assert(sizeof(RecLockEntry) == 28, "lock entry layout");

#endif  // KVOCLISTL_RECLOCKENTRY_H_
