/*
 * Moves applications and plugins between two registry tables and the cache inherited from the base
 * class. A description is bound first; reads then copy each found row from the table's record
 * buffer into a record and cache it, while writes fill that same buffer before inserting or
 * modifying. Since the buffer also carries search keys, a key value lasts only until the next row
 * is read. Deleting an application reaches only those of its plugins that are cached, so they must
 * be loaded beforehand. The two static functions at the end work on a given description without
 * the cache.
 */
#include "KvoAppDbHandler.h"

#include <set>
#include <vector>

#include "DbDescError.h"
#include "DbDescMap.h"
#include "KvoExceptBaseArg.h"
#include "KvoExceptLocation.h"
#include "MoveDir.h"
#include "StrVector.h"

namespace {

const char kModule[] = "GenModules/KvoMenuDb/KvoAppDbHandler";

const char kTablespace[] = "AppRight";
const char kApplications[] = "APPLICATION";
const char kPlugins[] = "PLUGINS";
const char kAppCounter[] = "Appright_Application";
const char kPlgCounter[] = "Appright_Plugins";
const char kAppDelete[] = "APP DEL";
const char kPlgDelete[] = "PLG DEL";

const char kWriteTransaction[] = "APP_W";

const int kInvalidParameter = 13;
const int kInvalidVersion = 21;
const int kNotOpen = 2000;

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

// The one-character flags of the rows: written as the byte 1 or 0.
char FlagByte(bool value) { return value ? '\x01' : '\0'; }

// Ends a transaction that the operation began itself: commit, or roll back
// when an exception is on its way (whose own failure then gives way to it).
class OwnTransaction {
 public:
  // BeginTransaction answers false when a transaction is already open; the guard then does nothing
  // at its end and leaves commit or rollback to whoever opened it. This lets DeletePluginRows run
  // alone or inside DeleteApplication.
  OwnTransaction(DbDesc* desc, const char* name)
      : desc_(desc), began_(desc->BeginTransaction(name, false)) {}
  // Leaving the scope without Commit means rollback. The catch is needed because an exception
  // leaving a destructor during unwinding would terminate the program.
  ~OwnTransaction() {
    if (began_) {
      try {
        desc_->EndTransaction(false);
      } catch (...) {
      }
    }
  }
  OwnTransaction(const OwnTransaction&) = delete;
  OwnTransaction& operator=(const OwnTransaction&) = delete;

  // The flag falls only after EndTransaction has returned: if the commit throws, the destructor
  // still tries the rollback.
  void Commit() {
    if (began_) {
      desc_->EndTransaction(true);
      began_ = false;
    }
  }

 private:
  DbDesc* desc_;
  bool began_;
};

// The tables whose rows belong to an application through their APP_ID.
const char* const kOwnedTables[] = {"COMMANDNAMES", "COMMANDS", "ICONS", "MODULENAMES",
                                    "RIGHTS"};

// Deletes every row whose field holds the value; the CMD_ID of each deleted
// row goes into `commands` when given.
void DeleteRowsWhere(RdmTable& table, const char* field, long value,
                     std::set<long>* commands) {
  table.GetField(field).SetLong(value);
  if (!table.FindList(field, MoveNone)) return;
  // With the unique key chosen, DelRec aims at the row just read rather than at the value searched
  // for.
  table.DefineUniqueKey();
  while (table.ListNext()) {
    if (commands != nullptr) commands->insert(table.GetField("CMD_ID").AsLong());
    table.DelRec(false);
  }
}

}  // namespace

KvoAppDbHandler::KvoAppDbHandler() : desc_(nullptr) {}

KvoAppDbHandler::KvoAppDbHandler(const DbDescMap* descs) : desc_(nullptr) {
  SetDescMap(descs);
}

KvoAppDbHandler::KvoAppDbHandler(DbDesc* desc) : desc_(nullptr) { SetDbDesc(desc); }

KvoAppDbHandler::~KvoAppDbHandler() { ReleaseDbDesc(); }

void KvoAppDbHandler::Clear() {
  KvoAppHandler::Clear();
  SetLoaded(false);
}

bool KvoAppDbHandler::SetDbDesc(DbDesc* desc) {
  ReleaseDbDesc();
  desc_ = desc;
  return OpenTables();
}

