// velmora.exe end to end: a store of the stand-in client library of its own
// with the demo data set, the connection's registry settings, and the tool
// run as a child process; its output byte for byte, its exit code and the
// tables it leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Cp1250.h"
#include "DbDesc.h"
#include "MoveDir.h"
#include "PassFixture.h"
#include "RdmTable.h"
#include "StandInStore.h"
#include "VelmoraChild.h"

namespace {

// A connection of each test process's own: tests run in parallel.
std::string Connection() { return "VELMORA_RUN_" + std::to_string(GetCurrentProcessId()); }
std::string RegistryKey() { return "software\\vezivodozaz\\" + Connection(); }
std::string Args(const std::string& user, const std::string& password, const std::string& app) {
  return "-se" + Connection() + " -usr" + user + " -psw" + password + " -app" + app;
}
const std::string kArgs = Args("alice", "secret", "torvex");

// SYSDB's SQL catalog, its tables without a row.
const char kEmptyCatalog[] =
    "CREATE TABLE tables(id INTEGER, tableid INTEGER, tabname CHAR(33));\n"
    "CREATE TABLE fields(tableid INTEGER, fldname CHAR(33), sqltype INTEGER,"
    " length SMALLINT, precision SMALLINT);\n";

// SYSDB beside the store's own user table: the data-file aliases, an empty
// SQL catalog (unless `catalog` gives one) and the list of tablespaces,
// without those named in `unlisted`.
std::string SysdbExtra(const std::vector<std::string>& unlisted, const std::string& catalog) {
  const char* const rows[][2] = {{"APPRIGHT", "('AppRight', 2, 1, 0, 0, 0)"},
                                 {"AUTODATA", "('Autodata', 3, 2, 1, 0, 0)"},
                                 {"VORNIX", "('Vornix', 4, 1, 2, 0, 0)"},
                                 {"CAR", "('Car', 5, 3, 0, 1, 0)"},
                                 {"JARMUERT", "('JarmuErt', 6, 3, 0, 1, 0)"}};
  std::string listed;
  for (const auto& row : rows) {
    if (std::find(unlisted.begin(), unlisted.end(), row[0]) != unlisted.end()) continue;
    listed += (listed.empty() ? "INSERT INTO TABLESPACE VALUES " : ", ") + std::string(row[1]);
  }
  return "CREATE TABLE fileblobs(fb_alias CHAR(33) UNIQUE, fb_id INTEGER);\n" +
         (catalog.empty() ? std::string(kEmptyCatalog) : catalog) +
         (listed.empty() ? "" : listed + ";\n");
}

std::string ReadDemoFile(const std::string& name) {
  std::ifstream in(ProgramDir() + "demo\\" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The connection's settings under HKEY_LOCAL_MACHINE for the store's server
// "srv" and service "SVC", removed again at the end.
class ConnectionSettings {
 public:
  ConnectionSettings() {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, RegistryKey().c_str(), 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &key, nullptr));
    Text(key, "service", "SVC");
    Text(key, "server", "srv");
    Text(key, "defaultuser", "ALICE");
    const DWORD timeout = 30000;
    RegSetValueExA(key, "timeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&timeout),
                   sizeof timeout);
    RegCloseKey(key);
  }
  ~ConnectionSettings() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, RegistryKey().c_str()); }
  ConnectionSettings(const ConnectionSettings&) = delete;
  ConnectionSettings& operator=(const ConnectionSettings&) = delete;

 private:
  static void Text(HKEY key, const char* name, const char* value) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(std::strlen(value) + 1));
  }
};

// ZIDEDODO_FAULTS for the child processes started while it lives.
class Faults {
 public:
  explicit Faults(const char* faults) { SetEnvironmentVariableA("ZIDEDODO_FAULTS", faults); }
  ~Faults() { SetEnvironmentVariableA("ZIDEDODO_FAULTS", nullptr); }
};

// velmora run with ZIDEDODO_FAULTS set for that run only, not for the checks
// after it.
ChildResult RunWithFaults(const char* faults, const std::string& args = kArgs) {
  Faults set(faults);
  return RunVelmora(args);
}

