#include "VornixRewrite.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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

// The fields of a Vornix table object that a record's row is written
// through, looked up once per table object instead of once per write.
struct VornixFields {
  explicit VornixFields(RdmTable& table)
      : table(table),
        id(table.GetField("Vnx_Id")),
        refId(table.GetField("Vnx_RefId")),
        strId(table.GetField("Vnx_StrId")),
        dbId(table.GetField("Vnx_DbId")),
        tabIndex(table.GetField("Vnx_TabIndex")),
        flag(table.GetField("Vnx_Flag")),
        modell(table.GetField("Vnx_Modell")),
        engCode(table.GetField("Vnx_EngCode")),
        output(table.GetField("Vnx_Output")),
        capacity(table.GetField("Vnx_Capacity")),
        years(table.GetField("Vnx_Years")),
        type(table.GetField("Vnx_Type")),
        typeId(table.GetField("Vnx_TypeID")),
        category(table.GetField("Vnx_Category")),
        useMode(table.GetField("Vnx_UseMode")),
        company(table.GetField("Vnx_Company")),
        companyId(table.GetField("Vnx_Company_Id")) {}

  RdmTable& table;
  RdmFld& id;
  RdmFld& refId;
  RdmFld& strId;
  RdmFld& dbId;
  RdmFld& tabIndex;
  RdmFld& flag;
  RdmFld& modell;
  RdmFld& engCode;
  RdmFld& output;
  RdmFld& capacity;
  RdmFld& years;
  RdmFld& type;
  RdmFld& typeId;
  RdmFld& category;
  RdmFld& useMode;
  RdmFld& company;
  RdmFld& companyId;
};

// Finds the item's row through the key RefId_DbId. The key need not hold
// Vnx_TabIndex: a maker, a type and a model of one Autodata code then share
// a key value, so a row found counts only when it is of the item's own
// kind, and the rows of the same key value are read on until one is.
bool FindItemRow(VornixFields& vornix, const VornixRec& rec) {
  bool found = vornix.table.FindRecByKey("RefId_DbId");
  while (found && vornix.tabIndex.AsLong() != rec.tabIndex) found = vornix.table.FindRecNext();
  return found;
}

void WriteRecord(VornixFields& vornix, VornixRec& rec) {
  if (rec.written) return;
  vornix.refId.SetLong(rec.refId);
  vornix.dbId.SetLong(rec.dbId);
  vornix.tabIndex.SetLong(rec.tabIndex);
  const bool found = FindItemRow(vornix, rec);

  vornix.refId.SetLong(rec.refId);
  vornix.strId.SetString(rec.strId);
  vornix.dbId.SetLong(rec.dbId);
  vornix.tabIndex.SetLong(rec.tabIndex);
  vornix.flag.SetShort(rec.flag);
  vornix.modell.SetString(rec.modell);
  vornix.engCode.SetString(rec.engCode);
  vornix.output.SetString(rec.output);
  vornix.capacity.SetString(rec.capacity);
  vornix.years.SetString(rec.years);
  vornix.type.SetString(rec.type);
  vornix.typeId.SetLong(rec.typeId);
  vornix.category.SetString(rec.category);
  vornix.useMode.SetString(rec.useMode);
  vornix.company.SetString(rec.company);
  vornix.companyId.SetLong(rec.companyId);

  if (!found) {
    rec.vnxId = vornix.table.GetNextId();
    vornix.id.SetLong(rec.vnxId);
    vornix.table.NewRec();
  } else {
    rec.vnxId = static_cast<int>(vornix.id.AsLong());
    vornix.table.DefineKey("Vnx_Id");
    vornix.table.ModRec(false);
  }
  rec.written = true;
}

// The code fields of one table object, in the order they were named, each
// looked up the first time it is read.
class CodeFields {
 public:
  CodeFields(RdmTable& table, const StrVector& names)
      : table_(table), names_(names), fields_(names.size(), nullptr) {}

  std::size_t Count() const { return fields_.size(); }
  RdmFld& At(std::size_t i) {
    if (fields_[i] == nullptr) fields_[i] = &table_.GetField(names_[i]);
    return *fields_[i];
  }

 private:
  RdmTable& table_;
  const StrVector& names_;
  std::vector<RdmFld*> fields_;
};

// The Vornix fields of one table object, looked up at the first write.
class VornixWriter {
 public:
  explicit VornixWriter(RdmTable& table) : table_(table) {}

  void Write(VornixRec& rec) {
    if (rec.written) return;
    if (!fields_) fields_.reset(new VornixFields(table_));
    WriteRecord(*fields_, rec);
  }

 private:
  RdmTable& table_;
  std::unique_ptr<VornixFields> fields_;
};