// The old binding goes before the new one is looked up, so a failure here leaves the handler
// unbound, not on its former description.
bool KvoAppDbHandler::SetDescMap(const DbDescMap* descs) {
  ReleaseDbDesc();
  if (descs == nullptr) {
    // No tablespaces at all: AppRight is not open either.
    throw DbDescError(kNotOpen, Here(__LINE__), StrVector() << kTablespace);
  }
  ownedDesc_.reset(new DbDesc(descs->GetDesc(kTablespace)));
  desc_ = ownedDesc_.get();
  return OpenTables();
}

DbDesc* KvoAppDbHandler::GetDbDesc() { return desc_; }

void KvoAppDbHandler::ReleaseDbDesc() {
  // The tables must not outlive the description they are bound to.
  appTable_ = RdmTable();
  plgTable_ = RdmTable();
  SetOpened(false);
  desc_ = nullptr;
  ownedDesc_.reset();
}

// Binds both tables or neither: if one is missing, the description is released too and GetDbDesc
// gives null. Without a description the flag is already false, because both setters release before
// they call this.
bool KvoAppDbHandler::OpenTables() {
  if (desc_ == nullptr) return IsOpened();
  // Acts on the description in use, which after SetDbDesc is the caller's own object and not a
  // copy.
  desc_->RemoveOptionAll(RecOptClearOnMiss);
  if (desc_->HasTable(kApplications) && desc_->HasTable(kPlugins)) {
    appTable_ = RdmTable(desc_, kApplications);
    plgTable_ = RdmTable(desc_, kPlugins);
    appTable_.SetNextIdName(kAppCounter);
    plgTable_.SetNextIdName(kPlgCounter);
    SetOpened(true);
  } else {
    ReleaseDbDesc();
  }
  return IsOpened();
}

// ---- loading

std::string KvoAppDbHandler::LoadApplicationById(int appId, bool check, bool raise) {
  Clear();
  const std::string shortName = ReadApplicationById(appId, check, raise);
  SetLoaded(!shortName.empty());
  return shortName;
}

int KvoAppDbHandler::LoadApplicationByShortName(const std::string& shortName, bool check,
                                                bool raise) {
  Clear();
  const int appId = ReadApplicationByShortName(shortName, check, raise);
  SetLoaded(appId != 0);
  return appId;
}

void KvoAppDbHandler::LoadAllApplications(bool check, bool raise) {
  Clear();
  ReadApplications(check, raise);
  // Set even when the table has no rows: the flag says that the read ended without an exception,
  // not that the cache holds anything.
  SetLoaded(true);
}

// ---- reading

bool KvoAppDbHandler::AcceptRow(const KvoAppRecord& record, bool check, bool raise) const {
  // With the check off, SYSOK plays no part. With it on, raise decides between an exception and a
  // quiet refusal that ends the caller's read.
  if (!check || record.SYSOK) return true;
  if (raise) {
    throw KvoExceptBaseArg(kInvalidVersion, Here(__LINE__),
                           StrVector() << record.APP_SHORTNAME << record.version.ToString(4));
  }
  return false;
}

void KvoAppDbHandler::ReadApplications(bool check, bool raise) {
  if (!appTable_.FindList("", MoveNone)) return;
  while (appTable_.ListNext()) {
    KvoAppRecord record;
    ReadApplicationRow(record);
    // A refused row ends the whole read: applications accepted before it stay cached, and no
    // plugins are read.
    if (!AcceptRow(record, check, raise)) return;
    AddApp(record, true);
  }
  ReadPlugins(-1);
}

// Expects a successful find on appTable_ just before, with the row still in the buffer. A refused
// row gives 0, the same answer the callers give for a missing one.
int KvoAppDbHandler::TakeApplicationRow(bool check, bool raise) {
  KvoAppRecord record;
  ReadApplicationRow(record);
  if (!AcceptRow(record, check, raise)) return 0;
  AddApp(record, true);
  ReadPlugins(record.APP_ID);
  return record.APP_ID;
}

std::string KvoAppDbHandler::ReadApplicationById(int appId, bool check, bool raise) {
  appTable_.GetField("APP_ID").SetLong(appId);
  if (!appTable_.FindRecByKey("APP_ID")) return std::string();
  const int found = TakeApplicationRow(check, raise);
  if (found == 0) return std::string();
  return GetApp(found, true)->APP_SHORTNAME;
}

