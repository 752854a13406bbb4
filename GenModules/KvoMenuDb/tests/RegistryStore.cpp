/*
 * Supplies the tests with a small registry and with ways to look at it from outside the handler
 * under test. The constructor lays out the tablespaces and opens them in a session; CountRows and
 * FieldOf then scan a table directly, so a test can compare it with a handler's cache.
 * FaultSession opens a further session for calls that are to fail, while the store's session
 * checks what remained.
 */
#include "RegistryStore.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "MoveDir.h"
#include "RdmTable.h"

// The INSERT texts name no columns, so a changed column order here needs the same change in each
// of them.
const char kRegistrySchema[] =
    "CREATE TABLE APPLICATION(APP_ID LONG UNIQUE, APP_NAME CHAR(41), APP_SHORTNAME CHAR(21),"
    " SYSOK CHAR(1), VER_MAJOR UNSIGNED SMALLINT, VER_MINOR UNSIGNED SMALLINT,"
    " VER_RELEASE UNSIGNED SMALLINT, VER_BUILD UNSIGNED SMALLINT);\n"
    "CREATE INDEX application_short ON APPLICATION(APP_SHORTNAME);\n"
    "CREATE TABLE PLUGINS(PLG_ID LONG UNIQUE, APP_ID LONG, PLG_NAME CHAR(41),"
    " PLG_SHORTNAME CHAR(21), PLG_LoadMain CHAR(1), VER_MAJOR UNSIGNED SMALLINT,"
    " VER_MINOR UNSIGNED SMALLINT, VER_RELEASE UNSIGNED SMALLINT,"
    " VER_BUILD UNSIGNED SMALLINT);\n"
    "CREATE INDEX plugins_app ON PLUGINS(APP_ID);\n"
    "CREATE TABLE COMMANDNAMES(CMN_ID LONG UNIQUE, APP_ID LONG);\n"
    "CREATE TABLE COMMANDS(CMD_ID LONG UNIQUE, APP_ID LONG);\n"
    "CREATE TABLE ICONS(ICO_ID LONG UNIQUE, APP_ID LONG);\n"
    "CREATE TABLE MODULENAMES(MOD_ID LONG UNIQUE, APP_ID LONG);\n"
    "CREATE TABLE RIGHTS(RGT_ID LONG UNIQUE, APP_ID LONG);\n"
    "CREATE TABLE USERLINK(USER_ID LONG, APP_ID LONG, UNIQUE(USER_ID, APP_ID));\n"
    "CREATE TABLE PARAMETERS(PAR_ID LONG UNIQUE, CMD_ID LONG);\n";

const char kRegistryRows[] =
    "INSERT INTO APPLICATION VALUES (101, 'Service', 'SRV', char(1), 1, 2, 0, 0),"
    " (102, 'Parts', 'PRT', '', 1, 0, 2, 5);\n"
    "INSERT INTO PLUGINS VALUES (201, 101, 'Invoices', 'INV', char(1), 1, 2, 0, 0),"
    " (202, 101, 'Stock', 'STK', '', 2, 0, 0, 0), (203, 102, 'Orders', 'ORD', '', 1, 0, 0, 0);\n";

namespace {

// APPRIGHT is listed here even when the constructor adds no such tablespace.
const char kTablespaces[] =
    "INSERT INTO TABLESPACE VALUES ('APPRIGHT', 5, 3, 1, 0, 7), ('SHOP', 6, 1, 0, 0, 0);\n";

const char kShop[] = "CREATE TABLE part(id INTEGER PRIMARY KEY, name CHAR(11));\n";

}  // namespace

RegistryStore::RegistryStore(const std::string& appRight)
    : store_(std::string(kSqlInfoTables) + kTablespaces) {
  store_.AddTablespace("SHOP", kShop);
  if (!appRight.empty()) store_.AddTablespace("APPRIGHT", appRight);
  descs_.SetHandle(session_.handle());
  // An ASSERT macro returns from its function and cannot be used in a constructor, so a failed
  // open is recorded and the test runs on.
  EXPECT_TRUE(descs_.OpenAll(false));
}

int RegistryStore::CountRows(const std::string& table, int appId) {
  DbDesc desc = descs_.GetDescCopy("APPRIGHT");
  RdmTable rows(&desc, table);
  if (!rows.FindList("", MoveNone)) return 0;
  int count = 0;
  while (rows.ListNext()) {
    // For -1 the field is not read at all, which lets PARAMETERS, a table without APP_ID, be
    // counted too.
    if (appId == -1 || rows.GetField("APP_ID").AsLong() == appId) ++count;
  }
  return count;
}

std::string RegistryStore::FieldOf(const std::string& table, const std::string& key, long value,
                                   const std::string& field) {
  DbDesc desc = descs_.GetDescCopy("APPRIGHT");
  RdmTable rows(&desc, table);
  if (!rows.FindList("", MoveNone)) return "<none>";
  while (rows.ListNext()) {
    if (rows.GetField(key).AsLong() == value) return rows.GetField(field).AsString();
  }
  return "<none>";
}

ScopedFaults::ScopedFaults(const char* faults) {
  SetEnvironmentVariableA("ZIDEDODO_FAULTS", faults);
}

// A null value removes the variable rather than restoring an earlier one, so these scopes must not
// be nested.
ScopedFaults::~ScopedFaults() { SetEnvironmentVariableA("ZIDEDODO_FAULTS", nullptr); }

FaultSession::FaultSession(const char* faults) : faults_(faults) {
  descs_.SetHandle(session_.handle());
  EXPECT_TRUE(descs_.OpenAll(false));
}
