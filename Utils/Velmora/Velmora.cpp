#include "Velmora.h"

#include <cstdio>
#include <exception>

#include "AutodataScan.h"
#include "DbDesc.h"
#include "DbDescMap.h"
#include "KvConn.h"
#include "KvConnParams.h"
#include "KvoExceptBase.h"
#include "KvoExceptLocation.h"
#include "KvoVersionControl.h"
#include "PassGlobals.h"
#include "ToolTexts.h"
#include "VerChk.h"
#include "VornixRewrite.h"

ArgHlpUtl g_argHlpUtl;

std::string g_idService;
std::string g_idUser;
std::string g_idPassword;
std::string g_idApp;

namespace {

const char kSourceFile[] = "Utils/Velmora/Velmora";

KvoExceptBase ToolError(const char* text, int line) {
  return KvoExceptBase(text, KvoExceptLocation(kSourceFile, "NULL", line));
}

// Puts the pass's tablespace copies back to empty descriptions when the
// pass ends, so that none of them outlives the dictionaries of the run's
// open tablespaces.
class PassCopies {
 public:
  PassCopies() = default;
  ~PassCopies() {
    g_vornixDesc = DbDesc();
    g_autodataDesc = DbDesc();
  }
  PassCopies(const PassCopies&) = delete;
  PassCopies& operator=(const PassCopies&) = delete;
};

// A tablespace that SYSDB lists but that could not be opened ends the run
// with the failure that kept it closed; one SYSDB does not list is left to
// the caller.
void RequireOpened(const DbDescMap& tablespaces, const char* name) {
  const std::exception_ptr failure = tablespaces.GetOpenFailure(name);
  if (failure) std::rethrow_exception(failure);
}

void RegisterOption(std::string& idGlobal, ToolTextId id, const char* switchName,
                    ToolTextId help) {
  idGlobal = LoadToolText(id);
  g_argHlpUtl.RegisterParameter(idGlobal, switchName, LoadToolText(help),
                                ArgHlpUtl::PT_VALUE);
}

}  // namespace

void RegisterParameters() {
  const std::string date = LoadToolText(TXT_DATE);
  const std::string description = LoadToolText(TXT_DESCRIPTION);
  const std::string author = LoadToolText(TXT_AUTHOR);
  // The version is the "FileVersion" string of our own module as stored.
  const std::string version = KvoVersionControl(static_cast<HMODULE>(nullptr)).GetFileVersion();
  const std::string name = LoadToolText(TXT_PROGRAM_NAME);
  g_argHlpUtl.SetProgramInfo(name, version, author, description, date);

  std::printf("%s\n", g_argHlpUtl.GetTitle().c_str());

  RegisterOption(g_idService, TXT_ID_SERVICE, "-se", TXT_HELP_SERVICE);
  RegisterOption(g_idUser, TXT_ID_USER, "-usr", TXT_HELP_USER);
  RegisterOption(g_idPassword, TXT_ID_PASSWORD, "-psw", TXT_HELP_PASSWORD);
  RegisterOption(g_idApp, TXT_ID_APP, "-app", TXT_HELP_APP);

  g_argHlpUtl.RegisterRequiredParameter(g_idService);
  g_argHlpUtl.RegisterRequiredParameter(g_idUser);
  g_argHlpUtl.RegisterRequiredParameter(g_idPassword);
  g_argHlpUtl.RegisterRequiredParameter(g_idApp);
}

void OpenConnection(KvConn& connection, DbDescMap& tablespaces) {
  KvConnParams params;
  params.name = g_argHlpUtl.GetParameterValue(g_idService);
  params.user = g_argHlpUtl.GetParameterValue(g_idUser);
  params.password = g_argHlpUtl.GetParameterValue(g_idPassword);
  params.retry = false;
  if (!connection.Connect(params)) throw ToolError("Cannot create connection!", __LINE__);
  tablespaces.SetHandle(connection.GetHandle());
  if (!tablespaces.OpenAll(false)) throw ToolError("Tables not open!", __LINE__);
}

void CheckEnvironment(DbDescMap& tablespaces) {
  RequireOpened(tablespaces, "AppRight");
  VerChk check;
  check.SetDescMap(&tablespaces);
  check.Init(g_argHlpUtl.GetParameterValue(g_idApp));
  check.SkipDbsWithoutRules();
  check.SkipPluginsWithoutRules();
  if (!check.IsCompatible()) throw ToolError("Not supported enviroment!", __LINE__);
}

void DoWork(DbDescMap& tablespaces) {
  // Every tablespace the pass works on is checked before anything is read
  // or written: one that is listed but closed must not pass for missing.
  RequireOpened(tablespaces, "Car");
  DbDesc car = tablespaces.GetDescCopy("Car");
  tablespaces.RemoveOptionAll(RecOptClearOnMiss);
  RequireOpened(tablespaces, "Vornix");
  if (!tablespaces.HasTablespace("Vornix")) return;
  PassCopies copies;
  g_vornixDesc = tablespaces.GetDescCopy("Vornix");
  if (!g_vornixDesc.HasTable("Vornix")) return;
  RequireOpened(tablespaces, "Autodata");
  if (tablespaces.HasTablespace("Autodata")) RequireOpened(tablespaces, "JarmuErt");

  bool transactionStarted = false;
  try {
    if (tablespaces.HasTablespace("Autodata")) {
      g_autodataDesc = tablespaces.GetDescCopy("Autodata");
      LoadLookupMaps(tablespaces);
      ScanAutodataTable("Company", g_companyMap);
      ScanAutodataTable("S_Company", g_companyMap);
      ScanAutodataTable("Type", g_typeMap);
      ScanAutodataTable("S_Type", g_typeMap);
      ScanAutodataTable("Model", g_modelMap);
      ScanAutodataTable("S_Model", g_modelMap);

      transactionStarted = tablespaces.BeginTransaction("VORNIX_W", false);
      RewriteTableFields(car, "Gepjarmu", "GJ_Felepit,GJ_Motor", g_modelMap);
      if (tablespaces.HasTablespace("JarmuErt")) {
        DbDesc jarmuErt = tablespaces.GetDescCopy("JarmuErt");
        RewriteTableFields(jarmuErt, "Gyarto", "CCODE", g_companyMap);
        RewriteTableFields(jarmuErt, "Jarmu_Tartozek", "TCode", g_typeMap);
        RewriteTableFields(jarmuErt, "Jarmu_Konfig", "TCode", g_typeMap);
        RewriteTableFields(jarmuErt, "Tipus", "TCode", g_typeMap);
        RewriteTableFields(jarmuErt, "Model", "MCode", g_modelMap);
      }
    }
    if (transactionStarted) tablespaces.EndTransaction(true);
  } catch (...) {
    // The failure that ended the pass is what gets reported; one of the
    // rollback (after a failed commit there is no transaction left) would
    // only hide it.
    if (transactionStarted) {
      try {
        tablespaces.EndTransaction(false);
      } catch (...) {
      }
    }
    throw;
  }
}

int RunTool() {
  // The tablespaces are destroyed before the connection, also when a step
  // throws; destroying a connected KvConn disconnects it.
  KvConn connection;
  DbDescMap tablespaces;
  OpenConnection(connection, tablespaces);
  CheckEnvironment(tablespaces);
  DoWork(tablespaces);
  connection.Disconnect();
  return 0;
}
