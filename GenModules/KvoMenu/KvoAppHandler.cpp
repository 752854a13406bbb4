/*
 * Two maps, apps_ and plgs_, own the records; two more, shortNames_ and appPlgs_, hold raw
 * pointers to them for lookups by short name and by application. Adding fills the owning map first
 * and takes the record back out when the second insert throws; removing a single record takes it
 * out, holds it, and unlinks it before it dies. The pointer maps are keyed by fields of the
 * records, so an update moves the entry before it overwrites the record. A failure asked for with
 * the throw flag leaves through MenuError.
 */
#include "KvoAppHandler.h"

#include <utility>

#include "KvoExceptLocation.h"
#include "KvoExceptMenu.h"
#include "StrVector.h"
#include "kvString.h"

namespace {

const char kModule[] = "GenModules/KvoMenu/KvoAppHandler";

const int kAppNotFound = 910;
const int kAppExists = 911;
const int kPlgNotFound = 913;
const int kPlgExists = 914;

// The caller passes its own __LINE__, since the macro used in here would give the helper's line
// for each failure. The value looked for becomes the sole argument of the exception.
KvoExceptMenu MenuError(int code, const std::string& what, int line) {
  return KvoExceptMenu(code, KvoExceptLocation(kModule, "NULL", line),
                       StrVector() << what);
}

KvoExceptMenu MenuError(int code, int id, int line) {
  return KvoExceptMenu(code, KvoExceptLocation(kModule, "NULL", line),
                       StrVector() << id);
}

std::string FormatNames(const std::string& name, const std::string& shortName) {
  kvString text;
  text.Format("%s (%s)", name.c_str(), shortName.c_str());
  return text;
}

}  // namespace

KvoAppHandler::KvoAppHandler() : opened_(false), loaded_(false) {}

// A virtual call from a destructor does not reach a derived class, whose part is already
// destroyed; the qualified name says so openly.
KvoAppHandler::~KvoAppHandler() { KvoAppHandler::Clear(); }

bool KvoAppHandler::IsOpened() const { return opened_; }

bool KvoAppHandler::IsLoaded() const { return loaded_; }

const KvoAppHandler::AppIndex& KvoAppHandler::GetApps() const { return apps_; }

bool KvoAppHandler::GetAppNames(NameMap& out, int mode) const {
  out.clear();
  for (const auto& entry : apps_) {
    const KvoAppRecord& app = *entry.second;
    if (mode == 0) {
      out[entry.first] = app.APP_NAME;
    } else if (mode == 1) {
      out[entry.first] = app.APP_SHORTNAME;
    } else {
      out[entry.first] = FormatAppName(app);
    }
  }
  return !out.empty();
}

KvoAppHandler::NameMap KvoAppHandler::GetAppNames(int mode) const {
  NameMap names;
  GetAppNames(names, mode);
  return names;
}

const KvoAppRecord* KvoAppHandler::GetAppByShortName(
    const std::string& shortName, bool raise) const {
  ShortNameIndex::const_iterator it = shortNames_.find(shortName);
  if (it != shortNames_.end()) return it->second;
  if (raise) throw MenuError(kAppNotFound, shortName, __LINE__);
  return nullptr;
}

const KvoAppRecord* KvoAppHandler::GetApp(int appId, bool raise) const {
  const KvoAppRecord* app = FindApp(appId);
  if (app == nullptr && raise) throw MenuError(kAppNotFound, appId, __LINE__);
  return app;
}

bool KvoAppHandler::HasNoApps() const { return apps_.empty(); }

int KvoAppHandler::GetAppCount() const { return static_cast<int>(apps_.size()); }

bool KvoAppHandler::GetPlgs(PlgMap& out, int appId) const {
  out.clear();
  auto range = appPlgs_.equal_range(appId);
  for (auto it = range.first; it != range.second; ++it) {
    out.emplace(it->second->PLG_ID, it->second);
  }
  return !out.empty();
}

KvoAppHandler::PlgMap KvoAppHandler::GetPlgs(int appId) const {
  PlgMap plugins;
  GetPlgs(plugins, appId);
  return plugins;
}

bool KvoAppHandler::GetPlgsByShortName(PlgNameMap& out, int appId) const {
  out.clear();
  auto range = appPlgs_.equal_range(appId);
  for (auto it = range.first; it != range.second; ++it) {
    // emplace leaves an existing key alone: with plugins 11 and 13 both named "STK" and added in
    // that order, 11 stays. Assigning through operator[] would let the last one win.
    out.emplace(it->second->PLG_SHORTNAME, it->second);
  }
  return !out.empty();
}

KvoAppHandler::PlgNameMap KvoAppHandler::GetPlgsByShortName(int appId) const {
  PlgNameMap plugins;
  GetPlgsByShortName(plugins, appId);
  return plugins;
}