// VelmoraStoreHolder holding a write transaction on one tablespace file
// while it lives.
class StoreHolder {
 public:
  explicit StoreHolder(const std::string& file) {
    HANDLE inRead = nullptr;
    HANDLE outWrite = nullptr;
    if (!MakeChildPipe(inRead, in_, false)) return;
    if (MakeChildPipe(out_, outWrite, true)) {
      started_ = StartProgram("VelmoraStoreHolder.exe", "\"" + file + "\"", inRead, outWrite, pi_);
      CloseHandle(outWrite);
    }
    CloseHandle(inRead);
    std::string said;
    char c = 0;
    DWORD got = 0;
    while (started_ && said.find('\n') == std::string::npos &&
           ReadFile(out_, &c, 1, &got, nullptr) && got == 1) {
      said += c;
    }
    EXPECT_EQ(0u, said.rfind("held", 0)) << file << ": " << said;
  }
  ~StoreHolder() {
    if (in_) CloseHandle(in_);
    if (started_) {
      WaitForSingleObject(pi_.hProcess, INFINITE);
      CloseHandle(pi_.hProcess);
      CloseHandle(pi_.hThread);
    }
    if (out_) CloseHandle(out_);
  }
  StoreHolder(const StoreHolder&) = delete;
  StoreHolder& operator=(const StoreHolder&) = delete;

 private:
  HANDLE in_ = nullptr;
  HANDLE out_ = nullptr;
  PROCESS_INFORMATION pi_ = {};
  bool started_ = false;
};

const std::vector<std::string> kVehicleFields = {"GJ_Id", "GJ_Felepit", "GJ_Motor"};
const std::vector<std::string> kVornixFields = {
    "Vnx_Id",      "Vnx_RefId", "Vnx_DbId",   "Vnx_TabIndex", "Vnx_Flag",   "Vnx_Modell",
    "Vnx_EngCode", "Vnx_Output", "Vnx_Capacity", "Vnx_Years", "Vnx_Type", "Vnx_TypeID",
    "Vnx_Category", "Vnx_UseMode", "Vnx_Company", "Vnx_Company_Id"};

class VelmoraRunTest : public testing::Test {
 protected:
  VelmoraRunTest() { NewStore(); }

  // A fresh, empty store (the one before is removed first) whose SYSDB
  // lists the demo's tablespaces but those named in `unlisted`.
  void NewStore(const std::vector<std::string>& unlisted = {}, const std::string& catalog = "") {
    store.reset();
    store.reset(new StandInStore(SysdbExtra(unlisted, catalog)));
  }

  // The demo data set, without the tablespaces named in `skip`; `scripts`
  // gives the script of a tablespace in place of the demo's.
  void Provision(const std::vector<std::string>& skip = {},
                 const std::string& autodataExtra = "",
                 const std::map<std::string, std::string>& scripts = {}) {
    for (const char* name : kTablespaces) {
      bool skipped = false;
      for (const std::string& s : skip) skipped = skipped || s == name;
      if (skipped) continue;
      const auto own = scripts.find(name);
      std::string sql = own != scripts.end() ? own->second : ReadDemoFile(std::string(name) + ".sql");
      if (std::string(name) == "AUTODATA") sql += autodataExtra;
      store->AddTablespace(name, sql);
    }
    std::istringstream blobs(ReadDemoFile("blobs.txt"));
    int mode = 0;
    int id = 0;
    std::string text;
    while (blobs >> mode >> id && std::getline(blobs, text)) {
      store->AddDataBlob(0, mode, id, text.substr(1) + '\0');
    }
  }

  // The rows of a table, read on a session of the test's own.
  std::vector<Row> Rows(const std::string& tablespace, int number, const std::string& table,
                        const std::vector<std::string>& fields) {
    StandInSession session;
    DbDesc desc = session.Open(tablespace, number);
    return ReadRows(desc, table, fields);
  }

  // Every row of every table of the provisioned tablespaces, all fields as
  // text, by "TABLESPACE.TABLE".
  typedef std::map<std::string, std::vector<Row>> Tables;
  Tables AllTables() {
    Tables tables;
    StandInSession session;
    for (int i = 0; i < 5; ++i) {
      const std::string name = kTablespaces[i];
      if (GetFileAttributesA(store->TablespaceFile(name).c_str()) == INVALID_FILE_ATTRIBUTES) {
        continue;
      }
      DbDesc desc = session.Open(name, i + 2);
      for (const std::string& table : desc.GetRecordNames()) {
        StrVector fields;
        desc.GetFieldNames(table, fields, false);
        tables[name + "." + table] = ReadRows(desc, table, fields);
      }
    }
    return tables;
  }

