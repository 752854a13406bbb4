/*
 * Carries a connection from login to its end, and makes copies that log in for themselves. Connect
 * stores the upper-cased texts and runs Open, which joins them with the registry settings, logs
 * in, opens SYSDB and lets CheckUser decide. A refusal goes through Refuse; an exception travels
 * to Connect, which ends the connection and passes it on. The lookups in dbuser share userTable,
 * which is built on sysdb, so both must be set before CheckUser or GetUserName can find a row.
 */
#include "KvConn.h"

#include <cstring>

#include "DbDescClient.h"
#include "DbDescError.h"
#include "KvoUtilsText.h"
#include "RotScrambler.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/KvConn";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

// The number doubles as an error code: RequireConnected raises it, and Open takes it from
// InitUserEx as a refused login.
const int kNoHandle = 10014;

// A text into a fixed field of the login record: at most 31 characters and
// the NUL. A longer user name or password cannot match dbuser, whose fields
// hold no more, so the user check refuses it.
void PutText(char (&field)[32], const std::string& text) {
  std::memset(field, 0, sizeof field);
  // The last byte is never copied over, so the NUL from memset stays: a text of 40 characters
  // gives 31 and the NUL.
  std::memcpy(field, text.data(), text.size() < sizeof field ? text.size() : sizeof field - 1);
}

std::string Upper(const std::string& text) {
  return text.empty() ? text : KvoUtils::ToUpper(text);
}

std::string Scrambled(const char* text) {
  std::string copy = text != nullptr ? text : "";
  RotScrambler().Scramble(static_cast<unsigned>(copy.size()), &copy[0]);
  return copy;
}

}  // namespace

KvConn::KvConn()
    : handle(kNoHandle),
      connected(false),
      loginBlock(),
      userId(-1),
      callbackArmed(false),
      nameBuffer() {
  // The texts are in a Central European single-byte encoding. A \x escape takes in every hex digit
  // after it, so a letter from a to f must not directly follow one in the same literal.
  loginMessages[0] = "Nem megfelel\xF5 jelsz\xF3!";
  loginMessages[1] = "Ismeretlen felhaszn\xE1l\xF3n\xE9v!";
  loginMessages[2] = "A felhaszn\xE1l\xF3 tiltott!";
}

KvConn::KvConn(const KvConn& other) : KvConn() {
  TakeState(other);
  if (other.connected) ConnectAsCopy(other);
}

KvConn& KvConn::operator=(const KvConn& other) {
  if (this == &other) return *this;
  // Must come before TakeState: Disconnect clears user, password and name, and would wipe what was
  // just taken.
  if (connected) Disconnect();
  TakeState(other);
  if (other.connected) ConnectAsCopy(other);
  return *this;
}

void KvConn::ConnectAsCopy(const KvConn& other) {
  // The tablespaces taken over are opened on this connection's own handle,
  // so that what goes through them is this connection's work.
  if (ConnectAs(other, false)) tablespaces.ReopenOnHandle(0);
}

KvConn::~KvConn() {
  if (connected) EndConnection(true);
}

void KvConn::TakeState(const KvConn& other) {
  loginBlock = other.loginBlock;
  serviceName = other.serviceName;
  userId = other.userId;
  loginCallback = other.loginCallback;
  callbackArmed = other.callbackArmed;
  user = other.user;
  password = other.password;
  connectionName = other.connectionName;
  tablespaces = other.tablespaces;
  sysdb = other.sysdb;
  userTable = RdmTable();
  // The copies read this connection's own dictionaries and description.
  if (tablespaces.HasTablespace("SYSDB") &&
      other.sysdb.GetDict() == other.tablespaces.GetDesc("SYSDB").GetDict()) {
    sysdb.SetDict(tablespaces.GetDesc("SYSDB").GetDict());
  }
  // Built anew on this object's sysdb instead of assigned, and only after sysdb has its final
  // dictionary.
  if (other.userTable.GetDesc() != nullptr) userTable = RdmTable(&sysdb, "dbuser");
}

// ---- connection --------------------------------------------------------------

bool KvConn::Connect(KvConnParams params) {
  if (connected) Disconnect();
  callbackArmed = true;
  user = Upper(params.user);
  password = Upper(params.password);
  connectionName = Upper(params.name);
  for (int i = 0; i < 6; ++i) {
    const char* text = params.messages[i];
    if (text != nullptr && *text != '\0') loginMessages[3 + i] = text;
  }
  try {
    // Tried again only while the callback may still run: a refused attempt
    // clears the login texts, and once the callback has had its one turn
    // per Connect nothing could change, so the repetition ends there.
    while (Open(params.retry) && !connected && callbackArmed && loginCallback) {
    }
  } catch (...) {
    // Quiet, so that a missing FreeDbHandler cannot replace the exception being passed on.
    EndConnection(true);
    throw;
  }
  if (!connected) Disconnect();
  return connected;
}

// The texts are copied before Connect runs, so its Disconnect cannot empty them even when other is
// this object.
bool KvConn::ConnectAs(const KvConn& other, bool retry) {
  KvConnParams params;
  params.name = other.connectionName;
  params.user = other.user;
  params.password = other.password;
  params.retry = retry;
  return Connect(params);
}

