#include "AutodataScan.h"

#include <cstdio>
#include <cstring>

#include "MoveDir.h"
#include "PassGlobals.h"
#include "PassReport.h"
#include "RdmFileBlobFld.h"
#include "ToolTexts.h"

namespace {

// Every row of `table` as code -> name; the first name of a code stays.
void LoadNames(DbDesc& desc, const char* table, const char* codeField,
               KvMap<int, std::string>& names) {
  RdmTable rows(&desc, table);
  if (!rows.FindList("", MoveNone)) return;
  while (rows.ListNext()) {
    names.Add(static_cast<int>(rows.GetField(codeField).AsLong()), rows.GetField("Name").AsCStr());
  }
}

const VornixRec* Find(const VornixRecMap& map, long code) {
  const auto found = map.find(static_cast<int>(code));
  return found == map.end() ? nullptr : &found->second;
}

std::string Text(RdmTable& table, const char* field) {
  return table.GetField(field).AsCStr();
}

long Code(RdmTable& table, const char* field) { return table.GetField(field).AsLong(); }

}  // namespace

void LoadLookupMaps(DbDescMap& tablespaces) {
  DbDesc autodata = tablespaces.GetDescCopy("Autodata");
  DbDesc vornix = tablespaces.GetDescCopy("Vornix");
  LoadNames(autodata, "CATEGORY", "CatCode", g_categoryNames);
  LoadNames(autodata, "MODELTYPE", "MtCode", g_modelTypeNames);

  RdmTable table(&vornix, "Vornix");
  table.GetField("Vnx_DbId").SetInt(1);
  if (table.FindList("Vnx_DbId", MoveNone)) {
    g_vornixHasRows = true;
    while (table.ListNext()) {
      g_refIdById.Add(static_cast<int>(Code(table, "Vnx_Id")),
                      static_cast<int>(Code(table, "Vnx_RefId")));
    }
  } else {
    g_vornixHasRows = false;
  }
}

void ScanAutodataTable(const std::string& tableName, VornixRecMap& map) {
  RdmTable table(&g_autodataDesc, tableName);
  const std::string format = LoadToolText(TXT_PROGRESS);
  int count = 0;
  bool printed = false;

  PrintTableHeader(tableName);
  if (!table.FindList("", MoveNone)) {
    PrintNothingToProcess();
  } else {
    const int total = table.GetListCount();
    std::fputs("\n", stdout);
    while (table.ListNext()) {
      ++count;
      VornixRec rec;
      ReadAutodataRecord(table, rec);
      map.Add(rec.refId, rec);
      PrintProgress(format, total, count, printed);
    }
    std::fputs("\n", stdout);
    PrintSummaryUnchanged(total);
  }
  std::fflush(stdout);
}

void ReadAutodataRecord(RdmTable& table, VornixRec& rec) {
  rec.vnxId = -1;
  rec.dbId = 1;
  rec.flag = 0;
  rec.modell = Text(table, "NAME");

  const std::string name = table.GetName();
  const VornixRec* maker = nullptr;
  const VornixRec* type = nullptr;
  if (name == "COMPANY" || name == "S_COMPANY") {
    rec.refId = static_cast<int>(Code(table, "CCODE"));
    rec.catCode = static_cast<int>(Code(table, "CATCODE"));
    rec.mtCode = static_cast<int>(Code(table, "MTCODE"));
    rec.tabIndex = 1;
    return;
  }
  if (name == "TYPE" || name == "S_TYPE") {
    maker = Find(g_companyMap, Code(table, "CCODE"));
    rec.refId = static_cast<int>(Code(table, "TCODE"));
    rec.type = Text(table, "NAME");
    rec.tabIndex = 2;
  } else if (name == "MODEL" || name == "S_MODEL") {
    rec.refId = static_cast<int>(Code(table, "MCODE"));
    rec.tabIndex = 3;
    type = Find(g_typeMap, Code(table, "TCODE"));
    if (type != nullptr) maker = Find(g_companyMap, type->companyId);

    rec.engCode = Text(table, "ENGINECODE");
    rec.output = Text(table, "OUTPUT");
    rec.years = Text(table, "YEAR");
    if (maker != nullptr) {
      // The data items of a model depend on its maker's category and on
      // whether the model has an AUDATACODE.
      const unsigned char flag = Text(table, "AUDATACODE").empty() ? 0 : 1;
      const int catId = maker->catCode;
      rec.capacity = GetDatasText(rec.refId, catId, 1, flag);
      std::string text = GetDatasText(rec.refId, catId, 8, flag);
      if (!text.empty()) rec.engCode = text;
      text = GetDatasText(rec.refId, catId, 2, flag);
      if (!text.empty() && rec.output.empty()) rec.output = text;
    }
  } else {
    return;
  }

  if (type != nullptr) {
    rec.type = type->modell;
    rec.typeId = type->refId;
  }
  if (maker != nullptr) {
    if (maker->catCode == 1) {
      rec.category = "PETROL";
    } else if (maker->catCode == 2) {
      rec.category = "DIESEL";
    }
    const auto useMode = g_modelTypeNames.find(maker->mtCode);
    rec.useMode = useMode == g_modelTypeNames.end() ? std::string() : useMode->second;
    rec.company = maker->modell;
    rec.companyId = maker->refId;
  }
}

std::string GetDatasText(int modelCode, int catId, int virtualCode, unsigned char flag) {
  RdmTable datas(&g_autodataDesc, "Datas");
  RdmTable shortDatas(&g_autodataDesc, "S_Datas");
  const int nameCode = g_namelingHandler.GetNameCode(virtualCode, catId, flag, true);
  std::string text;
  if (!ReadDatasText(shortDatas, modelCode, nameCode, false, text)) {
    ReadDatasText(datas, modelCode, nameCode, true, text);
  }
  return text;
}

bool ReadDatasText(RdmTable& table, int modelCode, int nameCode, bool blobFlag,
                   std::string& out) {
  table.GetField("MCODE").SetLong(modelCode);
  table.GetField("NAMECODE").SetLong(nameCode);
  if (!table.FindList("MCODE_NAMECODE", MoveNone)) return false;
  while (table.ListNext()) {
    if (Code(table, "DTYPE") != 0) continue;
    RdmFileBlobFld blob(table, 0, "Addr", "Size", false);
    const bool read = blob.ReadFromRow(blobFlag);
    // The text ends at its first NUL, or with the blob when it has none.
    if (read && blob.BlobData != nullptr) {
      out.assign(blob.BlobData, strnlen(blob.BlobData, blob.BlobSize));
    }
    return read;
  }
  return false;
}