  // A clean run on the store as a run left it gives the tables that a clean
  // first run gives on a fresh store provisioned the same way (the demo's
  // scripts, but those that `scripts` gives). Counter draws are no part of
  // a transaction: the Vornix ids start again where a fresh store starts
  // them.
  void ExpectCleanRunAsOnAFreshStore(const std::map<std::string, std::string>& scripts = {}) {
    store->SetCounter("VORNIX_Vornix_NextID", 1);
    const ChildResult again = RunVelmora(kArgs);
    EXPECT_EQ(0u, again.exitCode) << again.out;
    const Tables repaired = AllTables();
    NewStore();
    Provision({}, "", scripts);
    const ChildResult fresh = RunVelmora(kArgs);
    EXPECT_EQ(0u, fresh.exitCode) << fresh.out;
    EXPECT_EQ(fresh.out, again.out);
    EXPECT_EQ(AllTables(), repaired);
  }

  static constexpr const char* kTablespaces[5] = {"APPRIGHT", "AUTODATA", "VORNIX", "CAR",
                                                  "JARMUERT"};
  std::unique_ptr<StandInStore> store;
  ConnectionSettings settings;
};

// The table lines of a pass: header, progress, summary.
std::string Scan(const std::string& table, const std::string& progress, int total) {
  return table + u8" tábla átvizsgálása/átírása\n" + progress + "\n" +
         u8"Átvizsgálva: " + std::to_string(total) + u8". Javítás nem történt\n";
}
std::string Rewrite(const std::string& table, const std::string& progress, int total,
                    int fixed) {
  return table + u8" tábla átvizsgálása/átírása\n" + progress +
         (fixed != 0 ? u8"Átvizsgálva " + std::to_string(total) + u8", Rögzítva/Javítva: " +
                           std::to_string(fixed) + "\n"
                     : u8"Átvizsgálva: " + std::to_string(total) + u8". Javítás nem történt\n");
}
std::string Percent(int p) { return u8"Átvizsgálva és kiírva: " + std::to_string(p) + "%\n"; }

// What the demo pass writes: the six scans, then the six rewrites.
const std::string kScans = Scan("Company", Percent(100), 3) + Scan("S_Company", Percent(50), 2) +
                           Scan("Type", Percent(100), 3) + Scan("S_Type", Percent(50), 2) +
                           Scan("Model", Percent(100), 3) + Scan("S_Model", Percent(50), 2);
const std::string kCarPass = Rewrite("Gepjarmu", Percent(25), 4, 3);
const std::string kJarmuErtPasses =
    Rewrite("Gyarto", Percent(25), 4, 3) + Rewrite("Jarmu_Tartozek", Percent(50), 2, 2) +
    Rewrite("Jarmu_Konfig", Percent(100), 3, 3) + Rewrite("Tipus", Percent(50), 2, 2) +
    Rewrite("Model", Percent(50), 2, 2);

typedef std::vector<std::string> Column;

// The code columns of the vehicle tables, in the order the rows were added.
struct VehicleCodes {
  Column gepjarmu;  // "GJ_Felepit/GJ_Motor"
  Column gyarto, tartozek, konfig, tipus, model;
  bool operator==(const VehicleCodes& o) const {
    return gepjarmu == o.gepjarmu && gyarto == o.gyarto && tartozek == o.tartozek &&
           konfig == o.konfig && tipus == o.tipus && model == o.model;
  }
};

std::ostream& operator<<(std::ostream& out, const VehicleCodes& c) {
  for (const Column* column : {&c.gepjarmu, &c.gyarto, &c.tartozek, &c.konfig, &c.tipus,
                               &c.model}) {
    for (const std::string& v : *column) out << v << " ";
    out << "| ";
  }
  return out;
}

const VehicleCodes kDemoCodes = {{"1000/1000", "1001/0", "1003/9999", "0/0"},
                                 {"10", "11", "13", "77"},
                                 {"100", "103"},
                                 {"100", "100", "101"},
                                 {"100", "103"},
                                 {"1000", "1002"}};

// The codes after the demo pass: the Vornix ids in the order the items were
// first met (Golf 1, Astra 2, Transit 3, makers 4-6, types 7-9, Swift 10).
const VehicleCodes kRewrittenCodes = {{"1/1", "2/0", "3/9999", "0/0"},
                                      {"4", "5", "6", "77"},
                                      {"7", "8"},
                                      {"7", "7", "9"},
                                      {"7", "8"},
                                      {"1", "10"}};