int KvoAppDbHandler::ReadApplicationByShortName(const std::string& shortName, bool check,
                                                bool raise) {
  appTable_.GetField("APP_SHORTNAME").SetString(shortName);
  if (!appTable_.FindRecByKey("APP_SHORTNAME")) return 0;
  return TakeApplicationRow(check, raise);
}

void KvoAppDbHandler::ReadPlugins(int appId) {
  bool found;
  if (appId == -1) {
    found = plgTable_.FindList("", MoveNone);
  } else {
    plgTable_.GetField("APP_ID").SetLong(appId);
    found = plgTable_.FindList("APP_ID", MoveNone);
  }
  if (!found) return;
  while (plgTable_.ListNext()) {
    KvoPlgRecord record;
    ReadPluginRow(record);
    AddPlg(record, true);
  }
}

// ---- rows

void KvoAppDbHandler::ReadApplicationRow(KvoAppRecord& record) {
  record.APP_ID = appTable_.GetField("APP_ID").AsLong();
  record.APP_NAME = appTable_.GetField("APP_NAME").AsString();
  record.APP_SHORTNAME = appTable_.GetField("APP_SHORTNAME").AsString();
  // A table without the SYSOK column reads as not released, so a load with the check on refuses
  // its rows. Just the byte 1 that FlagByte writes counts as true; the character '1', byte 49,
  // would not.
  record.SYSOK = appTable_.HasField("SYSOK", true) && appTable_.GetField("SYSOK").AsChar() == 1;
  record.version = KvoVersion(appTable_.GetField("VER_MAJOR").AsUShort(),
                              appTable_.GetField("VER_MINOR").AsUShort(),
                              appTable_.GetField("VER_RELEASE").AsUShort(),
                              appTable_.GetField("VER_BUILD").AsUShort());
}

void KvoAppDbHandler::WriteApplicationRow(const KvoAppRecord& record) {
  appTable_.GetField("APP_ID").SetLong(record.APP_ID);
  appTable_.GetField("APP_NAME").SetString(record.APP_NAME);
  appTable_.GetField("APP_ShortName").SetString(record.APP_SHORTNAME);
  appTable_.GetField("SYSOK").SetChar(FlagByte(record.SYSOK));
  appTable_.GetField("VER_MAJOR").SetLong(record.version.GetMajor());
  appTable_.GetField("VER_MINOR").SetLong(record.version.GetMinor());
  appTable_.GetField("VER_RELEASE").SetLong(record.version.GetRelease());
  appTable_.GetField("VER_BUILD").SetLong(record.version.GetBuild());
}

void KvoAppDbHandler::ReadPluginRow(KvoPlgRecord& record) {
  record.PLG_ID = plgTable_.GetField("PLG_ID").AsLong();
  record.APP_ID = plgTable_.GetField("APP_ID").AsLong();
  record.PLG_NAME = plgTable_.GetField("PLG_NAME").AsString();
  record.PLG_SHORTNAME = plgTable_.GetField("PLG_SHORTNAME").AsString();
  record.PLG_LoadMain = plgTable_.GetField("PLG_LoadMain").AsChar() != 0;
  record.version = KvoVersion(plgTable_.GetField("VER_MAJOR").AsUShort(),
                              plgTable_.GetField("VER_MINOR").AsUShort(),
                              plgTable_.GetField("VER_RELEASE").AsUShort(),
                              plgTable_.GetField("VER_BUILD").AsUShort());
}

void KvoAppDbHandler::WritePluginRow(const KvoPlgRecord& record) {
  plgTable_.GetField("PLG_ID").SetLong(record.PLG_ID);
  plgTable_.GetField("PLG_NAME").SetString(record.PLG_NAME);
  plgTable_.GetField("APP_ID").SetLong(record.APP_ID);
  plgTable_.GetField("PLG_ShortName").SetString(record.PLG_SHORTNAME);
  plgTable_.GetField("PLG_LoadMain").SetChar(FlagByte(record.PLG_LoadMain));
  plgTable_.GetField("VER_MAJOR").SetLong(record.version.GetMajor());
  plgTable_.GetField("VER_MINOR").SetLong(record.version.GetMinor());
  plgTable_.GetField("VER_RELEASE").SetLong(record.version.GetRelease());
  plgTable_.GetField("VER_BUILD").SetLong(record.version.GetBuild());
}

