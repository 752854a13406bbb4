#pragma once

#include <sqlite3.h>

#include <string>

// Runs a tablespace script so that it reaches nothing but its own database.
// Every statement is authorized before it runs: making, changing and dropping
// the tablespace's own tables, indexes and triggers, writing and reading their
// rows, savepoints and common table expressions pass; ATTACH, DETACH, every
// PRAGMA, transaction control, temporary objects, views, virtual tables,
// ANALYZE and extension loading are refused. Extension loading is switched off
// and SQLite's defensive mode on (no writable_schema, no corrupting writes)
// for the connection. The script runs inside the caller's transaction, which
// it cannot end, so a statement that only works outside one (VACUUM INTO a
// file) fails as well.
namespace zd {

// Runs `script` (UTF-8 SQL) on `db`, whose caller has opened a transaction.
// 0; 10066 when a statement was refused, 10070 when one failed or the script
// holds a NUL byte; the reason in `why`.
int RunConfinedScript(sqlite3* db, const std::string& script, std::string& why);

}  // namespace zd
