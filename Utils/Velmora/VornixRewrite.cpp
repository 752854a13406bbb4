#include "VornixRewrite.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "DbDescError.h"
#include "KvoExceptLocation.h"
#include "KvoUtilsText.h"
#include "MoveDir.h"
#include "PassGlobals.h"
#include "PassReport.h"
#include "StrVector.h"
#include "ToolTexts.h"

namespace {

// The record a code value refers to, or null. When the Vornix table held
// Autodata rows before the run, the value is the id of such a row.
VornixRec* Lookup(VornixRecMap& map, long value) {
  int code = static_cast<int>(value);
  if (g_vornixHasRows) {
    const auto ref = g_refIdById.find(code);
    if (ref == g_refIdById.end()) return nullptr;
    code = ref->second;
  }
  const auto found = map.find(code);
  return found == map.end() ? nullptr : &found->second;
}

// Points the code fields of the current row of `target` at the Vornix rows
// of their records; whether any field got a value.
bool RewriteCodes(RdmTable& target, RdmTable& vornix, const StrVector& codeFields,
                  VornixRecMap& map) {
  bool changed = false;
  for (const std::string& field : codeFields) {
    RdmFld& code = target.GetField(field);
    VornixRec* rec = Lookup(map, code.AsLong());
    if (rec == nullptr) continue;
    WriteVornixRecord(vornix, *rec);
    code.SetLong(rec->vnxId);
    changed = true;
  }
  return changed;
}

// Whether the record buffers of two tables of the same record type hold the
// same record image.
bool SameRecord(RdmTable& a, RdmTable& b) {
  char* left = nullptr;
  char* right = nullptr;
  const bool copied = a.GetDesc()->CopyRecord(&left, a.GetName());
  std::unique_ptr<char[]> leftOwner(left);
  if (!copied || !b.GetDesc()->CopyRecord(&right, b.GetName())) return false;
  std::unique_ptr<char[]> rightOwner(right);
  return std::memcmp(left, right, static_cast<std::size_t>(a.GetRecLen())) == 0;
}

// The rows of a table without a unique key: nothing in a row names it to
// the server, so a write acts on the current record, which walking a list
// does not set. A table object on a copy of the description walks the table
// with server moves in its stored order, the order of the list, with no key
// current; a row is written only through the move that reached it, and a
// row that the moves do not reach, or a write that finds no record, ends the
// pass with 10002 (the caller rolls its transaction back).
void RewriteByPosition(DbDesc& desc, RdmTable& list, RdmTable& vornix,
                       const StrVector& codeFields, VornixRecMap& map,
                       const std::string& format, int total, int& count, int& fixed,
                       bool& printed) {
  DbDesc rowDesc(desc);
  RdmTable row(&rowDesc, list.GetName());
  row.DefineKey("");
  while (list.ListNext()) {
    ++count;
    if (!row.Move(count == 1 ? MoveFirst : MoveNext) || !SameRecord(list, row)) {
      throw DbDescError(10002, KvoExceptLocation("Utils/Velmora/VornixRewrite", "NULL", __LINE__),
                        StrVector() << list.GetName());
    }
    if (RewriteCodes(row, vornix, codeFields, map)) {
      ++fixed;
      row.ModRec(true);
    }
    PrintProgress(format, total, count, printed);
  }
}

}  // namespace