// ---- writing

const KvoAppRecord* KvoAppDbHandler::AddApplication(const KvoAppRecord& record) {
  KvoAppRecord copy(record);
  // The caller's APP_ID is ignored: the counter's next value replaces it in the copy before the
  // row is written.
  copy.APP_ID = appTable_.GetNextId();
  WriteApplicationRow(copy);
  appTable_.NewRec();
  KvoAppRecord stored;
  // Reads the buffer back after the insert, so the cache gets the values as the table's fields
  // hold them.
  ReadApplicationRow(stored);
  return AddApp(stored, true);
}

// The record must carry the APP_ID of its row. The answer of ModRec is not looked at, so the cache
// is updated even when no row matched; an exception from it leaves the cache as it was.
const KvoAppRecord* KvoAppDbHandler::UpdateApplication(const KvoAppRecord& record) {
  WriteApplicationRow(record);
  appTable_.DefineUniqueKey();
  appTable_.ModRec(false);
  return UpdateApp(record, true);
}

const KvoPlgRecord* KvoAppDbHandler::AddPlugin(const KvoPlgRecord& record) {
  KvoPlgRecord copy(record);
  copy.PLG_ID = plgTable_.GetNextId();
  WritePluginRow(copy);
  plgTable_.NewRec();
  return AddPlg(copy, true);
}

const KvoPlgRecord* KvoAppDbHandler::UpdatePlugin(const KvoPlgRecord& record) {
  WritePluginRow(record);
  plgTable_.DefineUniqueKey();
  plgTable_.ModRec(false);
  return UpdatePlg(record, true);
}

// ---- deleting

bool KvoAppDbHandler::DeleteApplication(int appId) {
  appTable_.GetField("APP_ID").SetLong(appId);
  appTable_.DefineKey("APP_ID");
  OwnTransaction transaction(appTable_.RequireDesc(Here(__LINE__)), kAppDelete);
  const bool deleted = appTable_.DelRec(false);
  // When no application row matched, plugins and cache stay untouched and the answer is false.
  // DeletePluginRows is called rather than DeleteApplicationPlugins because the latter turns an
  // exception into false, and the commit below would then keep a deletion that had stopped
  // halfway.
  if (deleted) {
    // A plugin row that cannot go fails the whole deletion.
    DeletePluginRows(appId);
    RemoveApp(appId, false);
  }
  transaction.Commit();
  return deleted;
}

bool KvoAppDbHandler::DeleteAllApplications() {
  // Works from the cached ids, so rows of applications that were not loaded stay in the table.
  if (HasNoApps()) return false;
  appTable_.DefineKey("APP_ID");
  OwnTransaction transaction(appTable_.RequireDesc(Here(__LINE__)), kAppDelete);
  for (const auto& entry : GetApps()) {
    appTable_.GetField("APP_ID").SetLong(entry.first);
    appTable_.DelRec(false);
  }
  const std::vector<int> plugins = GetPlgIds();
  if (!plugins.empty()) {
    plgTable_.DefineKey("PLG_ID");
    // Finds the outer transaction open, so its Commit does nothing and the plugin rows share the
    // fate of the application rows.
    OwnTransaction nested(plgTable_.RequireDesc(Here(__LINE__)), kPlgDelete);
    for (int plgId : plugins) {
      plgTable_.GetField("PLG_ID").SetLong(plgId);
      plgTable_.DelRec(false);
    }
    nested.Commit();
  }
  Clear();
  transaction.Commit();
  return true;
}

bool KvoAppDbHandler::DeletePlugin(int plgId) {
  plgTable_.GetField("PLG_ID").SetLong(plgId);
  plgTable_.DefineKey("PLG_ID");
  OwnTransaction transaction(plgTable_.RequireDesc(Here(__LINE__)), kPlgDelete);
  const bool deleted = plgTable_.DelRec(false);
  if (deleted) RemovePlg(plgId, false);
  transaction.Commit();
  return deleted;
}

