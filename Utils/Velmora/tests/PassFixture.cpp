/*
 * Supplies what tests of the data pass share: SQL for provisioning stores, capture of printed
 * text, table contents as text, and a reset of the pass's state. A capture runs from the
 * construction of a StdoutCapture to its Take, so each object serves for one Take, and googletest
 * allows one capture at a time. The pass works on globals, so tests in one process must reset them
 * to stay independent.
 */
#include "PassFixture.h"

#include <gtest/gtest.h>

#include "MoveDir.h"
#include "PassGlobals.h"
#include "RdmTable.h"

// The three-part unique index lets one Vnx_RefId recur under another Vnx_DbId or Vnx_TabIndex,
// while Vnx_Id is unique by itself.
const char kVornixSchema[] =
    "CREATE TABLE Vornix(Vnx_Id INTEGER UNIQUE, Vnx_RefId INTEGER, Vnx_StrId CHAR(21),"
    " Vnx_DbId INTEGER, Vnx_TabIndex INTEGER, Vnx_Flag SMALLINT, Vnx_Modell CHAR(61),"
    " Vnx_EngCode CHAR(31), Vnx_Output CHAR(31), Vnx_Capacity CHAR(31), Vnx_Years CHAR(31),"
    " Vnx_Type CHAR(61), Vnx_TypeID INTEGER, Vnx_Category CHAR(21), Vnx_UseMode CHAR(41),"
    " Vnx_Company CHAR(61), Vnx_Company_Id INTEGER);\n"
    "CREATE INDEX Vornix_DbId ON Vornix(Vnx_DbId);\n"
    "CREATE UNIQUE INDEX RefId_DbId ON Vornix(Vnx_RefId, Vnx_DbId, Vnx_TabIndex);\n";

const char kCarSchema[] =
    "CREATE TABLE Gepjarmu(GJ_Id INTEGER PRIMARY KEY, GJ_Rendszam CHAR(11),"
    " GJ_Felepit INTEGER, GJ_Motor INTEGER);\n";

// Jarmu_Konfig is unique only by the pair, so TCode 100 may occur with Konfig 1 and again with
// Konfig 2.
const char kJarmuErtSchema[] =
    "CREATE TABLE Gyarto(CCODE INTEGER UNIQUE, Nev CHAR(41));\n"
    "CREATE TABLE Jarmu_Tartozek(JT_Id INTEGER PRIMARY KEY, TCode INTEGER, Nev CHAR(41));\n"
    "CREATE TABLE Jarmu_Konfig(TCode INTEGER, Konfig INTEGER, Nev CHAR(41));\n"
    "CREATE UNIQUE INDEX TCode_Konfig ON Jarmu_Konfig(TCode, Konfig);\n"
    "CREATE TABLE Tipus(TCode INTEGER UNIQUE, Nev CHAR(41));\n"
    "CREATE TABLE Model(MCode INTEGER UNIQUE, Nev CHAR(41));\n";

const char kAutodataSchema[] =
    "CREATE TABLE CATEGORY(CatCode INTEGER UNIQUE, Name CHAR(41));\n"
    "CREATE TABLE MODELTYPE(MtCode INTEGER UNIQUE, Name CHAR(41));\n"
    "CREATE TABLE Company(CCODE INTEGER, NAME CHAR(61), CATCODE INTEGER, MTCODE INTEGER);\n"
    "CREATE TABLE S_Company(CCODE INTEGER, NAME CHAR(61), CATCODE INTEGER, MTCODE INTEGER);\n"
    "CREATE TABLE Type(TCODE INTEGER, CCODE INTEGER, NAME CHAR(61));\n"
    "CREATE TABLE S_Type(TCODE INTEGER, CCODE INTEGER, NAME CHAR(61));\n"
    "CREATE TABLE Model(MCODE INTEGER, TCODE INTEGER, NAME CHAR(61), ENGINECODE CHAR(31),"
    " OUTPUT CHAR(31), YEAR CHAR(31), AUDATACODE CHAR(21));\n"
    "CREATE TABLE S_Model(MCODE INTEGER, TCODE INTEGER, NAME CHAR(61), ENGINECODE CHAR(31),"
    " OUTPUT CHAR(31), YEAR CHAR(31), AUDATACODE CHAR(21));\n"
    // SQLite names indexes per file: Datas takes the key's name from an
    // unnamed constraint, so one row per model and name code there.
    "CREATE TABLE Datas(MCODE INTEGER, NAMECODE INTEGER, DTYPE INTEGER, Addr LONG, Size LONG,"
    " UNIQUE(MCODE, NAMECODE));\n"
    "CREATE TABLE S_Datas(MCODE INTEGER, NAMECODE INTEGER, DTYPE INTEGER, Addr LONG,"
    " Size LONG);\n"
    "CREATE INDEX MCODE_NAMECODE ON S_Datas(MCODE, NAMECODE);\n";

StdoutCapture::StdoutCapture() {
  // Pushes out text buffered earlier, so that it does not end up in the captured part.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
}

std::string StdoutCapture::Take() {
  std::fflush(stdout);
  const std::string raw = testing::internal::GetCapturedStdout();
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Drops only a '\r' directly before '\n'. A printed "\r\n" reaches the stream as "\r\r\n" in
    // text mode and so reads back as "\r\n", as it was printed.
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += raw[i];
  }
  return out;
}

std::vector<Row> ReadRows(DbDesc& desc, const std::string& table,
                          const std::vector<std::string>& fields) {
  std::vector<Row> rows;
  RdmTable t(&desc, table);
  // A false FindList gives the same empty result as a table without rows, so callers cannot tell
  // the two apart.
  if (!t.FindList("", MoveNone)) return rows;
  while (t.ListNext()) {
    Row row;
    for (const std::string& f : fields) row[f] = t.GetField(f).AsCStr();
    rows.push_back(row);
  }
  return rows;
}

// Entries left in these maps or descriptors would carry over into the next test of the process; a
// global added to the pass needs its reset here too.
void ResetPassGlobals() {
  g_vornixDesc = DbDesc();
  g_autodataDesc = DbDesc();
  g_categoryNames.clear();
  g_modelTypeNames.clear();
  g_companyMap.clear();
  g_typeMap.clear();
  g_modelMap.clear();
  g_refIdById.clear();
  g_vornixHasRows = false;
}
