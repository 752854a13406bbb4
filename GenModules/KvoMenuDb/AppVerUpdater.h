#ifndef KVOMENUDB_APPVERUPDATER_H_
#define KVOMENUDB_APPVERUPDATER_H_

#include <map>
#include <memory>
#include <string>

#include "DbDescMap.h"
#include "KvoAppHandler.h"
#include "KvoVersion.h"

// Stands between a program and the application registry: reads the
// versions of the open tablespaces, compares the program's and its plugins'
// versions with those registered for one application, remembers the
// registered versions that are older, and writes the newer ones into the
// registry in one transaction ("APR_VER_UPD", or the one already open).
//
// Works on its own copy of the caller's open tablespaces, taken by Init,
// and on a registry handler that it makes and owns (by short name) or
// borrows (which must then outlive it). An application id of 0 means no
// application; the checks then answer false.
class AppVerUpdater {
 public:
  AppVerUpdater();
  AppVerUpdater(const AppVerUpdater&) = delete;
  AppVerUpdater& operator=(const AppVerUpdater&) = delete;
  ~AppVerUpdater();

  // Deletes an owned handler and forgets the handler either way.
  void ReleaseHandler();
  // A new owned registry handler on a copy of the tablespaces, loaded for
  // the short name without the SYSOK check (an unknown name leaves the id
  // 0); answers whether the registry's tables are open. DbDescError 2000
  // when AppRight is not open. What the checks of an earlier application
  // left (program version, needs-update flag, queued plugin versions) is
  // forgotten first.
  bool Init(const DbDescMap* descs, const std::string& shortName);
  // Borrows a handler that is opened and holds exactly one application,
  // forgetting the earlier checks as above; any other handler leaves the
  // updater unchanged. Answers the initialised flag.
  bool Init(const DbDescMap* descs, KvoAppHandler* handler);

  // Fills `version` with the tablespace's version when it is open; always
  // true.
  bool GetDbVersion(const std::string& tablespace, KvoVersion& version) const;
  // Registered equal: true; registered older: true and remembered for the
  // update; registered newer: false.
  bool CheckAppVersion(const KvoVersion& programVersion);
  bool IsAppSysOk() const;
  // As CheckAppVersion for the application's plugin of that exact short
  // name (none: false); a main-module plugin must also share major and
  // minor parts with the program version. The first newer version queued
  // for a plugin stays.
  bool CheckPluginVersion(const std::string& shortName, const KvoVersion& version);
  bool IsPluginVersionAtLeast(const std::string& shortName, const KvoVersion& version) const;
  // Writes the remembered newer versions; true. Nothing is written, and no
  // transaction opened, when there is none or the handler keeps no
  // database. A failure rolls back the transaction begun here.
  bool UpdateVersions();

 private:
  // Program version 0.0.0.0, nothing to update, no plugin version queued.
  void ForgetChecks();

  int appId_;
  KvoVersion programVersion_;
  bool appNeedsUpdate_;
  std::map<int, KvoVersion> pendingPlugins_;
  bool initialised_;
  DbDescMap descs_;
  KvoAppHandler* handler_;
  std::unique_ptr<KvoAppHandler> ownedHandler_;
};

#endif  // KVOMENUDB_APPVERUPDATER_H_
