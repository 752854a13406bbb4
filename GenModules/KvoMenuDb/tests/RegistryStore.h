#ifndef KVOMENUDB_TESTS_REGISTRYSTORE_H_
#define KVOMENUDB_TESTS_REGISTRYSTORE_H_

#include <string>

#include "DbDescMap.h"
#include "StandInStore.h"

// The registry tables as the stand-in describes them: APPLICATION and
// PLUGINS, and the menu, right and user tables of the same tablespace.
extern const char kRegistrySchema[];
// Two applications: SRV (101, released, version 1.2.0.0) with the plugins
// INV (201, main module, 1.2.0.0) and STK (202, 2.0.0.0); PRT (102, not
// released, 1.0.2.5) with ORD (203, 1.0.0.0).
extern const char kRegistryRows[];

// A store of its own with SYSDB listing APPRIGHT (version 3.1.0.7) and
// SHOP (version 1.0.0.0), one logged-in session and the open tablespaces
// of that session.
class RegistryStore {
 public:
  // appRight: the script of APPRIGHT; empty for a service without it.
  explicit RegistryStore(const std::string& appRight);
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  DbDescMap& descs() { return descs_; }
  // The number of APPRIGHT rows of the table (with that APP_ID unless -1),
  // read through a description of its own.
  int CountRows(const std::string& table, int appId = -1);
  // The text of a field of the first row whose key field has the value.
  std::string FieldOf(const std::string& table, const std::string& key, long value,
                      const std::string& field);

 private:
  StandInStore store_;
  StandInSession session_;
  DbDescMap descs_;
};

// Sets the stand-in's fault list for the handles made while it lives.
class ScopedFaults {
 public:
  explicit ScopedFaults(const char* faults);
  ~ScopedFaults();
  ScopedFaults(const ScopedFaults&) = delete;
  ScopedFaults& operator=(const ScopedFaults&) = delete;
};

// A second session of the same store, made while a fault list is set, with
// its own open tablespaces.
class FaultSession {
 public:
  explicit FaultSession(const char* faults);
  DbDescMap& descs() { return descs_; }

 private:
  ScopedFaults faults_;
  StandInSession session_;
  DbDescMap descs_;
};

#endif  // KVOMENUDB_TESTS_REGISTRYSTORE_H_
