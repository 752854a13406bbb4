/*
 * Decides whether the versions of an application's registered plugins and of the open databases
 * fit a set of allowed and forbidden versions. The order of calls matters: SetDescMap, then Init,
 * which loads the versions and drops all earlier rules, then the rules, and last IsCompatible.
 * Names are compared exactly, with "*" in a rule standing for any name. The checks read only what
 * Init stored, so they need no database access.
 */
#include "VerChk.h"

#include <utility>
#include <vector>

#include "AppVerUpdater.h"
#include "KvoAppDbHandler.h"
#include "KvoExceptBase.h"
#include "KvoExceptLocation.h"
#include "KvoUtilsText.h"

namespace {

const char kModule[] = "GenModules/KvoMenuDb/VerChk";
const char kWildcard[] = "*";

// Windows-1250 texts.
const char kNoDescMap[] =
    "Az inicializ\xE1l\xE1s el\xF5tt haszn\xE1ld a SetDescMap f\xFCggv\xE9nyt.";
const char kNoApplication[] = "A megadott alkalmaz\xE1s nem tal\xE1lhat\xF3!";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

void AddUpperCased(VerChk::VersionRules& to, const VerChk::VersionRules& rules) {
  for (const auto& rule : rules) to.emplace(KvoUtils::ToUpper(rule.first), rule.second);
}

void AddUpperCased(VerChk::NameSet& to, const VerChk::NameSet& names) {
  for (const std::string& name : names) to.insert(KvoUtils::ToUpper(name));
}

bool HasRuleVersion(const VerChk::VersionRules& rules, const std::string& name,
                    const KvoVersion& version) {
  auto range = rules.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == version) return true;
  }
  return false;
}

// The loaded (name, version) pairs of databases or plugins.
using Loaded = std::vector<std::pair<std::string, KvoVersion>>;

bool PassesForbidden(const VerChk::VersionRules& forbidden, const Loaded& loaded) {
  for (const auto& rule : forbidden) {
    const bool any = rule.first == kWildcard;
    for (const auto& item : loaded) {
      if ((any || item.first == rule.first) && item.second == rule.second) return false;
    }
  }
  return true;
}

bool PassesAllowed(const VerChk::VersionRules& allowed, const VerChk::NameSet& notChecked,
                   const Loaded& loaded) {
  if (notChecked.count(kWildcard) != 0) return true;
  for (const auto& item : loaded) {
    if (notChecked.count(item.first) != 0) continue;
    if (HasRuleVersion(allowed, item.first, item.second)) continue;
    if (HasRuleVersion(allowed, kWildcard, item.second)) continue;
    return false;
  }
  return true;
}

// Only rules under the item's own name count: an item covered just by a "*" rule is exempted as
// well. The exemption is from the allowed check alone.
void SkipWithoutRules(VerChk::NameSet& notChecked, const VerChk::VersionRules& allowed,
                      const VerChk::VersionRules& forbidden, const Loaded& loaded) {
  for (const auto& item : loaded) {
    if (allowed.count(item.first) == 0 && forbidden.count(item.first) == 0) {
      notChecked.insert(item.first);
    }
  }
}

Loaded ToLoaded(const std::map<std::string, KvoVersion>& versions) {
  return Loaded(versions.begin(), versions.end());
}

Loaded ToLoaded(const std::map<int, VerChk::PluginVersion>& versions) {
  Loaded loaded;
  for (const auto& entry : versions) {
    loaded.emplace_back(entry.second.name, entry.second.version);
  }
  return loaded;
}

}  // namespace

VerChk::VerChk() : descs_(nullptr), appId_(-1) {}

VerChk::~VerChk() = default;

void VerChk::SetDescMap(DbDescMap* descs) { descs_ = descs; }

// The missing map is reported before anything is cleared. If the application lookup throws, the
// lists are already empty, and empty lists pass every check, so IsCompatible means nothing after a
// failed Init.
void VerChk::Init(const std::string& shortName) {
  if (descs_ == nullptr) throw KvoExceptBase(kNoDescMap, Here(__LINE__));
  dbVersions_.clear();
  pluginVersions_.clear();
  allowedDbs_.clear();
  allowedPlugins_.clear();
  forbiddenDbs_.clear();
  forbiddenPlugins_.clear();
  pluginsNotChecked_.clear();
  dbsNotChecked_.clear();
  LoadPluginVersions(shortName);
  LoadDbVersions(shortName);
}