// When the catch runs, DeletePluginRows has already rolled back a transaction of its own. Inside a
// caller's transaction, the rows deleted so far remain part of it for the caller to commit or roll
// back.
bool KvoAppDbHandler::DeleteApplicationPlugins(int appId) {
  try {
    return DeletePluginRows(appId);
  } catch (...) {
    return false;
  }
}

// Deletes one row per cached plugin: with plugins 3 and 4 cached for the application, PLG_ID 3
// goes, then 4. The cache entries follow last, so a failing row deletion leaves them in place.
bool KvoAppDbHandler::DeletePluginRows(int appId) {
  const PlgMap plugins = GetPlgs(appId);
  if (plugins.empty()) return false;
  plgTable_.DefineKey("PLG_ID");
  OwnTransaction transaction(plgTable_.RequireDesc(Here(__LINE__)), kPlgDelete);
  for (const auto& entry : plugins) {
    plgTable_.GetField("PLG_ID").SetLong(entry.first);
    plgTable_.DelRec(false);
  }
  RemoveAppPlgs(appId);
  transaction.Commit();
  return true;
}

// ---- rows of the other registry tables

void KvoAppDbHandler::AdoptOrphanRows(int appId, DbDesc* desc) {
  std::vector<RdmTable> owned;
  owned.reserve(sizeof kOwnedTables / sizeof kOwnedTables[0]);
  for (const char* name : kOwnedTables) owned.emplace_back(desc, name);
  RdmTable users(desc, "USERLINK");
  OwnTransaction transaction(desc, kWriteTransaction);
  for (RdmTable& table : owned) {
    if (!table.FindList("", MoveNone)) continue;
    table.DefineUniqueKey();
    while (table.ListNext()) {
      RdmFld& owner = table.GetField("APP_ID");
      // Rows that already have an owner are passed over, so with a non-zero appId a second run
      // finds nothing to change.
      if (owner.AsLong() != 0) continue;
      owner.SetLong(appId);
      table.ModRec(false);
    }
  }
  if (users.FindList("", MoveNone)) {
    // The old row is found by its key; only a row that went is inserted
    // again, so that a row the server could not find is not doubled.
    users.DefineUniqueKey();
    while (users.ListNext()) {
      RdmFld& owner = users.GetField("APP_ID");
      if (owner.AsLong() != 0) continue;
      if (!users.DelRec(false)) continue;
      // The buffer still holds the deleted row, so only APP_ID changes and NewRec puts the other
      // fields back as they were.
      owner.SetLong(appId);
      users.NewRec();
    }
  }
  transaction.Commit();
}

void KvoAppDbHandler::DeleteApplicationData(int appId, DbDesc* desc, bool keepMenu,
                                            bool keepUsers) {
  RdmTable parameters(desc, "PARAMETERS");
  // Refused before the transaction begins, so nothing has been deleted yet. Of the valid
  // combinations, keeping both removes just the rights, keeping only the users also removes the
  // menu rows and their parameters, and keeping neither removes the user links and plugins too.
  if (keepMenu && !keepUsers) {
    throw KvoExceptBaseArg(kInvalidParameter, Here(__LINE__), StrVector());
  }
  OwnTransaction transaction(desc, kWriteTransaction);
  std::set<long> commands;
  RdmTable rights(desc, "RIGHTS");
  DeleteRowsWhere(rights, "APP_ID", appId, nullptr);
  if (!keepMenu) {
    for (const char* name : {"COMMANDNAMES", "COMMANDS", "ICONS", "MODULENAMES"}) {
      RdmTable table(desc, name);
      // PARAMETERS rows are searched by command, not by application, so the ids must be collected
      // while the COMMANDS rows are being deleted.
      const bool isCommands = std::string(name) == "COMMANDS";
      DeleteRowsWhere(table, "APP_ID", appId, isCommands ? &commands : nullptr);
    }
  }
  if (!keepUsers) {
    for (const char* name : {"USERLINK", "PLUGINS"}) {
      RdmTable table(desc, name);
      DeleteRowsWhere(table, "APP_ID", appId, nullptr);
    }
  }
  // For an application with commands 3 and 5 this deletes the parameters of CMD_ID 3, then those
  // of 5. When the menu is kept, the set is empty and the loop does nothing.
  for (long command : commands) DeleteRowsWhere(parameters, "CMD_ID", command, nullptr);
  transaction.Commit();
}