class VelmoraRunResultTest : public VelmoraRunTest {
 protected:
  Column Codes(const std::string& tablespace, int number, const std::string& table,
               const std::vector<std::string>& fields) {
    Column column;
    for (const Row& row : Rows(tablespace, number, table, fields)) {
      std::string value;
      for (const std::string& f : fields) value += (value.empty() ? "" : "/") + row.at(f);
      column.push_back(value);
    }
    return column;
  }
  VehicleCodes Vehicles(bool withJarmuErt = true) {
    VehicleCodes c;
    c.gepjarmu = Codes("CAR", 5, "Gepjarmu", {"GJ_Felepit", "GJ_Motor"});
    if (!withJarmuErt) return c;
    c.gyarto = Codes("JARMUERT", 6, "Gyarto", {"CCODE"});
    c.tartozek = Codes("JARMUERT", 6, "Jarmu_Tartozek", {"TCode"});
    c.konfig = Codes("JARMUERT", 6, "Jarmu_Konfig", {"TCode"});
    c.tipus = Codes("JARMUERT", 6, "Tipus", {"TCode"});
    c.model = Codes("JARMUERT", 6, "Model", {"MCode"});
    return c;
  }
  Column VornixIds() { return Codes("VORNIX", 4, "Vornix", {"Vnx_Id", "Vnx_RefId"}); }
};

const Column kForeignRowOnly = {"90/55"};

TEST_F(VelmoraRunResultTest, TheDemoDataPass) {
  Provision();
  const ChildResult r = RunVelmora(kArgs);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(Written(TitleLine() + kScans + kCarPass + kJarmuErtPasses), r.out);
  EXPECT_EQ(kRewrittenCodes, Vehicles());

  const std::vector<Row> vornix = Rows("VORNIX", 4, "Vornix", kVornixFields);
  ASSERT_EQ(11u, vornix.size());
  EXPECT_EQ(Cp1250(u8"Saját típus"), vornix[0].at("Vnx_Modell"));  // not Autodata's
  auto values = [&](std::size_t i) {
    std::string text;
    for (const std::string& f : kVornixFields) text += vornix[i].at(f) + "|";
    return text;
  };
  // A diesel model without AUDATACODE with its texts from S_Datas, a petrol
  // one with AUDATACODE from Datas (its own OUTPUT stays), a maker, a type.
  EXPECT_EQ(Cp1250(u8"1|1000|1|3|0|Golf 1.9 TDI|AGR|66 kW|1896 cm3|1997-2003|Golf IV|100|"
                   u8"DIESEL|Személygépkocsi|Volkswagen|10|"),
            values(1));
  EXPECT_EQ(Cp1250(u8"2|1001|1|3|0|Astra 1.6 16V|Z16XE|74|1598 cm3|1998-2004|Astra G|101|"
                   u8"PETROL|Személygépkocsi|Opel|11|"),
            values(2));
  EXPECT_EQ("6|13|1|1|0|Ford||||||-1||||-1|", values(6));
  EXPECT_EQ(Cp1250(u8"8|103|1|2|0|Transit|||||Transit|-1|PETROL|Kishaszonjármű|Ford|13|"),
            values(8));
}

// A second run reads the fields as ids of the first run's rows: it rewrites
// every one of them with the same id, updates the rows in place and draws no
// new id.
TEST_F(VelmoraRunResultTest, ASecondRunKeepsTheIds) {
  Provision();
  ASSERT_EQ(0u, RunVelmora(kArgs).exitCode);
  const Column ids = VornixIds();
  const ChildResult r = RunVelmora(kArgs);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(Written(TitleLine() + kScans + kCarPass + kJarmuErtPasses), r.out);
  EXPECT_EQ(kRewrittenCodes, Vehicles());
  EXPECT_EQ(ids, VornixIds());
}

TEST_F(VelmoraRunResultTest, WithoutJarmuErtOnlyTheVehiclesAreRewritten) {
  NewStore({"JARMUERT"});
  Provision({"JARMUERT"});
  const ChildResult r = RunVelmora(kArgs);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(Written(TitleLine() + kScans + kCarPass), r.out);
  VehicleCodes expected;
  expected.gepjarmu = kRewrittenCodes.gepjarmu;
  EXPECT_EQ(expected, Vehicles(false));
  EXPECT_EQ(4u, VornixIds().size());
}

