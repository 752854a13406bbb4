#ifndef KVOMENU_KVOAPPHANDLER_H_
#define KVOMENU_KVOAPPHANDLER_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KvoAppRecord.h"
#include "KvoPlgRecord.h"

// The in-memory application registry: owns its application and plugin
// records and indexes them by id, applications also by short name (exact,
// as stored; of two records with one short name the first added keeps the
// entry) and plugins also by their application's id.
//
// The cache stores copies of the records it is given; the pointers that it
// hands out stay valid until that record is removed or the cache is cleared
// (an update overwrites the record in place). Lookups and changes take a
// throw flag: true raises the KvoExceptMenu named at the operation (with the
// id or short name looked for), false answers null or does nothing. Nothing
// checks that a plugin's APP_ID names a cached application. The opened and
// loaded flags belong to derived classes that fill the cache from a store.
class KvoAppHandler {
 public:
  using AppIndex = std::map<int, std::unique_ptr<KvoAppRecord>>;
  using NameMap = std::map<int, std::string>;
  using PlgMap = std::map<int, const KvoPlgRecord*>;
  using PlgNameMap = std::map<std::string, const KvoPlgRecord*>;

  KvoAppHandler();
  KvoAppHandler(const KvoAppHandler&) = delete;
  KvoAppHandler& operator=(const KvoAppHandler&) = delete;
  virtual ~KvoAppHandler();

  virtual bool IsOpened() const;
  virtual bool IsLoaded() const;

  // ---- applications
  virtual const AppIndex& GetApps() const;
  // APP_ID -> APP_NAME (mode 0), APP_SHORTNAME (mode 1) or FormatAppName
  // (any other mode); true when the map is not empty.
  virtual bool GetAppNames(NameMap& out, int mode) const;
  virtual NameMap GetAppNames(int mode) const;
  // 910 with the short name.
  virtual const KvoAppRecord* GetAppByShortName(const std::string& shortName,
                                                bool raise) const;
  // 910 with the id.
  virtual const KvoAppRecord* GetApp(int appId, bool raise) const;
  virtual bool HasNoApps() const;
  virtual int GetAppCount() const;

  // ---- plugins of one application
  // PLG_ID -> record; true when not empty.
  virtual bool GetPlgs(PlgMap& out, int appId) const;
  virtual PlgMap GetPlgs(int appId) const;
  // PLG_SHORTNAME -> record; of two plugins with one short name the first
  // in the index wins.
  virtual bool GetPlgsByShortName(PlgNameMap& out, int appId) const;
  virtual PlgNameMap GetPlgsByShortName(int appId) const;
  // PLG_ID -> PLG_NAME (mode 0), PLG_SHORTNAME (mode 1) or FormatPlgName.
  virtual bool GetPlgNames(NameMap& out, int appId, int mode) const;
  virtual NameMap GetPlgNames(int appId, int mode) const;
  // The application's first plugin of that exact short name; 913 with it.
  virtual const KvoPlgRecord* GetPlgByShortName(int appId,
                                                const std::string& shortName,
                                                bool raise) const;
  // 913 with the id.
  virtual const KvoPlgRecord* GetPlg(int plgId, bool raise) const;
  // Answers for the whole plugin index; the argument is not used.
  virtual bool HasNoPlgs(int appId) const;
  virtual bool HasPlg(int plgId) const;
  virtual int GetPlgCount() const;

  // ---- changes
  // ClearPlgs, then every application record.
  virtual void Clear();
  // Deletes the plugins of the application.
  virtual void RemoveAppPlgs(int appId);
  virtual void ClearPlgs();
  // Stores a copy; 911 with the record's short name when its APP_ID is
  // cached already.
  virtual const KvoAppRecord* AddApp(const KvoAppRecord& record, bool raise);
  // Overwrites the cached record of the same APP_ID and re-indexes its short
  // name; 910 with the record's short name when there is none.
  virtual const KvoAppRecord* UpdateApp(const KvoAppRecord& record,
                                        bool raise);
  // Removes the application and its plugins; 910 with the id.
  virtual void RemoveApp(int appId, bool raise);
  // Stores a copy; 914 with the record's short name when its PLG_ID is
  // cached already.
  virtual const KvoPlgRecord* AddPlg(const KvoPlgRecord& record, bool raise);
  // Overwrites the cached record of the same PLG_ID and files it under its
  // (new) APP_ID; 913 with the record's short name when there is none.
  virtual const KvoPlgRecord* UpdatePlg(const KvoPlgRecord& record,
                                        bool raise);
  // Removes the plugin; a missing id does nothing, whatever the flag.
  virtual void RemovePlg(int plgId, bool raise);

  // "%s (%s)" of the display name and the short name.
  static std::string FormatAppName(const KvoAppRecord& record);
  static std::string FormatPlgName(const KvoPlgRecord& record);

 protected:
  void SetOpened(bool opened) { opened_ = opened; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  // The ids of every cached plugin, in id order.
  std::vector<int> GetPlgIds() const;

 private:
  using ShortNameIndex = std::map<std::string, KvoAppRecord*>;
  using PlgIndex = std::map<int, std::unique_ptr<KvoPlgRecord>>;
  using AppPlgIndex = std::multimap<int, KvoPlgRecord*>;

  // The record taken out of the application index, or null.
  std::unique_ptr<KvoAppRecord> TakeApp(int appId);
  // Removes the short-name entry when it stands for this record: a record
  // whose name was indexed for another one leaves that entry alone.
  void DropShortName(const std::string& shortName, const KvoAppRecord* record);
  std::unique_ptr<KvoPlgRecord> TakePlg(int plgId);
  // Removes one record pointer from under its APP_ID.
  void UnlinkPlg(const KvoPlgRecord* record);
  KvoAppRecord* FindApp(int appId) const;
  KvoPlgRecord* FindPlg(int plgId) const;

  AppIndex apps_;
  ShortNameIndex shortNames_;
  PlgIndex plgs_;
  AppPlgIndex appPlgs_;
  bool opened_;
  bool loaded_;
};

#endif  // KVOMENU_KVOAPPHANDLER_H_