bool KvoAppHandler::GetPlgNames(NameMap& out, int appId, int mode) const {
  out.clear();
  auto range = appPlgs_.equal_range(appId);
  for (auto it = range.first; it != range.second; ++it) {
    const KvoPlgRecord& plg = *it->second;
    if (mode == 0) {
      out.emplace(plg.PLG_ID, plg.PLG_NAME);
    } else if (mode == 1) {
      out.emplace(plg.PLG_ID, plg.PLG_SHORTNAME);
    } else {
      out.emplace(plg.PLG_ID, FormatPlgName(plg));
    }
  }
  return !out.empty();
}

KvoAppHandler::NameMap KvoAppHandler::GetPlgNames(int appId, int mode) const {
  NameMap names;
  GetPlgNames(names, appId, mode);
  return names;
}

const KvoPlgRecord* KvoAppHandler::GetPlgByShortName(
    int appId, const std::string& shortName, bool raise) const {
  auto range = appPlgs_.equal_range(appId);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->PLG_SHORTNAME == shortName) return it->second;
  }
  if (raise) throw MenuError(kPlgNotFound, shortName, __LINE__);
  return nullptr;
}

const KvoPlgRecord* KvoAppHandler::GetPlg(int plgId, bool raise) const {
  const KvoPlgRecord* plg = FindPlg(plgId);
  if (plg == nullptr && raise) throw MenuError(kPlgNotFound, plgId, __LINE__);
  return plg;
}

bool KvoAppHandler::HasNoPlgs(int /*appId*/) const { return plgs_.empty(); }

bool KvoAppHandler::HasPlg(int plgId) const { return FindPlg(plgId) != nullptr; }

int KvoAppHandler::GetPlgCount() const { return static_cast<int>(plgs_.size()); }

void KvoAppHandler::Clear() {
  ClearPlgs();
  // Goes before apps_, whose clearing deletes the records these pointers refer to.
  shortNames_.clear();
  apps_.clear();
}

// Deletes the records through plgs_ and drops their index entries last. In between, those entries
// hold dead pointers, so PLG_ID is read before the record goes, and the closing erase works by
// iterators without following them.
void KvoAppHandler::RemoveAppPlgs(int appId) {
  auto range = appPlgs_.equal_range(appId);
  for (auto it = range.first; it != range.second; ++it) {
    PlgIndex::iterator owner = plgs_.find(it->second->PLG_ID);
    if (owner != plgs_.end() && owner->second.get() == it->second) {
      plgs_.erase(owner);
    }
  }
  appPlgs_.erase(range.first, range.second);
}

void KvoAppHandler::ClearPlgs() {
  appPlgs_.clear();
  plgs_.clear();
}

const KvoAppRecord* KvoAppHandler::AddApp(const KvoAppRecord& record,
                                          bool raise) {
  // Asked without the throw flag: a missing record is the wanted outcome here, and a duplicate has
  // to be reported as 911, not 910.
  if (GetApp(record.APP_ID, false) != nullptr) {
    if (raise) throw MenuError(kAppExists, record.APP_SHORTNAME, __LINE__);
    return nullptr;
  }
  std::unique_ptr<KvoAppRecord> copy(new KvoAppRecord(record));
  KvoAppRecord* app = copy.get();
  AppIndex::iterator stored = apps_.emplace(app->APP_ID, std::move(copy)).first;
  try {
    // Does nothing when the short name is already taken; the new record is then reached by id but
    // not by name.
    shortNames_.emplace(app->APP_SHORTNAME, app);
  } catch (...) {
    apps_.erase(stored);
    throw;
  }
  return app;
}

const KvoAppRecord* KvoAppHandler::UpdateApp(const KvoAppRecord& record,
                                             bool raise) {
  if (GetApp(record.APP_ID, false) == nullptr) {
    if (raise) throw MenuError(kAppNotFound, record.APP_SHORTNAME, __LINE__);
    return nullptr;
  }
  KvoAppRecord* app = FindApp(record.APP_ID);
  // Copied up front, because copying strings may throw and at this point nothing has changed yet.
  KvoAppRecord copy(record);
  ShortNameIndex::iterator old = shortNames_.find(app->APP_SHORTNAME);
  // False when the name stands for another record. With applications 1 and 3 both "SRV", the entry
  // belongs to 1, so renaming 3 to "SRV2" adds that name and leaves "SRV" to 1.
  const bool indexedHere = old != shortNames_.end() && old->second == app;
  if (!indexedHere || copy.APP_SHORTNAME != app->APP_SHORTNAME) {
    // The new name first, so that a failure leaves the index as it was.
    shortNames_.emplace(copy.APP_SHORTNAME, app);
    // Inserting into a map keeps its iterators valid, so old still marks the former name here.
    if (indexedHere) shortNames_.erase(old);
  }
  *app = std::move(copy);
  return app;
}