// When the transaction cannot be opened the pass writes without one: its
// writes stay, and neither a commit nor, after a failure, a rollback is sent.
TEST_F(VelmoraRunResultTest, WithoutATransactionTheWritesStay) {
  Provision();
  {
    Faults refused("_BeginTransaction@16:1:10023");
    const ChildResult r = RunVelmora(kArgs);
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_EQ(Written(TitleLine() + kScans + kCarPass + kJarmuErtPasses), r.out);
    EXPECT_EQ(kRewrittenCodes, Vehicles());
  }

  // The first Tipus write fails: what came before it is kept.
  NewStore();
  Provision();
  Faults refusedThenFailed("_BeginTransaction@16:1:10023;_ModRec@20:12:10057");
  const ChildResult r = RunVelmora(kArgs);
  EXPECT_EQ(0xFFFFFFFEu, r.exitCode);
  EXPECT_EQ(Written(TitleLine() + kScans + kCarPass + Rewrite("Gyarto", Percent(25), 4, 3) +
                    Rewrite("Jarmu_Tartozek", Percent(50), 2, 2) +
                    Rewrite("Jarmu_Konfig", Percent(100), 3, 3) +
                    u8"Tipus tábla átvizsgálása/átírása\n"
                    u8"Kivétel:Szerver oldali hiba!\r\n (TIPUS)\n"),
            r.out);
  VehicleCodes expected = kRewrittenCodes;
  expected.tipus = kDemoCodes.tipus;
  expected.model = kDemoCodes.model;
  EXPECT_EQ(expected, Vehicles());
}

// Runs that end before or during the pass leave every table as it was.
struct UnchangedCase {
  const char* name;
  std::vector<std::string> skip;  // tablespaces not provisioned
  std::string autodataExtra;
  const char* faults;
  std::string args;
  std::string output;  // UTF-8, after the title line
  DWORD exitCode;
};

TEST_F(VelmoraRunResultTest, RunsThatChangeNothing) {
  const std::string all = kArgs;
  const std::vector<UnchangedCase> cases = {
      {"no Autodata: no transaction, nothing written", {"AUTODATA"}, "", "", all, "", 0},
      {"no Vornix: nothing to do", {"VORNIX"}, "", "", all, "", 0},
      {"no Car: the pass cannot start", {"CAR"}, "", "", all,
       u8"Kivétel:Táblatér nem elérhető!\r\n (Car)\n", 0xFFFFFFFEu},
      {"an application the registry lacks", {}, "", "",
       Args("alice", "secret", "nincs"),
       u8"Kivétel:A megadott alkalmazás nem található!\n", 0xFFFFFFFEu},
      {"a refused password", {}, "", "", Args("alice", "wrong", "torvex"),
       u8"Kivétel:Cannot create connection!\n", 0xFFFFFFFEu},
      // The run's very first call of the client library fails.
      {"no connection handle", {}, "", "_CreateDbHandler@4:1:10054", all,
       u8"Kivétel:Időtúllépés történt!\r\n (" + Connection() + ", CreateDbHandler)\n", 0xFFFFFFFEu},
      // The empty name is no connection, not the parent key of all of them.
      {"an empty connection name", {}, "", "", "-se -usralice -pswsecret -apptorvex",
       u8"Kivétel:Nemlétező szolgáltatás!\r\n ()\n", 0xFFFFFFFEu},
      // The first Tipus write is the twelfth record modification of the run:
      // everything written before it is rolled back.
      {"a failure in the Tipus pass", {}, "", "_ModRec@20:12:10057", all,
       kScans + kCarPass + Rewrite("Gyarto", Percent(25), 4, 3) +
           Rewrite("Jarmu_Tartozek", Percent(50), 2, 2) +
           Rewrite("Jarmu_Konfig", Percent(100), 3, 3) +
           u8"Tipus tábla átvizsgálása/átírása\n"
           u8"Kivétel:Szerver oldali hiba!\r\n (TIPUS)\n",
       0xFFFFFFFEu},
      // The commit is refused and does nothing: the pass's writes are rolled
      // back and the refusal is what gets reported.
      {"a refused commit", {}, "", "_EndTransaction@8:1:10057", all,
       kScans + kCarPass + kJarmuErtPasses + u8"Kivétel:Szerver oldali hiba!\n", 0xFFFFFFFEu},
      {"a maker of a category without data items", {},
       "INSERT INTO Company VALUES (14, 'Tatra', 3, 1);\n"
       "INSERT INTO Type VALUES (105, 14, 'T815');\n"
       "INSERT INTO Model VALUES (1005, 105, 'T815 6x6', 'T3', '', '1990', '');\n",
       "", all,
       Scan("Company", Percent(25), 4) + Scan("S_Company", Percent(50), 2) +
           Scan("Type", Percent(25), 4) + Scan("S_Type", Percent(50), 2) +
           u8"Model tábla átvizsgálása/átírása\n" + Percent(25) +
           u8"Kivétel:Az adat nem található!\r\n (VirtualCode: 1, CatId: 3)\n",
       0xFFFFFFFEu},
  };
  for (const UnchangedCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewStore(c.skip);
    Provision(c.skip, c.autodataExtra);
    const ChildResult r = RunWithFaults(c.faults, c.args);
    EXPECT_EQ(Written(TitleLine() + c.output), r.out);
    EXPECT_EQ(c.exitCode, r.exitCode);
    auto provisioned = [&](const char* name) {
      for (const std::string& s : c.skip) {
        if (s == name) return false;
      }
      return true;
    };
    if (provisioned("CAR")) {
      EXPECT_EQ(kDemoCodes, Vehicles());
    }
    if (provisioned("VORNIX")) {
      EXPECT_EQ(kForeignRowOnly, VornixIds());
    }
  }
}