void WriteVornixRecord(RdmTable& vornixTable, VornixRec& rec) {
  if (rec.written) return;
  vornixTable.GetField("Vnx_RefId").SetLong(rec.refId);
  vornixTable.GetField("Vnx_DbId").SetLong(rec.dbId);
  vornixTable.GetField("Vnx_TabIndex").SetLong(rec.tabIndex);
  const bool found = vornixTable.FindRecByKey("RefId_DbId");

  vornixTable.GetField("Vnx_RefId").SetLong(rec.refId);
  vornixTable.GetField("Vnx_StrId").SetString(rec.strId);
  vornixTable.GetField("Vnx_DbId").SetLong(rec.dbId);
  vornixTable.GetField("Vnx_TabIndex").SetLong(rec.tabIndex);
  vornixTable.GetField("Vnx_Flag").SetShort(rec.flag);
  vornixTable.GetField("Vnx_Modell").SetString(rec.modell);
  vornixTable.GetField("Vnx_EngCode").SetString(rec.engCode);
  vornixTable.GetField("Vnx_Output").SetString(rec.output);
  vornixTable.GetField("Vnx_Capacity").SetString(rec.capacity);
  vornixTable.GetField("Vnx_Years").SetString(rec.years);
  vornixTable.GetField("Vnx_Type").SetString(rec.type);
  vornixTable.GetField("Vnx_TypeID").SetLong(rec.typeId);
  vornixTable.GetField("Vnx_Category").SetString(rec.category);
  vornixTable.GetField("Vnx_UseMode").SetString(rec.useMode);
  vornixTable.GetField("Vnx_Company").SetString(rec.company);
  vornixTable.GetField("Vnx_Company_Id").SetLong(rec.companyId);

  if (!found) {
    rec.vnxId = vornixTable.GetNextId();
    vornixTable.GetField("Vnx_Id").SetLong(rec.vnxId);
    vornixTable.NewRec();
  } else {
    rec.vnxId = static_cast<int>(vornixTable.GetField("Vnx_Id").AsLong());
    vornixTable.DefineKey("Vnx_Id");
    vornixTable.ModRec(false);
  }
  rec.written = true;
}

void RewriteTableFields(DbDesc& desc, const std::string& table, const std::string& fields,
                        VornixRecMap& map) {
  const std::string format = LoadToolText(TXT_PROGRESS);
  RdmTable list(&desc, table);
  RdmTable vornix(&g_vornixDesc, "Vornix");
  StrVector codeFields;
  KvoUtils::Split(fields, codeFields, ',');

  PrintTableHeader(table);
  if (!list.FindList("", MoveNone)) {
    PrintNothingToProcess();
    return;
  }
  const int total = list.GetListCount();
  std::fputs("\n", stdout);
  int count = 0;
  int fixed = 0;
  bool printed = false;

  bool keyTouched = false;
  for (const std::string& field : codeFields) {
    if (list.IsUniqueKeyField(field)) keyTouched = true;
  }

  if (!keyTouched && !list.DefineUniqueKey()) {
    RewriteByPosition(desc, list, vornix, codeFields, map, format, total, count, fixed, printed);
  } else if (!keyTouched) {
    while (list.ListNext()) {
      ++count;
      if (RewriteCodes(list, vornix, codeFields, map)) {
        ++fixed;
        list.ModRec(false);
      }
      PrintProgress(format, total, count, printed);
    }
  } else {
    // A code field is part of the key by which the row is found: the row is
    // found and written through a table object on a copy of its own, while
    // the list keeps the values it was found with.
    const std::string key = list.GetUniqueKeyName();
    DbDesc rowDesc(desc);
    RdmTable row(&rowDesc, table);
    if (row.IsCompoundKey(key)) {
      StrVector members;
      row.GetKeyFields(key, members);
      while (list.ListNext()) {
        ++count;
        for (const std::string& member : members) {
          row.GetField(member).SetCStr(list.GetField(member).AsCStr());
        }
        if (row.FindRecByKey(key) && RewriteCodes(row, vornix, codeFields, map)) {
          ++fixed;
          row.DefineKey("");
          row.ModRec(false);
        }
        PrintProgress(format, total, count, printed);
      }
    } else {
      const std::string keyName = row.GetUniqueKeyName();
      while (list.ListNext()) {
        ++count;
        row.GetField(keyName).SetCStr(list.GetField(keyName).AsCStr());
        list.DefineKey(keyName);
        if (row.FindRec() && RewriteCodes(row, vornix, codeFields, map)) {
          ++fixed;
          row.DefineKey("");
          row.ModRec(false);
        }
        PrintProgress(format, total, count, printed);
      }
    }
  }

  if (fixed != 0) {
    PrintSummaryChanged(total, fixed);
  } else {
    PrintSummaryUnchanged(total);
  }
}