// Points the code fields of the current row (of the table object the fields
// belong to) at the Vornix rows of their records; whether any field got a
// value.
bool RewriteCodes(CodeFields& codeFields, VornixWriter& vornix, VornixRecMap& map) {
  bool changed = false;
  for (std::size_t i = 0; i < codeFields.Count(); ++i) {
    RdmFld& code = codeFields.At(i);
    VornixRec* rec = Lookup(map, code.AsLong());
    if (rec == nullptr) continue;
    vornix.Write(*rec);
    code.SetLong(rec->vnxId);
    changed = true;
  }
  return changed;
}

// The record image in a table object's record buffer, owned.
std::unique_ptr<char[]> RecordOf(RdmTable& table) {
  char* image = nullptr;
  if (!table.GetDesc()->CopyRecord(&image, table.GetName())) return nullptr;
  return std::unique_ptr<char[]>(image);
}

// Whether the record buffers of two tables of the same record type hold the
// same record image.
bool SameRecord(RdmTable& a, RdmTable& b) {
  const std::unique_ptr<char[]> left = RecordOf(a);
  const std::unique_ptr<char[]> right = left ? RecordOf(b) : nullptr;
  return right &&
         std::memcmp(left.get(), right.get(), static_cast<std::size_t>(a.GetRecLen())) == 0;
}

// Puts the list's current row into the record buffer of the table object
// that finds it by its key: the key's values go over by value, byte for
// byte, so that a find on them meets the row whatever the fields' types
// (the text of a floating-point field has 15 digits, fewer than its value).
// Both objects are of one record type; the copy fails only for want of
// memory (10016).
void TakeListRow(RdmTable& list, RdmTable& row) {
  const std::unique_ptr<char[]> image = RecordOf(list);
  if (!image || !row.GetDesc()->SetRecord(image.get(), row.GetName())) {
    throw DbDescError(10016, KvoExceptLocation("Utils/Velmora/VornixRewrite", "NULL", __LINE__),
                      StrVector() << list.GetName());
  }
}

// The rows of a table without a unique key: nothing in a row names it to
// the server, so a write acts on the current record, which walking a list
// does not set. A table object on a copy of the description walks the table
// with server moves in its stored order, the order of the list, with no key
// current; a row is written only through the move that reached it, and a
// row that the moves do not reach, or a write that finds no record, ends the
// pass with 10002 (the caller rolls its transaction back).
void RewriteByPosition(DbDesc& desc, RdmTable& list, VornixWriter& vornix,
                       const StrVector& codeFields, VornixRecMap& map,
                       const std::string& format, int total, int& count, int& fixed,
                       bool& printed) {
  DbDesc rowDesc(desc);
  // The copy's own list of the table is never read: it goes at once, so
  // that the table's list is held once while the rows are written.
  rowDesc.ClearList(list.GetName());
  RdmTable row(&rowDesc, list.GetName());
  row.DefineKey("");
  CodeFields rowCodes(row, codeFields);
  while (list.ListNext()) {
    ++count;
    if (!row.Move(count == 1 ? MoveFirst : MoveNext) || !SameRecord(list, row)) {
      throw DbDescError(10002, KvoExceptLocation("Utils/Velmora/VornixRewrite", "NULL", __LINE__),
                        StrVector() << list.GetName());
    }
    if (RewriteCodes(rowCodes, vornix, map)) {
      ++fixed;
      row.ModRec(true);
    }
    PrintProgress(format, total, count, printed);
  }
}

}  // namespace

void WriteVornixRecord(RdmTable& vornixTable, VornixRec& rec) {
  if (rec.written) return;
  VornixFields fields(vornixTable);
  WriteRecord(fields, rec);
}

void RewriteTableFields(DbDesc& desc, const std::string& table, const std::string& fields,
                        VornixRecMap& map) {
  const std::string format = LoadToolText(TXT_PROGRESS);
  RdmTable list(&desc, table);
  RdmTable vornixTable(&g_vornixDesc, "Vornix");
  VornixWriter vornix(vornixTable);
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
    CodeFields listCodes(list, codeFields);
    while (list.ListNext()) {
      ++count;
      if (RewriteCodes(listCodes, vornix, map)) {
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
    rowDesc.ClearList(table);  // never read, see RewriteByPosition
    RdmTable row(&rowDesc, table);
    CodeFields rowCodes(row, codeFields);
    if (row.IsCompoundKey(key)) {
      while (list.ListNext()) {
        ++count;
        TakeListRow(list, row);
        if (row.FindRecByKey(key) && RewriteCodes(rowCodes, vornix, map)) {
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
        TakeListRow(list, row);
        list.DefineKey(keyName);
        if (row.FindRec() && RewriteCodes(rowCodes, vornix, map)) {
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