// The demo script of a tablespace with each (from, to) replacement made.
std::string DemoScript(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string sql = ReadDemoFile(name + ".sql");
  for (const auto& change : changes) {
    const std::size_t at = sql.find(change.first);
    EXPECT_NE(std::string::npos, at) << change.first;
    if (at != std::string::npos) sql.replace(at, change.first.size(), change.second);
  }
  return sql;
}

// Jarmu_Konfig's key holds a DOUBLE whose value has more digits than its
// text: each row is found again by the key as stored, so every row is
// rewritten and the DOUBLE keeps its bits.
TEST_F(VelmoraRunResultTest, ACompoundKeyWithADoubleMember) {
  const std::map<std::string, std::string> scripts = {
      {"JARMUERT",
       DemoScript("JARMUERT",
                  {{"Jarmu_Konfig(TCode INTEGER, Konfig INTEGER,",
                    "Jarmu_Konfig(TCode INTEGER, Arany DOUBLE,"},
                   {"Jarmu_Konfig(TCode, Konfig)", "Jarmu_Konfig(TCode, Arany)"},
                   {"(100, 1, 'Alap'), (100, 2, 'Comfortline'), (101, 1, 'Club')",
                    "(100, 0.1 + 0.2, 'Alap'), (101, 0.5, 'Club')"}})}};
  Provision({}, "", scripts);
  const ChildResult r = RunVelmora(kArgs);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(Written(TitleLine() + kScans + kCarPass + Rewrite("Gyarto", Percent(25), 4, 3) +
                    Rewrite("Jarmu_Tartozek", Percent(50), 2, 2) +
                    Rewrite("Jarmu_Konfig", Percent(50), 2, 2) +
                    Rewrite("Tipus", Percent(50), 2, 2) + Rewrite("Model", Percent(50), 2, 2)),
            r.out);
  VehicleCodes expected = kRewrittenCodes;
  expected.konfig = {"7", "9"};
  EXPECT_EQ(expected, Vehicles());

  StandInSession session;
  DbDesc jarmuErt = session.Open("JARMUERT", 6);
  RdmTable konfig(&jarmuErt, "Jarmu_Konfig");
  std::vector<double> stored;
  ASSERT_TRUE(konfig.FindList("", MoveNone));
  while (konfig.ListNext()) {
    char* image = nullptr;
    ASSERT_TRUE(jarmuErt.CopyRecord(&image, "Jarmu_Konfig"));
    double value = 0;
    jarmuErt.CopyFieldOut(image, &value, "Jarmu_Konfig", "Arany");
    delete[] image;
    stored.push_back(value);
  }
  EXPECT_EQ((std::vector<double>{0.1 + 0.2, 0.5}), stored);
}

// The first vehicle's model gets the id 40000, which its body field holds
// and its SMALLINT engine field does not: the write is refused, the run
// reports it and rolls the pass back.
TEST_F(VelmoraRunResultTest, AnIdThatItsCodeFieldCannotHold) {
  const std::map<std::string, std::string> scripts = {
      {"CAR", DemoScript("CAR", {{"GJ_Motor INTEGER", "GJ_Motor SMALLINT"}})}};
  Provision({}, "", scripts);
  store->SetCounter("VORNIX_Vornix_NextID", 40000);
  const Tables before = AllTables();
  const ChildResult r = RunVelmora(kArgs);
  EXPECT_EQ(Written(TitleLine() + kScans + u8"Gepjarmu tábla átvizsgálása/átírása\n" +
                    u8"Kivétel:Hibás mezőméret!\r\n (GEPJARMU, GJ_MOTOR)\n"),
            r.out);
  EXPECT_EQ(0xFFFFFFFEu, r.exitCode);
  EXPECT_EQ(before, AllTables());
  // Ids that fit go through.
  store->SetCounter("VORNIX_Vornix_NextID", 32767);
  const ChildResult fits = RunVelmora(kArgs);
  EXPECT_EQ(0u, fits.exitCode) << fits.out;
  EXPECT_EQ((Column{"32767/32767", "32768/0", "32769/9999", "0/0"}), Vehicles().gepjarmu);
}