bool KvConn::Open(bool retry) {
  if (retry) CallLoginCallback();
  if (!ReadSettings(connectionName, loginBlock)) {
    throw DbDescError(10039, Here(__LINE__), StrVector() << connectionName);
  }
  // Has to follow ReadSettings, which zeroes the block and puts the registry's defaultuser into
  // the same user field.
  PutText(loginBlock.user, user);
  PutText(loginBlock.password, password);

  int rc = Need<Fn::CreateDbHandler>(kModule, __LINE__)(&handle);
  if (rc != 0) {
    handle = kNoHandle;  // nothing was created that could be freed
    throw DbDescError(rc, Here(__LINE__), StrVector() << connectionName << "CreateDbHandler");
  }
  rc = Need<Fn::InitUserEx>(kModule, __LINE__)(handle, &loginBlock);
  // These three results count as a refusal; any other non-zero one throws with the handle still
  // held, and Connect's catch frees it.
  if (rc == 10014 || rc == 10067 || rc == 10068) return Refuse(retry);
  if (rc != 0) {
    throw DbDescError(rc, Here(__LINE__), StrVector() << connectionName << "InitUserEx");
  }
  connected = true;

  tablespaces.SetHandle(handle);
  if (!tablespaces.OpenTablespace("SYSDB", 19, 0, false)) {
    throw DbDescError(10004, Here(__LINE__),
                      StrVector() << connectionName << "OpenTablespace: SYSDB");
  }
  sysdb = tablespaces.GetDescCopy("SYSDB");
  userTable = RdmTable(&sysdb, "dbuser");
  connected = CheckUser(user.c_str(), password.c_str());
  if (connected) return true;
  return Refuse(retry);
}

// Each Open creates a handle, so a refused one is freed here before another attempt. The result
// becomes Open's answer, whether to try again.
bool KvConn::Refuse(bool retry) {
  Need<Fn::FreeDbHandler>(kModule, __LINE__)(handle);
  handle = kNoHandle;
  user.clear();
  password.clear();
  connectionName.clear();
  return retry;
}

// The table holds scrambled texts, so both sides are compared scrambled. An unknown name, a wrong
// password, a disabled user and a KvoExceptBase from the table all give the same false; userId
// changes only on success.
bool KvConn::CheckUser(const char* userText, const char* passwordText) {
  const std::string scrambledUser = Scrambled(userText);
  const std::string scrambledPassword = Scrambled(passwordText);
  try {
    userTable.GetField("NAME").SetString(scrambledUser);
    if (!userTable.FindRecByKey("NAME")) return false;
    const bool matches = userTable.GetField("PSW").AsString() == scrambledPassword;
    const bool enabled = userTable.GetField("enabled").AsChar() == 1;
    if (!matches || !enabled) return false;
    userId = userTable.GetField("userid").AsInt();
    return true;
  } catch (const KvoExceptBase&) {
    return false;
  }
}

void KvConn::Disconnect() { EndConnection(false); }

// The state is cleared before the missing function is reported, so the object is unconnected even
// when this throws.
void KvConn::EndConnection(bool quiet) {
  const bool canFree = KvoClient::Has(Fn::FreeDbHandler);
  if (canFree) FunctionLoader::Global().Get<Fn::FreeDbHandler>()(handle);
  handle = kNoHandle;
  connected = false;
  serviceName.clear();
  userId = -1;
  user.clear();
  password.clear();
  connectionName.clear();
  if (!canFree && !quiet) KvoClient::ThrowMissing(Fn::FreeDbHandler, Here(__LINE__));
}

void KvConn::CallLoginCallback() {
  if (!callbackArmed || !loginCallback) return;
  // Disarmed before the call, so a callback that calls this method again returns at once.
  callbackArmed = false;
  try {
    loginCallback(*this);
  } catch (...) {
  }
}

std::string KvConn::GetLoginMessage(int code) const {
  auto it = loginMessages.find(code);
  return it == loginMessages.end() ? std::string() : it->second;
}

// The pointer leads into nameBuffer: the next call overwrites the text, and it ends with the
// object. Unlike in CheckUser, table exceptions pass to the caller.
const char* KvConn::GetUserName(int id) {
  std::memset(nameBuffer, 0, sizeof nameBuffer);
  userTable.GetField("userid").SetInt(id);
  if (!userTable.FindRecByKey("userid")) return nameBuffer;
  // dbuser holds at most 31 characters; a longer name is cut there.
  const std::string name = userTable.GetField("name").AsString();
  const std::size_t length = name.size() < sizeof nameBuffer ? name.size() : sizeof nameBuffer - 1;
  std::memcpy(nameBuffer, name.data(), length);
  RotScrambler().Unscramble(static_cast<unsigned>(length), nameBuffer);
  const std::string upper = KvoUtils::ToUpper(std::string(nameBuffer, length));
  std::memcpy(nameBuffer, upper.data(), length);
  return nameBuffer;
}
