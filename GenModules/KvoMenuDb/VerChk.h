#ifndef KVOMENUDB_VERCHK_H_
#define KVOMENUDB_VERCHK_H_

#include <map>
#include <set>
#include <string>

#include "DbDescMap.h"
#include "KvoVersion.h"

// Decides whether the environment of an application is supported: loads
// the versions of the application's plugins from the registry and those of
// every open tablespace, and tests them against rules of allowed and
// forbidden versions, kept per name or under the wildcard "*".
//
// Names are compared exactly; the loaded ones are upper-case, the adders of
// a container upper-case its names, the adders of one entry keep the name as
// given. Use: SetDescMap, Init (which empties every rule), rule adders, the
// two skip calls, IsCompatible. The tablespaces are not owned.
class VerChk {
 public:
  // A plugin's upper-case short name and registered version.
  struct PluginVersion {
    std::string name;
    KvoVersion version;
  };
  using VersionRules = std::multimap<std::string, KvoVersion>;
  using NameSet = std::set<std::string>;

  VerChk();
  VerChk(const VerChk&) = delete;
  VerChk& operator=(const VerChk&) = delete;

  // Loads the application of the short name (its row must be released)
  // with its plugins, and the tablespaces' versions. Throws KvoExceptBase
  // without SetDescMap or for an unknown application, KvoExceptBaseArg 21
  // for a row not released, DbDescError for a registry it cannot read.
  // (Declared before the destructor: Init is the first virtual slot.)
  virtual void Init(const std::string& shortName);
  virtual ~VerChk();

  void SetDescMap(DbDescMap* descs);

  void AddDbAllowed(const VersionRules& rules);
  void AddDbAllowed(const std::string& name, const KvoVersion& version);
  void AddPluginAllowed(const VersionRules& rules);
  void AddPluginAllowed(const std::string& name, const KvoVersion& version);
  void AddDbForbidden(const VersionRules& rules);
  void AddDbForbidden(const std::string& name, const KvoVersion& version);
  void AddPluginForbidden(const VersionRules& rules);
  void AddPluginForbidden(const std::string& name, const KvoVersion& version);
  void AddPluginsNotChecked(const NameSet& names);
  void AddPluginNotChecked(const std::string& name);
  void AddDbsNotChecked(const NameSet& names);
  void AddDbNotChecked(const std::string& name);

  // Exempts from the allowed-version test every loaded database (plugin)
  // that has no allowed or forbidden rule under its own name.
  void SkipDbsWithoutRules();
  void SkipPluginsWithoutRules();

  // The four tests in order; false at the first that fails.
  bool IsCompatible() const;
  bool CheckPluginForbidden() const;
  bool CheckDbForbidden() const;
  bool CheckPluginAllowed() const;
  bool CheckDbAllowed() const;

 private:
  void LoadPluginVersions(const std::string& shortName);
  void LoadDbVersions(const std::string& shortName);

  DbDescMap* descs_;
  int appId_;
  std::map<std::string, KvoVersion> dbVersions_;
  VersionRules allowedDbs_;
  VersionRules allowedPlugins_;
  VersionRules forbiddenDbs_;
  VersionRules forbiddenPlugins_;
  NameSet pluginsNotChecked_;
  NameSet dbsNotChecked_;
  std::map<int, PluginVersion> pluginVersions_;
};

#endif  // KVOMENUDB_VERCHK_H_