// Jarmu_Tartozek without its JT_Id key: its rows are found by nothing.
const std::vector<std::pair<std::string, std::string>> kTartozekWithoutKey = {
    {"Jarmu_Tartozek(JT_Id INTEGER PRIMARY KEY, TCode INTEGER, Nev CHAR(41))",
     "Jarmu_Tartozek(TCode INTEGER, Nev CHAR(41))"},
    {u8"(1, 100, 'Tetőcsomagtartó'), (2, 103, 'Vonóhorog')",
     u8"(100, 'Tetőcsomagtartó'), (103, 'Vonóhorog')"}};

// Vehicle tables without a unique key: every row counted as fixed is
// written, through the server move that reached it; a row that cannot be
// reached or written ends the run and rolls the pass back.
struct KeylessCase {
  const char* name;
  std::map<std::string, std::string> scripts;
  const char* faults;
  std::string output;  // UTF-8, after the title line
  DWORD exitCode;
  VehicleCodes codes;  // after the run
};

TEST_F(VelmoraRunResultTest, TablesWithoutAUniqueKey) {
  std::vector<std::pair<std::string, std::string>> indexed = kTartozekWithoutKey;
  indexed.push_back({"CREATE TABLE Jarmu_Konfig",
                     "CREATE INDEX Tartozek_TCode ON Jarmu_Tartozek(TCode);\n"
                     "CREATE TABLE Jarmu_Konfig"});
  VehicleCodes twinKonfig = kRewrittenCodes;
  twinKonfig.konfig.push_back("7");
  const std::string beforeTartozek =
      kScans + kCarPass + Rewrite("Gyarto", Percent(25), 4, 3) +
      u8"Jarmu_Tartozek tábla átvizsgálása/átírása\n";
  const std::string notFound = u8"Kivétel:Sikertelen keresés!\r\n (JARMU_TARTOZEK)\n";
  const std::vector<KeylessCase> cases = {
      {"no index at all", {{"JARMUERT", DemoScript("JARMUERT", kTartozekWithoutKey)}}, "",
       kScans + kCarPass + kJarmuErtPasses, 0, kRewrittenCodes},
      {"a non-unique index on the code field", {{"JARMUERT", DemoScript("JARMUERT", indexed)}},
       "", kScans + kCarPass + kJarmuErtPasses, 0, kRewrittenCodes},
      {"two code fields of a vehicle without a key",
       {{"CAR", DemoScript("CAR", {{"GJ_Id INTEGER PRIMARY KEY", "GJ_Id INTEGER"}})}}, "",
       kScans + kCarPass + kJarmuErtPasses, 0, kRewrittenCodes},
      // Two rows alike in every field: each of them is written.
      {"a non-unique compound key and twin rows",
       {{"JARMUERT",
         DemoScript("JARMUERT",
                    {{"CREATE UNIQUE INDEX TCode_Konfig", "CREATE INDEX TCode_Konfig"},
                     {"(101, 1, 'Club');", "(101, 1, 'Club'), (100, 1, 'Alap');"}})}},
       "",
       kScans + kCarPass + Rewrite("Gyarto", Percent(25), 4, 3) +
           Rewrite("Jarmu_Tartozek", Percent(50), 2, 2) +
           Rewrite("Jarmu_Konfig", Percent(25), 4, 4) + Rewrite("Tipus", Percent(50), 2, 2) +
           Rewrite("Model", Percent(50), 2, 2),
       0, twinKonfig},
      // The first Jarmu_Tartozek write is the seventh record modification.
      {"a write that finds no record", {{"JARMUERT", DemoScript("JARMUERT", kTartozekWithoutKey)}},
       "_ModRec@20:7:10002", beforeTartozek + notFound, 0xFFFFFFFEu, kDemoCodes},
      {"a row that the moves do not reach",
       {{"JARMUERT", DemoScript("JARMUERT", kTartozekWithoutKey)}}, "_NextRec@20:1:10002",
       beforeTartozek + Percent(50) + notFound, 0xFFFFFFFEu, kDemoCodes},
  };
  for (const KeylessCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewStore();
    Provision({}, "", c.scripts);
    const Tables before = AllTables();
    const ChildResult r = RunWithFaults(c.faults);
    EXPECT_EQ(Written(TitleLine() + c.output), r.out);
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_EQ(c.codes, Vehicles());
    if (c.exitCode != 0) {
      EXPECT_EQ(before, AllTables());
    }
    ExpectCleanRunAsOnAFreshStore(c.scripts);
  }
}

