// Connection, login and user check: against the stand-in client library with
// registry settings of the test's own, and against a few functions of the
// test's own for the client results the stand-in does not give.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Cp1250.h"
#include "FunctionTableOverride.h"
#include "KvConn.h"
#include "KvoUtilsText.h"
#include "RdmTable.h"
#include "RecordFixture.h"
#include "RotScrambler.h"
#include "StandInStore.h"

namespace {

std::string NewName() {
  static int serial = 0;
  return "kvconn-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
}

// Registry settings of a connection name of the test's own, removed at the end.
class Settings {
 public:
  // The block starts zeroed, so the fields other than server and service are written as zero.
  explicit Settings(const char* server = "srv") : name_(NewName()) {
    LoginBlock block = {};
    std::strcpy(block.server, server);
    std::strcpy(block.service, "SVC");
    EXPECT_TRUE(KvConn::WriteSettings(name_, block));
  }
  // An ASSERT that fails leaves the test body early, so the settings are removed here and not at
  // the end of a test.
  ~Settings() { KvConn::DeleteSettings(name_); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

KvConnParams Params(const std::string& name, const std::string& user,
                    const std::string& password, bool retry = false) {
  KvConnParams params;
  params.name = name;
  params.user = user;
  params.password = password;
  params.retry = retry;
  return params;
}

class KvConnTest : public ::testing::Test {
 protected:
  // The third argument is the user id. The tests also log in as alice, id 1, and bob, id 2, whom
  // this constructor does not add.
  KvConnTest() : store_(kSqlInfoTables) {
    store_.AddUser("carol", "pw", 3, false);
  }

  StandInStore store_;
  Settings settings_;
};

// An unconnected object answers 10014 as its handle and -1 as its user id. The test looks at both
// before Connect and again after Disconnect, so a value left over from the session would show.
TEST_F(KvConnTest, ConnectLogsInWithUpperCaseTextsAndChecksTheUser) {
  KvConn conn;
  EXPECT_EQ(10014, conn.GetHandle());
  EXPECT_EQ(-1, conn.GetUserId());
  ASSERT_TRUE(conn.Connect(Params(settings_.name(), "alice", "secret")));
  EXPECT_TRUE(conn.IsConnected());
  EXPECT_NE(10014, conn.GetHandle());
  // User and connection name come back in upper case although they were given in lower case. The
  // server name keeps the case it has in the settings.
  EXPECT_STREQ("ALICE", conn.GetLoginUser());
  EXPECT_STREQ("srv", conn.GetServer());
  EXPECT_STREQ("SVC", conn.GetServiceName());
  EXPECT_EQ(KvoUtils::ToUpper(settings_.name()), conn.GetConnectionName());
  EXPECT_EQ(1, conn.GetUserId());
  EXPECT_TRUE(conn.GetTablespaces().HasTablespace("SYSDB"));
  EXPECT_EQ(19, conn.GetTablespaces().GetDesc("SYSDB").GetDbNumber());
  // Names are looked up by id for other users too. An id without a user gives an empty text and no
  // error.
  EXPECT_STREQ("BOB", conn.GetUserName(2));
  EXPECT_STREQ("", conn.GetUserName(99));

  conn.Disconnect();
  EXPECT_FALSE(conn.IsConnected());
  EXPECT_EQ(10014, conn.GetHandle());
  EXPECT_EQ(-1, conn.GetUserId());
  EXPECT_STREQ("", conn.GetServiceName());
  EXPECT_STREQ("", conn.GetConnectionName());
  EXPECT_TRUE(conn.GetTablespaces().HasTablespace("SYSDB"));  // the tablespaces stay
}

// One login that has to be refused. The texts are held as plain pointers, so a string behind them
// must outlive the table of cases.
struct Refusal {
  const char* what;
  const char* user;
  const char* password;
  bool retry;
};

TEST_F(KvConnTest, ARefusedLoginAnswersFalseAndClearsTheTexts) {
  // 46 characters that begin with alice's right password. The string has a name of its own because
  // the case below keeps only its c_str pointer.
  const std::string longPassword = "secret" + std::string(40, 'x');
  const Refusal cases[] = {
      {"wrong password", "alice", "wrong", false},
      {"unknown user", "nobody", "secret", false},
      {"disabled user", "carol", "pw", false},
      {"wrong password, tried again", "bob", "wrong", true},
      {"too long a password", "alice", longPassword.c_str(), false},
  };
  for (const Refusal& c : cases) {
    // A new object for each case, so that texts cleared by an earlier refusal cannot hide ones
    // left behind by this one.
    KvConn conn;
    int calls = 0;
    // Throwing is how this callback ends the retry. Connect has to catch the exception and answer
    // false, for one that got out would fail the EXPECT_FALSE below.
    conn.SetLoginCallback([&](KvConn&) {
      ++calls;
      throw std::runtime_error("dropped");
    });
    EXPECT_FALSE(conn.Connect(Params(settings_.name(), c.user, c.password, c.retry))) << c.what;
    EXPECT_FALSE(conn.IsConnected()) << c.what;
    EXPECT_EQ(10014, conn.GetHandle()) << c.what;
    EXPECT_STREQ("", conn.GetConnectionName()) << c.what;
    EXPECT_EQ(-1, conn.GetUserId()) << c.what;
    // Only the case with retry set asks the callback, and only once, since its exception stops
    // further tries.
    EXPECT_EQ(c.retry ? 1 : 0, calls) << c.what;
  }
}

// Changes bob's record in SYSDB through alice's connection and checks him after each change. The
// enabled field must hold the byte 1, and the character '1', which is 0x31, counts as disabled.
TEST_F(KvConnTest, TheUserCheckWantsTheEnabledCodeOne) {
  KvConn conn;
  ASSERT_TRUE(conn.Connect(Params(settings_.name(), "alice", "secret")));
  DbDesc sysdb = conn.GetTablespaces().GetDescCopy("SYSDB");
  RdmTable users(&sysdb, "dbuser");
  std::string name = "BOB";
  // Names are stored scrambled in dbuser, so the key has to be scrambled in the same way before
  // the search. Scramble works in place on the string's own buffer.
  RotScrambler().Scramble(static_cast<unsigned>(name.size()), &name[0]);
  users.GetField("NAME").SetString(name);
  ASSERT_TRUE(users.FindRecByKey("NAME"));
  users.GetField("enabled").SetChar('1');
  ASSERT_TRUE(users.ModRec(true));
  EXPECT_FALSE(conn.CheckUser("BOB", "SECRET"));
  users.GetField("enabled").SetChar('\x01');
  ASSERT_TRUE(users.ModRec(true));
  EXPECT_TRUE(conn.CheckUser("BOB", "SECRET"));
  // A successful check also moves the connection's user id, here from alice's 1 to bob's 2,
  // without a new login.
  EXPECT_EQ(2, conn.GetUserId());
  EXPECT_FALSE(conn.CheckUser("BOB", "secret"));  // compared as given
  EXPECT_FALSE(conn.CheckUser("NOBODY", "SECRET"));
}

// The name is looked up in upper case, so the error argument is the upper-case form of what was
// passed in.
TEST_F(KvConnTest, AnUnregisteredNameRaises10039) {
  KvConn conn;
  StrVector args;
  EXPECT_EQ(10039, ErrorOf([&] { conn.Connect(Params("kvconn-none", "alice", "secret")); },
                           &args));
  EXPECT_EQ(StrVector() << "KVCONN-NONE", args);
  EXPECT_FALSE(conn.IsConnected());
}

TEST_F(KvConnTest, AnUnknownServiceIsRaisedWithTheStep) {
  Settings elsewhere("nosuchserver");
  KvConn conn;
  StrVector args;
  const int code =
      ErrorOf([&] { conn.Connect(Params(elsewhere.name(), "alice", "secret")); }, &args);
  // The code comes to -20061. The arguments give the connection name first and then the client
  // function that failed.
  EXPECT_EQ(-(10000 + 10061), code);
  EXPECT_EQ(StrVector() << KvoUtils::ToUpper(elsewhere.name()) << "InitUserEx", args);
  // The failed login must leave no handle of its own in the object.
  EXPECT_EQ(10014, conn.GetHandle());
}

// Copying and assigning both log in again with the source's user, which shows in the different
// handle and in bob's id 2. Neither needs the password passed again.
TEST_F(KvConnTest, CopiesLogInOnAConnectionOfTheirOwn) {
  KvConn conn;
  ASSERT_TRUE(conn.Connect(Params(settings_.name(), "bob", "secret")));
  KvConn copy(conn);
  EXPECT_TRUE(copy.IsConnected());
  EXPECT_NE(conn.GetHandle(), copy.GetHandle());
  EXPECT_EQ(2, copy.GetUserId());
  EXPECT_STREQ("ALICE", copy.GetUserName(1));

  KvConn other;
  ASSERT_TRUE(other.Connect(Params(settings_.name(), "alice", "secret")));
  KvConn unconnected;
  // Assigning an unconnected object ends the session that the target had, so alice's login is gone
  // before the next assignment.
  other = unconnected;
  EXPECT_FALSE(other.IsConnected());
  EXPECT_EQ(10014, other.GetHandle());
  other = conn;
  EXPECT_TRUE(other.IsConnected());
  EXPECT_EQ(2, other.GetUserId());
  // The source goes first, so the lookup below works only if the copy does not lean on the
  // source's handle or descriptions.
  conn.Disconnect();
  EXPECT_STREQ("ALICE", other.GetUserName(1));  // reads its own SYSDB description
}

// A copy of a connection works on its own handle with every tablespace it
// took over, so its writes are its own: a rollback of the source's
// transaction leaves them in place.
TEST(KvConnCopyTest, CopiesWriteThroughTheirOwnHandle) {
  StandInStore store(std::string(kSqlInfoTables) +
                     "INSERT INTO TABLESPACE VALUES ('ONE', 1, 1, 0, 0, 0);\n");
  store.AddTablespace("ONE", "CREATE TABLE CAR(id INTEGER PRIMARY KEY, name CHAR(11));\n");
  Settings settings;
  // The first round tests the copy constructor and the second the assignment. Both rounds share
  // one store.
  for (const bool assigned : {false, true}) {
    KvConn a;
    ASSERT_TRUE(a.Connect(Params(settings.name(), "alice", "secret")));
    ASSERT_TRUE(a.GetTablespaces().OpenTablespace("ONE", 1, 0, false));
    // The option is taken away before the copy is made, so a copy that opened the tablespace with
    // fresh options would be noticed below.
    a.GetTablespaces().GetDesc("ONE").RemoveOption("CAR", RecOptClearOnMiss);
    KvConn copied(a);
    KvConn b;
    if (assigned) b = a;
    KvConn& copy = assigned ? b : copied;
    ASSERT_TRUE(copy.IsConnected()) << assigned;
    ASSERT_NE(a.GetHandle(), copy.GetHandle()) << assigned;
    for (const char* name : {"ONE", "SYSDB"}) {
      EXPECT_EQ(copy.GetHandle(), copy.GetTablespaces().GetDesc(name).GetHandle())
          << name << " " << assigned;
    }
    // What the copy took over stays as it was: options, number, version.
    EXPECT_FALSE(copy.GetTablespaces().GetDesc("ONE").GetOptions("CAR").Contains(
        RecOptClearOnMiss));
    EXPECT_EQ(1, copy.GetTablespaces().GetDesc("ONE").GetDbNumber());
    EXPECT_EQ(1, copy.GetTablespaces().GetDesc("ONE").GetVersion().vermajor);

    // id is the primary key and the row of the first round stays in the store, so the second round
    // needs another number.
    const int id = assigned ? 8 : 7;
    // The source's transaction is open while the copy writes and is rolled back after that. Had
    // the copy written through the source's handle, the row would go with the rollback and the
    // search below would fail.
    ASSERT_TRUE(a.GetTablespaces().BeginTransaction("A", true));
    DbDesc mine = copy.GetTablespaces().GetDescCopy("ONE");
    RdmTable cars(&mine, "CAR");
    cars.GetField("id").SetInt(id);
    cars.GetField("name").SetString("copy");
    cars.NewRec();
    a.GetTablespaces().EndTransaction(false);

    DbDesc theirs = a.GetTablespaces().GetDescCopy("ONE");
    RdmTable seen(&theirs, "CAR");
    seen.GetField("id").SetInt(id);
    ASSERT_TRUE(seen.FindRecByKey("id")) << assigned;
    EXPECT_EQ("copy", seen.GetField("name").AsString());
  }

  // A tablespace that the copy's connection cannot open is not taken over.
  KvConn a;
  ASSERT_TRUE(a.Connect(Params(settings.name(), "alice", "secret")));
  ASSERT_TRUE(a.GetTablespaces().OpenTablespace("ONE", 1, 0, false));
  // Set only after the source has opened its own tablespaces, as those opens would otherwise be
  // counted too. The second open of the copy, that of ONE, then fails with 10003.
  FaultSetting faults("OpenDbExA:2:10003");  // SYSDB's open is the first
  KvConn copy(a);
  // The failed open costs the copy just that tablespace. The login and SYSDB stay, and the source
  // keeps its own ONE.
  EXPECT_TRUE(copy.IsConnected());
  EXPECT_FALSE(copy.GetTablespaces().HasTablespace("ONE"));
  EXPECT_TRUE(copy.GetTablespaces().HasTablespace("SYSDB"));
  EXPECT_TRUE(a.GetTablespaces().HasTablespace("ONE"));
}

TEST_F(KvConnTest, ConnectAsTakesNameUserAndPassword) {
  KvConn first;
  ASSERT_TRUE(first.Connect(Params(settings_.name(), "bob", "secret")));
  KvConn second;
  ASSERT_TRUE(second.ConnectAs(first, false));
  EXPECT_EQ(2, second.GetUserId());
  // Connect on a connected object replaces the session, so the user id goes from bob's 2 to
  // alice's 1.
  EXPECT_TRUE(second.Connect(Params(settings_.name(), "alice", "secret")));  // reconnects
  EXPECT_EQ(1, second.GetUserId());
}

TEST(KvConnMessagesTest, LoginMessagesByCode) {
  KvConn conn;
  // The built-in texts are in code page 1250, so the expected literals are converted before they
  // are compared.
  EXPECT_EQ(Cp1250("Nem megfelelő jelszó!"), conn.GetLoginMessage(0));
  EXPECT_EQ(Cp1250("Ismeretlen felhasználónév!"), conn.GetLoginMessage(1));
  EXPECT_EQ(Cp1250("A felhasználó tiltott!"), conn.GetLoginMessage(2));
  EXPECT_EQ("", conn.GetLoginMessage(3));
  conn.SetLoginMessage(9, "nine");
  EXPECT_EQ("nine", conn.GetLoginMessage(9));

  // The texts of the parameters replace 3 to 8 before the login fails.
  KvConnParams params = Params("kvconn-none", "a", "b");
  // Entry i belongs to code i + 3: entry 0 sets code 3 and entry 5 sets code 8. The empty entry 1
  // replaces nothing, so code 4 keeps "four".
  params.messages[0] = "three";
  params.messages[1] = "";
  params.messages[5] = "eight";
  conn.SetLoginMessage(4, "four");
  // The error for the unregistered name is caught and dropped here. What counts is that the texts
  // were taken over before it was raised.
  ErrorOf([&] { conn.Connect(params); });
  EXPECT_EQ("three", conn.GetLoginMessage(3));
  EXPECT_EQ("four", conn.GetLoginMessage(4));
  EXPECT_EQ("eight", conn.GetLoginMessage(8));
}

// ---- client results that the stand-in does not give ------------------------

struct Script {
  int createResult = 0;
  int loginResult = 0;
  std::vector<int> freed;
};
// The client functions are plain functions with fixed signatures and can carry no state, so they
// reach the running test's script through this pointer.
Script* script = nullptr;

int __stdcall CreateDbHandler(int* handle) {
  *handle = 77;
  // The handle is filled in even when the result is an error, so a KvConn that kept it after a
  // failed creation would free 77 and be noticed.
  return script->createResult;
}
int __stdcall InitUserEx(int, LoginBlock*) { return script->loginResult; }
int __stdcall FreeDbHandler(int handle) {
  script->freed.push_back(handle);
  return 0;
}
int __stdcall NoDictionary(int, int, char**, int*) { return 10003; }
int __stdcall RefuseOpen(int, int, const char*, int) { return 10003; }
int __stdcall FreeNothing(void*) { return 0; }

class KvConnScriptTest : public ::testing::Test {
 protected:
  KvConnScriptTest() {
    // The pointer is set before the table entries, since a scripted function that ran without it
    // would read through null.
    script = &script_;
    table_.Set<KvoClient::Fn::CreateDbHandler>(&CreateDbHandler)
        .Set<KvoClient::Fn::InitUserEx>(&InitUserEx)
        .Set<KvoClient::Fn::FreeDbHandler>(&FreeDbHandler)
        .Set<KvoClient::Fn::GetDbDescription>(&NoDictionary)
        .Set<KvoClient::Fn::OpenDbExA>(&RefuseOpen)
        .Set<KvoClient::Fn::FreePtr>(&FreeNothing);
  }
  ~KvConnScriptTest() override { script = nullptr; }

  Script script_;
  FunctionTableOverride table_;
  Settings settings_;
};

// One pair of client results and what Connect makes of it: the raised code, the step named in the
// error and the handles freed, in order.
struct LoginResult {
  int create, login;
  int code;  // raised; 0: Connect answers false
  const char* step;
  std::vector<int> freed;
};

TEST_F(KvConnScriptTest, LoginResults) {
  const std::string name = KvoUtils::ToUpper(settings_.name());
  const LoginResult cases[] = {
      {0, 10014, 0, "", {77, 10014}},
      {0, 10067, 0, "", {77, 10014}},
      {0, 10068, 0, "", {77, 10014}},
      {0, 10050, 10050, "InitUserEx", {77}},
      {10016, 0, 10016, "CreateDbHandler", {10014}},  // no handle to free
      {0, 0, 10004, "OpenTablespace: SYSDB", {77}},  // SYSDB cannot be opened
  };
  for (const LoginResult& c : cases) {
    script_.createResult = c.create;
    script_.loginResult = c.login;
    // Also drops what the connection of the round before may have freed when it went out of scope.
    script_.freed.clear();
    KvConn conn;
    StrVector args;
    // Starts as true, so the check for false below proves that Connect returned and did not merely
    // leave the variable alone.
    bool answer = true;
    EXPECT_EQ(c.code, ErrorOf([&] { answer = conn.Connect(Params(name, "u", "p")); }, &args))
        << c.login;
    if (c.code == 0) {
      EXPECT_FALSE(answer);
    } else {
      EXPECT_EQ(StrVector() << name << c.step, args) << c.login;
    }
    // Compared while conn still exists, so a free made by its destructor is not in the list. A
    // refused login frees 77 and then passes 10014, while a raised error gives one call only.
    EXPECT_EQ(c.freed, script_.freed) << c.login;
    EXPECT_EQ(10014, conn.GetHandle());
  }
}

// Even an object that never connected calls the free function, with 10014 as the handle. If the
// function is missing, Disconnect raises 10038 with its name.
TEST_F(KvConnScriptTest, DisconnectAlwaysFreesTheHandle) {
  KvConn conn;
  conn.Disconnect();
  EXPECT_EQ(std::vector<int>{10014}, script_.freed);
  table_.Set<KvoClient::Fn::FreeDbHandler>(nullptr);
  StrVector args;
  EXPECT_EQ(10038, ErrorOf([&] { conn.Disconnect(); }, &args));
  EXPECT_EQ(StrVector() << "pfFreeDbHandler", args);
  // On the way of another failure the missing function is passed over.
  script_.loginResult = 10050;
  // The login has failed with handle 77 in hand and nothing to free it with. The caller must still
  // get the login's 10050 and not the 10038 of the cleanup.
  EXPECT_EQ(10050, ErrorOf([&] { conn.Connect(Params(settings_.name(), "u", "p")); }));
}

}  // namespace
