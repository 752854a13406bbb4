#ifndef KVOMENUDB_KVOAPPDBHANDLER_H_
#define KVOMENUDB_KVOAPPDBHANDLER_H_

#include <memory>
#include <string>

#include "DbDesc.h"
#include "KvoAppHandler.h"
#include "RdmTable.h"

class DbDescMap;

// The application registry kept in the AppRight tablespace: one APPLICATION
// row per application, one PLUGINS row per plugin. Fills the cache of
// KvoAppHandler from the rows (every load starts from an empty cache),
// writes records back, and deletes rows inside named transactions, joining
// a transaction that is already open instead of committing or rolling back.
//
// The handler works on one description of AppRight: an owned copy taken
// from the open tablespaces, or a caller's, which must then outlive it. The
// opened flag says the two tables are bound; without them the description
// is released and the reading, writing and deleting operations fail with
// the database errors of unbound tables. Database failures pass on as
// DbDescError; a row that is not released, when the caller asks for the
// check, raises KvoExceptBaseArg 21 with its short name and version.
class KvoAppDbHandler : public KvoAppHandler {
 public:
  KvoAppDbHandler();
  // SetDescMap; DbDescError 2000 when AppRight is not open.
  explicit KvoAppDbHandler(const DbDescMap* descs);
  explicit KvoAppDbHandler(DbDesc* desc);
  ~KvoAppDbHandler() override;

  // KvoAppHandler::Clear, then loaded := false.
  void Clear() override;

  // Uses the description without owning it; answers the opened flag.
  virtual bool SetDbDesc(DbDesc* desc);
  // Uses an owned copy of the AppRight description; answers the opened flag.
  virtual bool SetDescMap(const DbDescMap* descs);
  // The description in use; null when none.
  virtual DbDesc* GetDbDesc();

  // ---- loading: the cache is emptied first
  // The short name of the loaded application; "" when none was loaded.
  virtual std::string LoadApplicationById(int appId, bool check, bool raise);
  // The APP_ID of the loaded application; 0 when none was loaded.
  virtual int LoadApplicationByShortName(const std::string& shortName,
                                         bool check, bool raise);
  virtual void LoadAllApplications(bool check, bool raise);

  // ---- writing
  // A new row with the next APP_ID of the counter; the cached copy of it.
  virtual const KvoAppRecord* AddApplication(const KvoAppRecord& record);
  // Rewrites the row (a missing row is not reported) and the cached record.
  virtual const KvoAppRecord* UpdateApplication(const KvoAppRecord& record);
  // Deletes the row and its plugins' rows; whether the row was deleted.
  virtual bool DeleteApplication(int appId);
  // Deletes the rows of every cached application and plugin, then empties
  // the cache; false when no application is cached.
  virtual bool DeleteAllApplications();
  virtual const KvoPlgRecord* AddPlugin(const KvoPlgRecord& record);
  virtual const KvoPlgRecord* UpdatePlugin(const KvoPlgRecord& record);
  virtual bool DeletePlugin(int plgId);
  // Deletes the rows of the application's cached plugins; false when it has
  // none, and false (rolled back when it began the transaction) on any
  // failure.
  virtual bool DeleteApplicationPlugins(int appId);

  // ---- reading into the cache as it is
  virtual void ReadApplications(bool check, bool raise);
  virtual std::string ReadApplicationById(int appId, bool check, bool raise);
  virtual int ReadApplicationByShortName(const std::string& shortName,
                                         bool check, bool raise);
  // The plugins of one application, or of all for -1.
  virtual void ReadPlugins(int appId);

  // Gives the rows of the menu, right and user tables that belong to no
  // application (APP_ID 0) to the application, in the transaction "APP_W".
  static void AdoptOrphanRows(int appId, DbDesc* desc);
  // Deletes the application's rights and, unless kept, its menu rows with
  // their parameters and its user links and plugins, in "APP_W". Keeping
  // the menu without the users is refused with KvoExceptBaseArg 13.
  static void DeleteApplicationData(int appId, DbDesc* desc, bool keepMenu,
                                    bool keepUsers);

 private:
  void ReleaseDbDesc();
  bool OpenTables();
  // Row <-> record through the table's record buffer.
  void ReadApplicationRow(KvoAppRecord& record);
  void WriteApplicationRow(const KvoAppRecord& record);
  void ReadPluginRow(KvoPlgRecord& record);
  void WritePluginRow(const KvoPlgRecord& record);
  // Refuses (code 21, or false without raise) a row that is not released
  // when the check is on; true for a row to keep.
  bool AcceptRow(const KvoAppRecord& record, bool check, bool raise) const;
  // Adds the application row in the buffer (when accepted) and its plugins;
  // its APP_ID, or 0.
  int TakeApplicationRow(bool check, bool raise);
  // The rows of the application's cached plugins, then its cache entries;
  // failures pass on.
  bool DeletePluginRows(int appId);

  std::unique_ptr<DbDesc> ownedDesc_;
  DbDesc* desc_;
  RdmTable appTable_;
  RdmTable plgTable_;
};

#endif  // KVOMENUDB_KVOAPPDBHANDLER_H_