void VerChk::LoadPluginVersions(const std::string& shortName) {
  KvoAppDbHandler registry(descs_);
  // With check and raise both on, an application that is not released throws from the load itself,
  // so 0 here means an unknown short name.
  const int appId = registry.LoadApplicationByShortName(shortName, true, true);
  if (appId == 0) throw KvoExceptBase(kNoApplication, Here(__LINE__));
  appId_ = appId;
  for (const auto& entry : registry.GetPlgsByShortName(appId)) {
    // Name and version are copied out because the registry and its cache end with this function.
    const KvoPlgRecord& plugin = *entry.second;
    pluginVersions_[plugin.PLG_ID] =
        PluginVersion{KvoUtils::ToUpper(plugin.PLG_SHORTNAME), plugin.version};
  }
}

void VerChk::LoadDbVersions(const std::string& shortName) {
  AppVerUpdater updater;
  updater.Init(descs_, shortName);
  KvoVersion version;
  for (int i = 0; i < descs_->GetCount(); ++i) {
    const std::string name = descs_->GetDescPtrAt(i)->GetDbName();
    updater.GetDbVersion(name, version);
    dbVersions_.emplace(name, version);
  }
}

void VerChk::AddDbAllowed(const VersionRules& rules) { AddUpperCased(allowedDbs_, rules); }

void VerChk::AddDbAllowed(const std::string& name, const KvoVersion& version) {
  allowedDbs_.emplace(name, version);
}

void VerChk::AddPluginAllowed(const VersionRules& rules) {
  AddUpperCased(allowedPlugins_, rules);
}

// Stores the name as given, unlike the overload above; since loaded plugin names are upper-cased,
// the caller must pass it in upper case.
void VerChk::AddPluginAllowed(const std::string& name, const KvoVersion& version) {
  allowedPlugins_.emplace(name, version);
}

void VerChk::AddDbForbidden(const VersionRules& rules) { AddUpperCased(forbiddenDbs_, rules); }

void VerChk::AddDbForbidden(const std::string& name, const KvoVersion& version) {
  forbiddenDbs_.emplace(name, version);
}

void VerChk::AddPluginForbidden(const VersionRules& rules) {
  AddUpperCased(forbiddenPlugins_, rules);
}

void VerChk::AddPluginForbidden(const std::string& name, const KvoVersion& version) {
  forbiddenPlugins_.emplace(name, version);
}

void VerChk::AddPluginsNotChecked(const NameSet& names) {
  AddUpperCased(pluginsNotChecked_, names);
}

void VerChk::AddPluginNotChecked(const std::string& name) { pluginsNotChecked_.insert(name); }

void VerChk::AddDbsNotChecked(const NameSet& names) { AddUpperCased(dbsNotChecked_, names); }

void VerChk::AddDbNotChecked(const std::string& name) { dbsNotChecked_.insert(name); }

// Call it after the rules are added: a name exempted here stays exempt, even if an allowed version
// for it is added later.
void VerChk::SkipDbsWithoutRules() {
  SkipWithoutRules(dbsNotChecked_, allowedDbs_, forbiddenDbs_, ToLoaded(dbVersions_));
}

void VerChk::SkipPluginsWithoutRules() {
  SkipWithoutRules(pluginsNotChecked_, allowedPlugins_, forbiddenPlugins_,
                   ToLoaded(pluginVersions_));
}

// A version both allowed and forbidden is refused, since all four checks must pass. The first
// failure ends the evaluation.
bool VerChk::IsCompatible() const {
  return CheckPluginForbidden() && CheckDbForbidden() && CheckPluginAllowed() &&
         CheckDbAllowed();
}

bool VerChk::CheckPluginForbidden() const {
  return PassesForbidden(forbiddenPlugins_, ToLoaded(pluginVersions_));
}

bool VerChk::CheckDbForbidden() const {
  return PassesForbidden(forbiddenDbs_, ToLoaded(dbVersions_));
}

bool VerChk::CheckPluginAllowed() const {
  return PassesAllowed(allowedPlugins_, pluginsNotChecked_, ToLoaded(pluginVersions_));
}

bool VerChk::CheckDbAllowed() const {
  return PassesAllowed(allowedDbs_, dbsNotChecked_, ToLoaded(dbVersions_));
}
