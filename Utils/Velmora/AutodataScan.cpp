#include "AutodataScan.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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

long Code(RdmTable& table, const char* field) { return table.GetField(field).AsLong(); }

// The fields of one table object that a scan reads, each looked up by name
// the first time it is read (the names are the literals of this file, told
// apart by address).
class FieldCache {
 public:
  explicit FieldCache(RdmTable& table) : table_(table) {}

  RdmFld& Field(const char* name) {
    for (const auto& known : fields_) {
      if (known.first == name) return *known.second;
    }
    RdmFld& field = table_.GetField(name);
    fields_.emplace_back(name, &field);
    return field;
  }
  long Code(const char* name) { return Field(name).AsLong(); }
  const char* Text(const char* name) { return Field(name).AsCStr(); }

 private:
  RdmTable& table_;
  std::vector<std::pair<const char*, RdmFld*>> fields_;
};

// A data-item table with the blob field of its rows, made once for all the
// models of a scan; the blob field reads the row the table stands on.
class DatasTable {
 public:
  explicit DatasTable(const char* name)
      : table_(&g_autodataDesc, name), fields_(table_), blob_(table_, 0, "Addr", "Size", false) {}

  bool ReadText(int modelCode, int nameCode, bool blobFlag, std::string& out) {
    fields_.Field("MCODE").SetLong(modelCode);
    fields_.Field("NAMECODE").SetLong(nameCode);
    if (!table_.FindList("MCODE_NAMECODE", MoveNone)) return false;
    while (table_.ListNext()) {
      if (fields_.Code("DTYPE") != 0) continue;
      const bool read = blob_.ReadFromRow(blobFlag);
      // The text ends at its first NUL, or with the blob when it has none.
      if (read && blob_.BlobData != nullptr) {
        out.assign(blob_.BlobData, strnlen(blob_.BlobData, blob_.BlobSize));
      }
      return read;
    }
    return false;
  }

 private:
  RdmTable table_;
  FieldCache fields_;
  RdmFileBlobFld blob_;
};

// The Datas and S_Datas tables of a scan, made at the first data item read.
class DatasTables {
 public:
  std::string GetText(int modelCode, int catId, int virtualCode, unsigned char flag) {
    if (!datas_) {
      datas_.reset(new DatasTable("Datas"));
      shortDatas_.reset(new DatasTable("S_Datas"));
    }
    const int nameCode = g_namelingHandler.GetNameCode(virtualCode, catId, flag, true);
    std::string text;
    if (!shortDatas_->ReadText(modelCode, nameCode, false, text)) {
      datas_->ReadText(modelCode, nameCode, true, text);
    }
    return text;
  }

 private:
  std::unique_ptr<DatasTable> datas_;
  std::unique_ptr<DatasTable> shortDatas_;
};

void ReadRecord(FieldCache& table, const std::string& name, DatasTables& datas,
                VornixRec& rec) {
  rec.vnxId = -1;
  rec.dbId = 1;
  rec.flag = 0;
  rec.modell = table.Text("NAME");

  const VornixRec* maker = nullptr;
  const VornixRec* type = nullptr;
  if (name == "COMPANY" || name == "S_COMPANY") {
    rec.refId = static_cast<int>(table.Code("CCODE"));
    rec.catCode = static_cast<int>(table.Code("CATCODE"));
    rec.mtCode = static_cast<int>(table.Code("MTCODE"));
    rec.tabIndex = 1;
    return;
  }
  if (name == "TYPE" || name == "S_TYPE") {
    maker = Find(g_companyMap, table.Code("CCODE"));
    rec.refId = static_cast<int>(table.Code("TCODE"));
    rec.type = table.Text("NAME");
    rec.tabIndex = 2;
  } else if (name == "MODEL" || name == "S_MODEL") {
    rec.refId = static_cast<int>(table.Code("MCODE"));
    rec.tabIndex = 3;
    type = Find(g_typeMap, table.Code("TCODE"));
    // A type without a maker keeps companyId -1, which is also a code a
    // maker may have: only a type that found its maker leads to it.
    if (type != nullptr && type->hasMaker) maker = Find(g_companyMap, type->companyId);

    rec.engCode = table.Text("ENGINECODE");
    rec.output = table.Text("OUTPUT");
    rec.years = table.Text("YEAR");
    if (maker != nullptr) {
      // The data items of a model depend on its maker's category and on
      // whether the model has an AUDATACODE.
      const unsigned char flag = *table.Text("AUDATACODE") == '\0' ? 0 : 1;
      const int catId = maker->catCode;
      rec.capacity = datas.GetText(rec.refId, catId, 1, flag);
      std::string text = datas.GetText(rec.refId, catId, 8, flag);
      if (!text.empty()) rec.engCode = std::move(text);
      text = datas.GetText(rec.refId, catId, 2, flag);
      if (!text.empty() && rec.output.empty()) rec.output = std::move(text);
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
    if (useMode != g_modelTypeNames.end()) rec.useMode = useMode->second;
    rec.company = maker->modell;
    rec.companyId = maker->refId;
    rec.hasMaker = true;
  }
}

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
    FieldCache fields(table);
    const std::string name = table.GetName();
    DatasTables datas;
    while (table.ListNext()) {
      ++count;
      VornixRec rec;
      ReadRecord(fields, name, datas, rec);
      const int code = rec.refId;
      map.Add(code, std::move(rec));
      PrintProgress(format, total, count, printed);
    }
    std::fputs("\n", stdout);
    PrintSummaryUnchanged(total);
  }
  std::fflush(stdout);
}

void ReadAutodataRecord(RdmTable& table, VornixRec& rec) {
  FieldCache fields(table);
  DatasTables datas;
  ReadRecord(fields, table.GetName(), datas, rec);
}

std::string GetDatasText(int modelCode, int catId, int virtualCode, unsigned char flag) {
  return DatasTables().GetText(modelCode, catId, virtualCode, flag);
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
