#ifndef KVOCLISTL_KVCONN_H_
#define KVOCLISTL_KVCONN_H_

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DbDesc.h"
#include "DbDescMap.h"
#include "DbdImage.h"
#include "KvConnParams.h"
#include "LoginBlock.h"
#include "RdmTable.h"
#include "StrVector.h"

// windows.h names GetUserName as a macro; the member below keeps its own
// name whichever header comes first.
#ifdef GetUserName
#undef GetUserName
#endif

// The result of KvConn::ScanV3Files for one field of type 'd': the field
// entry of its dictionary, the client's status (10011 when the query
// failed) and the two values it answered.
struct V3FileInfo {
  DbdFieldEntry field;
  std::int32_t status;
  std::int32_t u;
  std::int32_t v;
};

// One connection to a database service. Connect reads the connection's
// registry settings into the login record, obtains a handle from the client
// library, logs the user in, opens SYSDB through the connection's open
// tablespaces and checks the user name and password (scrambled) against
// SYSDB's table dbuser. A refused login and a failed user check leave the
// connection unconnected and answer false; other failures raise DbDescError
// after the connection has been ended. The handle (10014 when there is none)
// is what every database call of the connection passes first. The open
// tablespaces stay when the connection ends.
//
// Settings live under HKEY_LOCAL_MACHINE "software\vezivodozaz\<name>".
class KvConn {
 public:
  typedef std::function<void(KvConn&)> LoginCallback;

  KvConn();
  // A copy takes the source's settings, texts and tablespaces but not its
  // handle: a copy of a connected source logs in on a connection of its own
  // and opens the tablespaces it took over there (DbDescMap::ReopenOnHandle),
  // so its writes never go through the source's connection.
  KvConn(const KvConn& other);
  KvConn& operator=(const KvConn& other);
  ~KvConn();

  // ---- connection
  bool Connect(KvConnParams params);
  bool ConnectAs(const KvConn& other, bool retry);
  // Frees the handle (also 10014) and clears the login state.
  void Disconnect();
  // One login attempt; answers whether to try again.
  bool Open(bool retry);
  bool CheckUser(const char* user, const char* password);

  // ---- accessors
  bool IsConnected() const { return connected; }
  int GetHandle() const { return handle; }
  const char* GetServiceName() const { return serviceName.c_str(); }
  const char* GetLoginUser() const { return loginBlock.user; }
  const char* GetServer() const { return loginBlock.server; }
  const char* GetConnectionName() const { return connectionName.c_str(); }
  int GetUserId() const { return userId; }
  // The user name of dbuser's row `id`, unscrambled and upper-cased; "".
  const char* GetUserName(int id);
  DbDescMap& GetTablespaces() { return tablespaces; }
  void SetLoginCallback(LoginCallback callback) { loginCallback = std::move(callback); }
  // Runs the callback once per Connect; its exceptions are dropped.
  void CallLoginCallback();
  void SetLoginMessage(int code, const std::string& text) { loginMessages[code] = text; }
  std::string GetLoginMessage(int code) const;

  // ---- registry settings (none of them throws)
  // Zeroes the block, then fills it from the connection's key; false when
  // the name is empty or the key cannot be opened.
  bool ReadSettings(const std::string& name, LoginBlock& block);
  static bool WriteSettings(const std::string& name, const LoginBlock& block);
  static bool DeleteSettings(const std::string& name);
  static void GetConnectionNames(StrVector& names);

  // ---- administration (DbDescError on failure)
  bool ArchiveDb();
  bool RestoreArchive(int archive);
  void CreateDatabase(const std::string& server, const std::string& a, const std::string& b,
                      const std::string& c);
  void DropDatabase(const std::string& name);
  void CreateTablespace(const std::string& name);
  int Reindex(int index);
  bool IsReindexAvailable(bool single) const;
  void GetServiceNames(StrVector& names);
  bool RestoreTimestamps(const std::string& connection, const std::string& a,
                         const std::string& b);
  void ScanV3Files(const std::string& connection, std::vector<V3FileInfo>& results);

 private:
  // Frees the handle; a missing _FreeDbHandler@4 raises 10038 unless quiet.
  void EndConnection(bool quiet);
  // A refused login or user check: handle freed, texts cleared.
  bool Refuse(bool retry);
  // Raises 10014 when not connected.
  void RequireConnected(int line) const;
  // Takes everything of `other` that a copy takes, except its connection.
  void TakeState(const KvConn& other);
  // The login of a copy: ConnectAs `other`, then the tablespaces taken over
  // are bound to the new handle.
  void ConnectAsCopy(const KvConn& other);

  int handle;
  bool connected;
  LoginBlock loginBlock;
  std::string serviceName;
  int userId;
  LoginCallback loginCallback;
  bool callbackArmed;
  std::string user;
  std::string password;
  std::string connectionName;
  DbDescMap tablespaces;
  DbDesc sysdb;
  RdmTable userTable;
  char nameBuffer[32];
  std::map<int, std::string> loginMessages;
};

#endif  // KVOCLISTL_KVCONN_H_
