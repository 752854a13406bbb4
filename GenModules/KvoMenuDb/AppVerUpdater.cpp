/*
 * Compares the versions of a program and its plugins with those registered, remembers where the
 * registry is older, and writes the newer versions back together. Init picks the registry, either
 * one created and owned here or one borrowed from the caller, and forgets earlier checks.
 * CheckAppVersion has to run before CheckPluginVersion, which measures main modules against the
 * program version stored by it; UpdateVersions then writes what both have noted.
 */
#include "AppVerUpdater.h"

#include <utility>

#include "KvoAppDbHandler.h"

namespace {

const char kTransaction[] = "APR_VER_UPD";

}  // namespace

AppVerUpdater::AppVerUpdater()
    : appId_(0), appNeedsUpdate_(false), initialised_(false), handler_(nullptr) {}

AppVerUpdater::~AppVerUpdater() { ReleaseHandler(); }

void AppVerUpdater::ReleaseHandler() {
  handler_ = nullptr;
  ownedHandler_.reset();
}

void AppVerUpdater::ForgetChecks() {
  programVersion_ = KvoVersion();
  appNeedsUpdate_ = false;
  pendingPlugins_.clear();
}

bool AppVerUpdater::Init(const DbDescMap* descs, const std::string& shortName) {
  ReleaseHandler();
  ForgetChecks();
  std::unique_ptr<KvoAppDbHandler> registry(new KvoAppDbHandler());
  KvoAppDbHandler* db = registry.get();
  ownedHandler_ = std::move(registry);
  handler_ = db;
  descs_ = descs != nullptr ? *descs : DbDescMap();
  initialised_ = db->SetDescMap(&descs_);
  // The answer of Init tells whether the descriptors were accepted, not whether the application
  // was found; the application checks treat an appId_ of 0 as none.
  appId_ = db->LoadApplicationByShortName(shortName, false, false);
  return initialised_;
}

bool AppVerUpdater::Init(const DbDescMap* descs, KvoAppHandler* handler) {
  if (handler == nullptr || !handler->IsOpened() || handler->GetAppCount() != 1) {
    return initialised_;
  }
  DbDescMap copy = descs != nullptr ? *descs : DbDescMap();
  // When the caller hands back the handler owned here, releasing it would delete the very object
  // passed in.
  if (handler != ownedHandler_.get()) {
    ReleaseHandler();
    handler_ = handler;
  }
  ForgetChecks();
  initialised_ = true;
  appId_ = handler->GetApps().begin()->first;
  descs_ = std::move(copy);
  return initialised_;
}

bool AppVerUpdater::GetDbVersion(const std::string& tablespace, KvoVersion& version) const {
  if (descs_.HasTablespace(tablespace)) {
    const DbVersion& stored = descs_.GetDesc(tablespace).GetVersion();
    version = KvoVersion(static_cast<unsigned short>(stored.vermajor),
                         static_cast<unsigned short>(stored.verminor),
                         static_cast<unsigned short>(stored.versub),
                         static_cast<unsigned short>(stored.verbuild));
  }
  return true;
}

bool AppVerUpdater::CheckAppVersion(const KvoVersion& programVersion) {
  if (appId_ == 0 || handler_ == nullptr) return false;
  programVersion_ = programVersion;
  const KvoVersion& registered = handler_->GetApp(appId_, true)->version;
  if (registered == programVersion) return true;
  if (registered < programVersion) {
    appNeedsUpdate_ = true;
    return true;
  }
  return false;
}

bool AppVerUpdater::IsAppSysOk() const {
  if (appId_ == 0 || handler_ == nullptr) return false;
  return handler_->GetApp(appId_, true)->SYSOK;
}

bool AppVerUpdater::CheckPluginVersion(const std::string& shortName,
                                       const KvoVersion& version) {
  if (handler_ == nullptr) return false;
  const KvoPlgRecord* plugin = handler_->GetPlgByShortName(appId_, shortName, false);
  if (plugin == nullptr) return false;
  if (plugin->PLG_LoadMain && !version.IsEqual(programVersion_, 2)) return false;
  if (plugin->version == version) return true;
  if (plugin->version < version) {
    pendingPlugins_.emplace(plugin->PLG_ID, version);
    return true;
  }
  return false;
}

bool AppVerUpdater::IsPluginVersionAtLeast(const std::string& shortName,
                                           const KvoVersion& version) const {
  if (handler_ == nullptr) return false;
  const KvoPlgRecord* plugin = handler_->GetPlgByShortName(appId_, shortName, false);
  return plugin != nullptr && plugin->version >= version;
}

bool AppVerUpdater::UpdateVersions() {
  // A handler that is not a KvoAppDbHandler offers no way to store versions, so the call succeeds
  // without writing.
  KvoAppDbHandler* db = dynamic_cast<KvoAppDbHandler*>(handler_);
  if (db == nullptr || (!appNeedsUpdate_ && pendingPlugins_.empty())) return true;
  KvoAppRecord app = *handler_->GetApp(appId_, true);
  const bool began = descs_.BeginTransaction(kTransaction, false);
  try {
    if (appNeedsUpdate_) {
      app.version = programVersion_;
      db->UpdateApplication(app);
    }
    for (const auto& pending : pendingPlugins_) {
      KvoPlgRecord plugin = *handler_->GetPlg(pending.first, true);
      plugin.version = pending.second;
      db->UpdatePlugin(plugin);
    }
    if (began) descs_.EndTransaction(true);
  } catch (...) {
    // Ends just what this call began; a transaction it did not begin is left alone.
    if (began) {
      // The failure that came first is the one passed on.
      try {
        descs_.EndTransaction(false);
      } catch (...) {
      }
    }
    throw;
  }
  return true;
}
