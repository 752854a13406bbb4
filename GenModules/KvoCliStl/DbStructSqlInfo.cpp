// The SQL information of a dictionary's fields, read from the catalog tables
// of SYSDB through table objects.

#include <cstdint>
#include <string>
#include <vector>

#include "DbDesc.h"
#include "DbStruct.h"
#include "MoveDir.h"
#include "RdmTable.h"

namespace {

// One catalog row about a field of the dictionary being loaded.
struct CatalogRow {
  std::string table;
  std::string field;
  std::int32_t sqlType;
  std::int16_t length;
  std::int16_t precision;
};

CatalogRow ReadRow(const std::string& table, RdmTable& fields) {
  CatalogRow row;
  row.table = table;
  row.field = fields.GetField("fldname").AsString();
  row.sqlType = fields.GetField("sqltype").AsInt();
  row.length = fields.GetField("length").AsShort();
  row.precision = fields.GetField("precision").AsShort();
  return row;
}

// Current catalog: the tables of the tablespace by tables.id, the fields of
// each table by fields.tableid.
void ReadByTableIds(std::int32_t dbNumber, RdmTable& tables, RdmTable& fields,
                    std::vector<CatalogRow>& rows) {
  tables.GetField("id").SetInt(dbNumber);
  tables.FindList("id", MoveNone);
  while (tables.ListNext()) {
    const std::string tableName = tables.GetField("tabname").AsString();
    fields.GetField("tableid").SetInt(tables.GetField("tableid").AsInt());
    fields.FindList("tableid", MoveNone);
    while (fields.ListNext()) rows.push_back(ReadRow(tableName, fields));
  }
}

// Older catalog: the tablespace's name by tablespace.dbid, its fields by
// fields.tspname.
void ReadByTablespaceName(std::int32_t dbNumber, DbDesc* sysdb, RdmTable& fields,
                          std::vector<CatalogRow>& rows) {
  RdmTable tablespace(sysdb, "tablespace");
  tablespace.GetField("dbid").SetInt(dbNumber);
  if (!tablespace.FindRecByKey("dbid")) return;
  fields.GetField("tspname").SetString(tablespace.GetField("name").AsString());
  fields.FindList("tspname", MoveNone);
  while (fields.ListNext()) {
    rows.push_back(ReadRow(fields.GetField("tabname").AsString(), fields));
  }
}

}  // namespace

void DbStruct::LoadSqlInfo(std::int32_t dbNumber, DbDesc* sysdb) {
  if (sysdb == nullptr) return;
  RdmTable tables(sysdb, "tables");
  RdmTable fields(sysdb, "fields");
  // Every row is read before anything is stored, so that a failing catalog
  // leaves the information as it was.
  std::vector<CatalogRow> rows;
  if (tables.HasField("id", true)) {
    ReadByTableIds(dbNumber, tables, fields, rows);
  } else {
    ReadByTablespaceName(dbNumber, sysdb, fields, rows);
  }
  for (const CatalogRow& row : rows) {
    const int fieldId = FindField(row.table, row.field);
    if (fieldId == -1) continue;
    const int index = FieldIndexOfId(fieldId);
    if (index == -1 || static_cast<std::size_t>(index) >= sqlInfo_.size()) continue;
    SqlInfo& info = sqlInfo_[index];
    info.sqlType = row.sqlType & 0xFF;
    info.flag = (row.sqlType & 0x100) != 0 ? 1 : 0;
    info.length = row.length;
    info.precision = row.precision;
  }
}