// A tablespace that SYSDB lists but that cannot be opened ends the run with
// the failure that kept it closed, before anything is read from the data
// sets or written; the other tablespaces are opened all the same.
struct ClosedCase {
  const char* name;
  std::string catalog;             // SYSDB's SQL catalog, "" for the empty one
  std::vector<std::string> skip;   // listed, but not provisioned
  const char* faults;
  std::string output;              // UTF-8, after the title line
  bool transient;                  // a clean run afterwards does the work
};

TEST_F(VelmoraRunResultTest, ListedTablespacesThatDoNotOpen) {
  const std::string timeout = u8"Kivétel:Időtúllépés történt!\r\n (";
  const std::string catalog = kEmptyCatalog;
  const std::string jarmuErtRows =
      "INSERT INTO tables VALUES (6, 1, 'TIPUS');\n"
      "INSERT INTO fields(tableid, fldname, sqltype, length) VALUES (1, 'TCODE', 4, 4);\n";
  const std::vector<ClosedCase> cases = {
      // The SYSDB of the connection's login is opened first; then each
      // listed tablespace: a description asked for (not open yet), the open
      // and the description again: AppRight, Autodata, Vornix, Car, JarmuErt.
      {"AppRight not described", "", {}, "_GetDbDescription@16:6:10054", timeout + "APPRIGHT)\n",
       true},
      {"Autodata not opened", "", {}, "_OpenDbExA@16:3:10054", timeout + "AUTODATA)\n", true},
      {"Vornix not described", "", {}, "_GetDbDescription@16:10:10054", timeout + "VORNIX)\n",
       true},
      {"Car not opened", "", {}, "_OpenDbExA@16:5:10054", timeout + "CAR)\n", true},
      {"JarmuErt not opened", "", {}, "_OpenDbExA@16:6:10054", timeout + "JARMUERT)\n", true},
      {"JarmuErt listed without its store", "", {"JARMUERT"}, "",
       u8"Kivétel:Nemlétező adatbázisnév!\r\n (JARMUERT)\n", false},
      // The catalog describes fields of JarmuErt only: the other
      // tablespaces are described, JarmuErt stays closed.
      {"a catalog without precision",
       catalog.substr(0, catalog.find(", precision")) + ");\n" + jarmuErtRows, {}, "",
       u8"Kivétel:Mező nem elérhető!\r\n (FIELDS, PRECISION)\n", false},
      {"a catalog value that its field cannot hold",
       catalog + "INSERT INTO tables VALUES (6, 1, 'TIPUS');\n"
                 "INSERT INTO fields VALUES (1, 'TCODE', 4, 100000, 0);\n",
       {}, "", u8"Kivétel:Hibás mezőtípus!\r\n (FIELDS, TABLEID)\n", false},
  };
  for (const ClosedCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewStore({}, c.catalog);
    Provision(c.skip);
    const Tables before = AllTables();
    const ChildResult r = RunWithFaults(c.faults);
    EXPECT_EQ(Written(TitleLine() + c.output), r.out);
    EXPECT_EQ(0xFFFFFFFEu, r.exitCode);
    EXPECT_EQ(before, AllTables());
    if (c.transient) ExpectCleanRunAsOnAFreshStore();
  }
}

// Another process's write transaction on a tablespace file makes its open
// wait and fail: that tablespace is reported, not taken for missing, and
// nothing is written to the others. Each busy tablespace is a test of its
// own: every run waits out the stand-in's busy timeout, and separate tests
// let those waits run side by side.
class VelmoraBusyTablespaceTest : public VelmoraRunResultTest,
                                  public testing::WithParamInterface<const char*> {};

TEST_P(VelmoraBusyTablespaceTest, EndsTheRunBeforeAnyWrite) {
  const std::string busy = GetParam();
  Provision();
  const Tables before = AllTables();
  ChildResult r;
  {
    StoreHolder holder(store->TablespaceFile(busy));
    r = RunVelmora(kArgs);
  }
  EXPECT_EQ(Written(TitleLine() + u8"Kivétel:Időtúllépés történt!\r\n (" + busy + ")\n"), r.out);
  EXPECT_EQ(0xFFFFFFFEu, r.exitCode);
  EXPECT_EQ(before, AllTables());
  ExpectCleanRunAsOnAFreshStore();
}

INSTANTIATE_TEST_SUITE_P(Tablespaces, VelmoraBusyTablespaceTest,
                         testing::Values("CAR", "VORNIX", "JARMUERT"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
