/*
 * Checks how a tablespace's SQL schema becomes the binary dictionary that clients receive, and
 * which codes answer an open that cannot succeed. The fixture adds PARTS from a script and logs
 * in; a test then opens a tablespace under a number of its choice and asks for the description by
 * that number. The last test needs no session, as it hands scripts straight to the provisioning
 * function.
 */
#include "TestStore.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Provisioning.h"
#include "Sqlite.h"
#include "StorePaths.h"

using namespace zdtest;

namespace {

// The order of tables and columns fixes every offset and entry number in ExpectedPartImage, so the
// two must change together.
const char kPartScript[] =
    "CREATE TABLE Part(code CHAR(6) NOT NULL UNIQUE, flag UNSIGNED CHAR(1), qty SMALLINT, price DOUBLE);"
    "CREATE INDEX PartQty ON Part(qty);"
    "CREATE UNIQUE INDEX PartKey ON Part(flag, qty);"
    "CREATE TABLE Tag(id INTEGER PRIMARY KEY, name CHAR(3), total LONG UNSIGNED, ratio REAL, addr DBADDR);";

// Appends the low 16 bits of v, low byte first: 4096 becomes the bytes 00 10.
void P16(std::string& s, int v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Appends one entry of 20 bytes: two characters, the length, ten zero bytes and three more 16-bit
// numbers.
void Field(std::string& s, char kind, char type, int length, int offset, int record, int flags) {
  s.push_back(kind);
  s.push_back(type);
  P16(s, length);
  s.append(10, '\0');
  P16(s, offset);
  P16(s, record);
  P16(s, flags);
}

// The image the schema above must give, written out entry by entry.
std::string ExpectedPartImage() {
  // The explicit length 6 keeps the NUL behind the text, which a plain literal would lose.
  std::string s("V3.00\0", 6);
  for (int v : {4096, 1, 2, 10, 0, 0, 0, 2}) P16(s, v);
  std::string file = "PARTS.sqlite";
  // Pads the 12 characters of the name with zeros to a fixed 60 bytes.
  file.resize(60, '\0');
  s += file;
  // The size follows from the fields below, packed without gaps: CODE at 4 takes 6 bytes, FLAG at
  // 10 takes 1, QTY at 11 takes 2 and PRICE at 13 takes 8, which ends at 21 = 4 + 17.
  for (int v : {0, 4 + 17, 4, 0, 0, 0}) P16(s, v);     // PART: 17 data bytes behind 4
  // PART's four columns and PARTKEY take entries 0 to 4, so TAG starts at 5.
  for (int v : {0, 4 + 19, 4, 5, 0, 0}) P16(s, v);     // TAG: first field 5
  Field(s, 'u', 'c', 6, 4, 0, 0);                      // CODE
  Field(s, 'n', 'c', 1, 10, 0, 4);                     // FLAG, unsigned
  Field(s, 'd', 's', 2, 11, 0, 0);                     // QTY, indexed
  Field(s, 'n', 'F', 8, 13, 0, 0);                     // PRICE
  Field(s, 'u', 'k', 3, 0, 0, 0);                      // PARTKEY: key entries from 0
  Field(s, 'u', 'i', 4, 4, 1, 0);                      // ID, the rowid
  Field(s, 'n', 'c', 3, 8, 1, 0);                      // NAME
  Field(s, 'n', 'l', 4, 11, 1, 4);                     // TOTAL, unsigned
  Field(s, 'n', 'f', 4, 15, 1, 0);                     // RATIO
  Field(s, 'n', 'd', 4, 19, 1, 0);                     // ADDR
  // Each group of four starts with 4, the entry of PARTKEY, followed by the entry of a column, 1
  // for FLAG and 2 for QTY, and that column's position in the key.
  for (int v : {4, 1, 0, 0, 4, 2, 1, 0}) P16(s, v);    // PARTKEY = FLAG, QTY
  // Tables come first, then the fields in entry order, in upper case although the script mixes
  // cases.
  s += "PART\nTAG\nCODE\nFLAG\nQTY\nPRICE\nPARTKEY\nID\nNAME\nTOTAL\nRATIO\nADDR\n";
  return s;
}

class Dictionary : public ::testing::Test {
 protected:
  void SetUp() override {
    store.AddTablespace("PARTS", kPartScript);
    ASSERT_EQ(0, session.Login());
  }
  // Declared before the session, so the session is destroyed first.
  TestStore store;
  Session session;
  const ClientApi& api = ClientApi::Get();
};

TEST_F(Dictionary, ImageIsDerivedFromTheSchemaByteForByte) {
  // The mixed case is deliberate: tablespace names match without regard to case.
  ASSERT_EQ(0, session.Open(3, "Parts"));
  char* image = nullptr;
  int length = 0;
  ASSERT_EQ(0, api.GetDbDescription(session.handle(), 3, &image, &length));
  std::string got = TakeBlock(image, length);
  // Comparing as std::string covers the length and the bytes behind embedded NULs.
  EXPECT_EQ(ExpectedPartImage(), got);
}

TEST_F(Dictionary, DescriptionOfATablespaceThatIsNotOpenFails) {
  char* image = nullptr;
  int length = 0;
  EXPECT_EQ(10004, api.GetDbDescription(session.handle(), 3, &image, &length));
  EXPECT_EQ(nullptr, image);
}

// The steps build on the first open. The second clashes in both name and number and answers 10020,
// so the name clash takes precedence over the taken number.
TEST_F(Dictionary, OpeningAnswersTheCodesOfTheCallers) {
  EXPECT_EQ(0, session.Open(19, "SYSDB"));
  EXPECT_EQ(10020, session.Open(19, "SYSDB"));     // already open
  EXPECT_EQ(10020, session.Open(4, "sysdb"));      // under another number
  EXPECT_EQ(10017, session.Open(19, "PARTS"));     // the number is taken
  EXPECT_EQ(10003, session.Open(5, "MISSING"));    // no such tablespace
}

TEST_F(Dictionary, NamesThatAreNotPlainIdentifiersAreRefused) {
  for (const char* name : {"PA\"RTS", "..\\SVC\\SYSDB", "a/b", "PARTS;", "", "1ABC", "P ARTS"}) {
    EXPECT_EQ(10003, session.Open(7, name)) << name;
  }
  // The refused names left number 7 free.
  EXPECT_EQ(0, session.Open(7, "PARTS"));
}

TEST_F(Dictionary, TablespaceFilesThatCannotBeServedAreRefused) {
  HANDLE f = CreateFileW(store.TablespacePath("JUNK").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  const char junk[] = "this is not a database file at all, not even close to one....";
  DWORD written = 0;
  WriteFile(f, junk, sizeof junk, &written, nullptr);
  CloseHandle(f);
  EXPECT_EQ(10065, session.Open(8, "JUNK"));
  // A database whose schema has no dictionary form, written by another tool.
  zd::DbPtr db;
  ASSERT_EQ(0, zd::OpenDatabase(zd::ToUtf8(store.TablespacePath("ODD")), true, false, db));
  ASSERT_EQ(0, zd::Exec(db.get(), "CREATE TABLE T(a TEXT);"));
  // Closes the tool's connection before the service opens the same file.
  db.reset();
  EXPECT_EQ(10070, session.Open(9, "ODD"));
  EXPECT_EQ(10070, session.Open(9, "ODD"));  // refused again, not left half open
  char* image = nullptr;
  int length = 0;
  EXPECT_EQ(10004, api.GetDbDescription(session.handle(), 9, &image, &length));
}

// Each script fails for its own reason: a type without a counterpart, a zero length, a table
// without a rowid, or a name with a space in it.
TEST(DictionarySchema, SchemasWithoutAFieldTypeAreRefusedWithAReason) {
  TestStore store;
  std::string why;
  for (const char* sql : {"CREATE TABLE T(a TEXT);", "CREATE TABLE T(a BLOB);", "CREATE TABLE T(a CHAR(0));",
                          "CREATE TABLE T(a INTEGER PRIMARY KEY) WITHOUT ROWID;",
                          "CREATE TABLE \"T x\"(a INTEGER);"}) {
    std::wstring dir = store.ServiceDir();
    EXPECT_EQ(10070, zd::CreateTablespaceFromScript(dir, "BAD", sql, why)) << sql;
    EXPECT_FALSE(why.empty()) << sql;
  }
}

}  // namespace