void KvoAppHandler::RemoveApp(int appId, bool raise) {
  // The record lives in app until the function returns; DropShortName needs that, as it gets the
  // name by reference into the record.
  std::unique_ptr<KvoAppRecord> app = TakeApp(appId);
  if (!app) {
    if (raise) throw MenuError(kAppNotFound, appId, __LINE__);
    return;
  }
  DropShortName(app->APP_SHORTNAME, app.get());
  // An unknown id has returned before this point, so plugins filed under an application that is
  // not cached stay.
  RemoveAppPlgs(appId);
}

const KvoPlgRecord* KvoAppHandler::AddPlg(const KvoPlgRecord& record,
                                          bool raise) {
  if (GetPlg(record.PLG_ID, false) != nullptr) {
    if (raise) throw MenuError(kPlgExists, record.PLG_SHORTNAME, __LINE__);
    return nullptr;
  }
  std::unique_ptr<KvoPlgRecord> copy(new KvoPlgRecord(record));
  KvoPlgRecord* plg = copy.get();
  PlgIndex::iterator stored = plgs_.emplace(plg->PLG_ID, std::move(copy)).first;
  try {
    appPlgs_.emplace(plg->APP_ID, plg);
  } catch (...) {
    // Without an entry in appPlgs_ the plugin would be found by id but missing from its
    // application's lists.
    plgs_.erase(stored);
    throw;
  }
  return plg;
}

const KvoPlgRecord* KvoAppHandler::UpdatePlg(const KvoPlgRecord& record,
                                             bool raise) {
  if (GetPlg(record.PLG_ID, false) == nullptr) {
    if (raise) throw MenuError(kPlgNotFound, record.PLG_SHORTNAME, __LINE__);
    return nullptr;
  }
  KvoPlgRecord* plg = FindPlg(record.PLG_ID);
  KvoPlgRecord copy(record);
  // Filed under the new APP_ID before the old link goes, so that a failure
  // leaves the index as it was.
  appPlgs_.emplace(copy.APP_ID, plg);
  // Looks under the APP_ID still in the record, which is why the record is overwritten last. When
  // the application stays the same, both entries lie in this range; a multimap puts equal keys at
  // the end, so the older entry is met first and goes, and the plugin ends up last among them.
  auto range = appPlgs_.equal_range(plg->APP_ID);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == plg) {
      appPlgs_.erase(it);
      break;
    }
  }
  *plg = std::move(copy);
  return plg;
}

void KvoAppHandler::RemovePlg(int plgId, bool /*raise*/) {
  std::unique_ptr<KvoPlgRecord> plg = TakePlg(plgId);
  if (plg) UnlinkPlg(plg.get());
}

std::vector<int> KvoAppHandler::GetPlgIds() const {
  std::vector<int> ids;
  ids.reserve(plgs_.size());
  for (const auto& entry : plgs_) ids.push_back(entry.first);
  return ids;
}

std::string KvoAppHandler::FormatAppName(const KvoAppRecord& record) {
  return FormatNames(record.APP_NAME, record.APP_SHORTNAME);
}

std::string KvoAppHandler::FormatPlgName(const KvoPlgRecord& record) {
  return FormatNames(record.PLG_NAME, record.PLG_SHORTNAME);
}

std::unique_ptr<KvoAppRecord> KvoAppHandler::TakeApp(int appId) {
  std::unique_ptr<KvoAppRecord> app;
  AppIndex::iterator it = apps_.find(appId);
  if (it != apps_.end()) {
    app = std::move(it->second);
    apps_.erase(it);
  }
  return app;
}

void KvoAppHandler::DropShortName(const std::string& shortName,
                                  const KvoAppRecord* record) {
  ShortNameIndex::iterator it = shortNames_.find(shortName);
  if (it != shortNames_.end() && it->second == record) shortNames_.erase(it);
}

std::unique_ptr<KvoPlgRecord> KvoAppHandler::TakePlg(int plgId) {
  std::unique_ptr<KvoPlgRecord> plg;
  PlgIndex::iterator it = plgs_.find(plgId);
  if (it != plgs_.end()) {
    plg = std::move(it->second);
    plgs_.erase(it);
  }
  return plg;
}

// Matches the address, not the id, and stops at the first hit: AddPlg and UpdatePlg leave one
// entry per plugin.
void KvoAppHandler::UnlinkPlg(const KvoPlgRecord* record) {
  auto range = appPlgs_.equal_range(record->APP_ID);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == record) {
      appPlgs_.erase(it);
      return;
    }
  }
}

// A const method can give a writable record because constness does not reach through the
// unique_ptr; the public lookups add it again.
KvoAppRecord* KvoAppHandler::FindApp(int appId) const {
  AppIndex::const_iterator it = apps_.find(appId);
  return it == apps_.end() ? nullptr : it->second.get();
}

KvoPlgRecord* KvoAppHandler::FindPlg(int plgId) const {
  PlgIndex::const_iterator it = plgs_.find(plgId);
  return it == plgs_.end() ? nullptr : it->second.get();
}
