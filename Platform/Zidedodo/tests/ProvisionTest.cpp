/*
 * Runs the provisioning program as a separate process on a temporary store, then checks its exit
 * code, its messages and what the client library or the file system shows afterwards. Provision
 * starts the program, WriteFile lays out its input files, and ReadData reads stored blobs back.
 * The tests cover a whole new service, lists of blobs, refused input and writes that fail.
 * Refusals are also checked for what they leave behind, which has to be nothing.
 */
#include "TestStore.h"

#include "StorePaths.h"

#include <gtest/gtest.h>

using namespace zdtest;

namespace {

// Runs the provisioning program on the test's root; answers its exit code,
// with what it wrote on standard error in `errors` when one is given.
int Provision(const TestStore& store, const std::string& args, std::string* errors = nullptr) {
  return RunProgram("zidedodo-provision.exe --root \"" + zd::ToUtf8(store.Root()) + "\" " + args, errors);
}

// A file in the test's root, its path quoted for a command line.
std::string WriteFile(const TestStore& store, const std::string& name, const std::string& bytes) {
  return "\"" + store.AddFile(name, bytes) + "\"";
}

TEST(Provisioning, SetsUpAServiceThatTheLibraryServes) {
  TestStore store;
  std::string sysdb = WriteFile(store, "sysdb.sql", kSysdbScript);
  std::string shop = WriteFile(store, "shop.sql", "CREATE TABLE Item(code CHAR(11) UNIQUE, qty INTEGER);");
  // The length is given because the data holds a NUL, at which a plain literal would end after
  // "te".
  std::string blob = WriteFile(store, "blob.bin", std::string("te\0xt", 5));
  // The service comes first, as the later commands all name it.
  ASSERT_EQ(0, Provision(store, "service srv NEW"));
  ASSERT_EQ(0, Provision(store, "tablespace srv NEW SYSDB " + sysdb));
  ASSERT_EQ(0, Provision(store, "tablespace srv NEW SHOP " + shop));
  ASSERT_EQ(0, Provision(store, "user srv NEW dave Pass 7"));
  ASSERT_EQ(0, Provision(store, "user srv NEW eve x 8 disabled"));
  ASSERT_EQ(0, Provision(store, "counter srv NEW Item 41"));
  ASSERT_EQ(0, Provision(store, "datablob srv NEW 0 1 12 " + blob));

  const ClientApi& api = ClientApi::Get();
  Session s;
  // The user was created as "dave" with "Pass" and logs in as DAVE with PASS.
  std::string block = LoginBlock("DAVE", "PASS", "srv", "NEW");
  ASSERT_EQ(0, api.InitUserEx(s.handle(), block.data()));
  Session e;
  block = LoginBlock("EVE", "X", "srv", "NEW");
  // EVE's name and password are right; 10067 is the answer because she was created as disabled.
  EXPECT_EQ(10067, api.InitUserEx(e.handle(), block.data()));
  int v = 0;
  ASSERT_EQ(0, api.GetNextId(s.handle(), "Item", &v));
  // The number given to the counter command is the first value handed out, so 41 and not 42.
  EXPECT_EQ(41, v);
  int length = 0;
  char* data = nullptr;
  // The call takes size, ID, file and mode, while the command line above has file, mode and ID: 0
  // 1 12 is file 0, mode 1, ID 12.
  ASSERT_EQ(0, api.FindData(s.handle(), &length, &data, 5, 12, 0, 1));
  EXPECT_EQ(std::string("te\0xt", 5), TakeBlock(data, length));
  EXPECT_EQ(0, s.Open(5, "SHOP"));
}

// Reads one data-file blob of the service through the library: its bytes, or
// the result code as text.
std::string ReadData(const Session& s, int file, int mode, int id, int size) {
  int length = 0;
  char* data = nullptr;
  int r = ClientApi::Get().FindData(s.handle(), &length, &data, size, id, file, mode);
  // A failure comes back as text such as "code 10002", so one comparison covers both the bytes and
  // the result code.
  return r ? "code " + std::to_string(r) : TakeBlock(data, length);
}

TEST(Provisioning, StoresAListOfDataFileBlobsInOneCall) {
  TestStore store;
  // Data that holds line ends, NULs and digits is taken by its size alone.
  std::string list = std::string("0 0 1 4\n") + "a\nb\n" + "\n" + std::string("0 1 1 3\n") +
                     std::string("\0" "7\0", 3) + "\n" + "2 0 40 0\n\n" + "0 0 2 5\n12 3\n\n";
  // An entry is a line with file, mode, ID and size, then that many bytes, then a line end. The
  // size 0 of "2 0 40 0" leaves an empty line as the whole data part, and "12 3" with its line end
  // is five bytes of data, although it looks like the start of another entry.
  ASSERT_EQ(0, Provision(store, "datablobs srv SVC " + WriteFile(store, "blobs.list", list)));
  Session s;
  ASSERT_EQ(0, s.Login());
  EXPECT_EQ("a\nb\n", ReadData(s, 0, 0, 1, 4));
  EXPECT_EQ(std::string("\0" "7\0", 3), ReadData(s, 0, 1, 1, 3));
  // An empty blob is stored like any other: reading it gives no bytes, not 10002.
  EXPECT_EQ("", ReadData(s, 2, 0, 40, 0));
  EXPECT_EQ("12 3\n", ReadData(s, 0, 0, 2, 5));

  // A list with a bad entry stores none of its entries, also not those before it.
  struct { const char* name; std::string list; } bad[] = {
      {"short", "0 0 3 2\nxy\n0 0 4 9\nabc\n"},
      {"no line end after the data", "0 0 3 2\nxy\n0 0 4 1\nab"},
      {"not a number", "0 0 3 2\nxy\n0 zero 4 1\na\n"},
      {"negative", "0 0 3 2\nxy\n0 0 -4 1\na\n"},
      {"two blanks", "0 0 3 2\nxy\n0  0 4 1\na\n"},
  };
  // Each list starts with the good entry "0 0 3 2" and goes wrong in its second one. In "short"
  // the size says 9 but only 4 bytes follow; in "no line end after the data" the size 1 takes the
  // "a" and then finds "b".
  for (const auto& c : bad) {
    EXPECT_EQ(2, Provision(store, "datablobs srv SVC " + WriteFile(store, "bad.list", c.list))) << c.name;
    // Asks for ID 3, the good first entry: 10002 shows that it was not stored either.
    EXPECT_EQ("code 10002", ReadData(s, 0, 0, 3, 2)) << c.name;
  }
  // A missing argument ends with 1, a list file that cannot be read with 2.
  EXPECT_EQ(1, Provision(store, "datablobs srv SVC"));
  EXPECT_EQ(2, Provision(store, "datablobs srv SVC \"" + zd::ToUtf8(store.Root()) + "\\missing.list\""));
}

TEST(Provisioning, RefusesBadInputWithoutChangingAnything) {
  TestStore store;
  std::string bad = WriteFile(store, "bad.sql", "CREATE TABLE Item(code TEXT);");
  // The first statement is good and the second is not, so the script fails when a table could
  // already have been created.
  std::string broken = WriteFile(store, "broken.sql", "CREATE TABLE Item(code CHAR(4)); CREATE TABLE (;");
  // Exit code 1 stands for a command line that makes no sense, such as a missing argument, an
  // unknown command or a bad number. Code 2 stands for one that can be read but is refused, such
  // as a name with a backslash or an unknown service.
  struct { const char* args; int code; } cases[] = {
      {"", 1},
      {"service srv", 1},
      {"frobnicate srv SVC", 1},
      {"service srv ..\\x", 2},
      {"service a\\b SVC", 2},
      {"tablespace srv NOSVC T x.sql", 2},
      {"tablespace srv SVC \"T;DROP\" x.sql", 2},
      {"user srv SVC zed pw notanumber", 1},
      {"counter srv SVC C -5", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, Provision(store, c.args)) << c.args;
  EXPECT_EQ(2, Provision(store, "tablespace srv SVC BAD " + bad));
  EXPECT_EQ(2, Provision(store, "tablespace srv SVC BROKEN " + broken));
  // A failed script leaves no tablespace behind.
  EXPECT_FALSE(zd::FileExists(store.TablespacePath("BROKEN")));
  EXPECT_FALSE(zd::FileExists(store.TablespacePath("BAD")));
}

TEST(Provisioning, RefusesScriptsThatReachOutsideTheirTablespace) {
  TestStore store;
  // The path continues the root's own name, so the file would lie beside the root and not in it.
  const std::string outside = zd::ToUtf8(store.Root()) + "-outside.sqlite";
  const struct { const char* name; std::string sql; std::string message; } cases[] = {
      {"ATTACHED", "ATTACH DATABASE '" + outside + "' AS e; CREATE TABLE e.t(x INTEGER);",
       "zidedodo-provision: tablespace failed (code 10066): the script may not run ATTACH\r\n"},
      {"SCHEMA", "CREATE TABLE a(x INTEGER); PRAGMA writable_schema=ON;",
       "zidedodo-provision: tablespace failed (code 10066): the script may not run PRAGMA writable_schema\r\n"},
  };
  for (const auto& c : cases) {
    std::string script = WriteFile(store, std::string(c.name) + ".sql", c.sql);
    std::string errors;
    EXPECT_EQ(2, Provision(store, std::string("tablespace srv SVC ") + c.name + " " + script, &errors)) << c.name;
    // The whole text is compared, so the message has to name the forbidden statement and nothing
    // else may be written to standard error.
    EXPECT_EQ(c.message, errors) << c.name;
    EXPECT_FALSE(zd::FileExists(store.TablespacePath(c.name))) << c.name;
  }
  // SQLite would create this file when the script writes table t to it, so its absence shows that
  // the script did not get that far.
  EXPECT_FALSE(zd::FileExists(zd::FromUtf8(outside)));
}

}  // namespace

namespace {

// Every command that writes the service state names SQLite's reason when the
// write fails; here no journal of the state file can be created.
TEST(Provisioning, AFailedWriteOfTheServiceStateGivesItsReason) {
  TestStore store;
  const std::wstring journal = zd::StateFile(store.ServiceDir()) + L"-journal";
  // SQLite's rollback journal has the database's name with "-journal" behind it. A directory of
  // that name is in the way, so the journal cannot be opened and the write fails.
  ASSERT_TRUE(CreateDirectoryW(journal.c_str(), nullptr));
  const std::string blob = WriteFile(store, "blob.bin", "data");
  const std::string list = WriteFile(store, "blobs.list", "0 0 1 4\ndata\n");
  // Entries of a list are counted from 1 in the message, so the only entry here is entry 1.
  const struct { const char* args; std::string message; } cases[] = {
      {"counter srv SVC Item 41", "zidedodo-provision: counter failed (code 10006): unable to open database file\r\n"},
      {"datablob srv SVC 0 1 12 ", "zidedodo-provision: datablob failed (code 10006): unable to open database file\r\n"},
      {"datablobs srv SVC ",
       "zidedodo-provision: datablobs failed (code 10006): cannot store entry 1: unable to open database file\r\n"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    // The file paths are known only at run time and are added here. The blank in the compared text
    // matters: without it "datablobs" would match as well and get both paths.
    if (args.compare(0, 9, "datablob ") == 0) args += blob;
    if (args.compare(0, 10, "datablobs ") == 0) args += list;
    std::string errors;
    EXPECT_EQ(2, Provision(store, args, &errors)) << args;
    EXPECT_EQ(c.message, errors) << args;
  }
  // The obstacle goes before the login, so that the read below meets an ordinary store again.
  RemoveDirectoryW(journal.c_str());
  Session s;
  ASSERT_EQ(0, s.Login());
  int length = 0;
  char* data = nullptr;
  EXPECT_EQ(10002, ClientApi::Get().FindData(s.handle(), &length, &data, 4, 12, 0, 1));  // nothing was stored
}

}  // namespace
