// Opening tablespaces: SYSDB first, then what its table "tablespace" lists;
// each dictionary image from the client library becomes one stored
// description with its version.

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "DbDescClient.h"
#include "DbDescError.h"
#include "DbDescMap.h"
#include "KvoPrintf.h"
#include "KvoUtilsText.h"
#include "KvoWinUtils.h"
#include "MoveDir.h"
#include "RdmTable.h"

namespace {

const char kModule[] = "GenModules/KvoCliStl/DbDescMap";
const char kSysdb[] = "SYSDB";
const int kSysdbNumber = 19;
// The client's answer for a database number that another tablespace holds.
const int kNumberTaken = 10017;
// The client's answer for a tablespace that is open on the handle already.
const int kAlreadyOpen = 10020;

// Whether an open's answer leaves the tablespace open on the handle.
bool OpenOnHandle(int rc) { return rc == 0 || rc == kAlreadyOpen; }

using KvoClient::Fn;

// Name and database number of every row of SYSDB's table "tablespace", in
// list order; false when the table lists nothing.
bool ListTablespaces(const DbDesc& sysdbDesc, std::vector<std::pair<std::string, int>>& rows) {
  DbDesc sysdb(sysdbDesc);
  RdmTable table(&sysdb, "tablespace");
  if (!table.FindList("", MoveNone)) return false;
  while (table.ListNext()) {
    rows.emplace_back(table.GetField("name").AsString(), table.GetField("dbid").AsInt());
  }
  return true;
}

// The version parts of the row a table of "tablespace" stands on.
void ReadVersionRow(RdmTable& row, int (&version)[4]) {
  const char* const fields[] = {"vermajor", "verminor", "versub", "verbuild"};
  for (int i = 0; i < 4; ++i) version[i] = row.GetField(fields[i]).AsInt();
}

// The version of tablespace `name` from the "tablespace" table of `catalog`:
// the row of that name, or else the first in list order whose name is the
// same in another letter case, as the open matches it. False without a row.
bool FindVersion(DbDesc& catalog, const char* name, int (&version)[4]) {
  RdmTable table(&catalog, "tablespace");
  table.GetField("name").SetString(name);
  if (table.FindRecByKey("name")) {
    ReadVersionRow(table, version);
    return true;
  }
  // The walk reads a copy, so that the catalog's list stays as it was.
  DbDesc rows(catalog);
  RdmTable list(&rows, "tablespace");
  if (!list.FindList("", MoveNone)) return false;
  const std::string upper = KvoUtils::ToUpper(name);
  while (list.ListNext()) {
    if (KvoUtils::ToUpper(list.GetField("name").AsString()) == upper) {
      ReadVersionRow(list, version);
      return true;
    }
  }
  return false;
}

// The client's refusal of a tablespace, with its name.
DbDescError OpenError(int rc, const char* name, int line) {
  return DbDescError(rc, KvoExceptLocation(kModule, "NULL", line),
                     StrVector() << (name != nullptr ? name : ""));
}

}  // namespace

bool DbDescMap::OpenAll(bool /*flag*/) {
  if (Find(kSysdb) == nullptr && !OpenTablespaceById(kSysdb, kSysdbNumber, 0, true)) {
    return false;
  }
  // Read the whole list first: opening SYSDB again replaces its description.
  std::vector<std::pair<std::string, int>> rows;
  if (!ListTablespaces(GetDesc(kSysdb), rows)) return false;
  openFailures_.clear();
  for (const auto& row : rows) {
    const std::string name = KvoUtils::ToUpper(row.first);
    try {
      bool openRefused = false;
      if (const int rc = OpenAndDescribe(name.c_str(), row.second, 0, openRefused)) {
        openFailures_[name] = std::make_exception_ptr(OpenError(rc, name.c_str(), __LINE__));
      }
    } catch (const DbDescError& e) {
      // A client function that is missing is no failure of this tablespace.
      if (e.GetCode() == 10038) throw;
      openFailures_[name] = std::current_exception();
    } catch (const KvoExceptBase&) {
      // Skipped; the others are opened all the same.
      openFailures_[name] = std::current_exception();
    }
  }
  return true;
}

std::exception_ptr DbDescMap::GetOpenFailure(const std::string& name) const {
  const auto it = openFailures_.find(KvoUtils::ToUpper(name));
  return it == openFailures_.end() ? nullptr : it->second;
}

bool DbDescMap::OpenTablespace(const char* name, int dbNumber, unsigned char openMode,
                               bool quiet) {
  if (Find(kSysdb) == nullptr && !OpenTablespaceById(kSysdb, kSysdbNumber, 0, true)) {
    return false;
  }
  const std::string upper = KvoUtils::ToUpper(name != nullptr ? name : "");
  if (upper != kSysdb) {
    std::vector<std::pair<std::string, int>> rows;
    ListTablespaces(GetDesc(kSysdb), rows);
    for (const auto& row : rows) {
      if (KvoUtils::ToUpper(row.first) == upper) {
        dbNumber = row.second;
        break;
      }
    }
  }
  return OpenTablespaceById(name, dbNumber, openMode, quiet);
}

bool DbDescMap::OpenTablespaceById(const char* name, int dbNumber, unsigned char openMode,
                                   bool quiet) {
  bool openRefused = false;
  const int rc = OpenAndDescribe(name, dbNumber, openMode, openRefused);
  if (rc != 0 && openRefused && !quiet) throw OpenError(rc, name, __LINE__);
  return rc == 0;
}

int DbDescMap::OpenAndDescribe(const char* name, int dbNumber, unsigned char openMode,
                               bool& openRefused) {
  openRefused = false;
  // The library describes a number that is open already whatever name comes
  // with it: a number open under another name is that tablespace's.
  const std::string upper = KvoUtils::ToUpper(name != nullptr ? name : "");
  for (const auto& entry : descs_) {
    if (entry.first != upper && entry.second.GetDbNumber() == dbNumber) {
      openRefused = true;
      return kNumberTaken;
    }
  }
  if (FetchDescription(dbNumber, name) == 0) return 0;
  const int rc =
      Need<Fn::OpenDbExA>(kModule, __LINE__)(handle_, dbNumber, name, openMode);
  if (!OpenOnHandle(rc)) {
    openRefused = true;
    return rc;
  }
  return FetchDescription(dbNumber, name);
}

void DbDescMap::ReopenOnHandle(unsigned char openMode) {
  KvoClient::OpenDbExAFn open = nullptr;
  std::vector<std::string> refused;
  for (auto& entry : descs_) {
    DbDesc& desc = entry.second;
    if (desc.GetHandle() == handle_) continue;
    if (open == nullptr) open = Need<Fn::OpenDbExA>(kModule, __LINE__);
    const int rc = open(handle_, desc.GetDbNumber(), desc.GetDbName(), openMode);
    if (OpenOnHandle(rc)) {
      desc.SetHandle(handle_);
    } else {
      refused.push_back(entry.first);
    }
  }
  for (const std::string& name : refused) Remove(name);
}

bool DbDescMap::LoadDescription(int dbNumber, const char* name) {
  return FetchDescription(dbNumber, name) == 0;
}

int DbDescMap::FetchDescription(int dbNumber, const char* name) {
  KvoClient::GetDbDescriptionFn get = Need<Fn::GetDbDescription>(kModule, __LINE__);
  Need<Fn::FreePtr>(kModule, __LINE__);
  ClientBlock image(kModule);
  int length = 0;
  const int rc = get(handle_, dbNumber, &image.data, &length);
  if (rc != 0) return rc;
  // The image goes back to the library also when it cannot be read.
  AddDescription(image.data, length, name, dbNumber);
  image.Free(__LINE__);
  return 0;
}

bool DbDescMap::AddDescription(const char* image, int length, const char* name, int dbNumber) {
  const std::string text = name != nullptr ? name : "";
  const std::string upper = KvoUtils::ToUpper(text);
  const bool isSysdb = upper == kSysdb;
  DbDesc catalog;
  if (!isSysdb) catalog = GetDesc(kSysdb);

  const bool isNew = dicts_.find(upper) == dicts_.end();
  DbStruct& dict = dicts_[upper];
  DbDesc desc;
  desc.SetHandle(handle_);
  desc.SetDict(&dict);
  try {
    desc.InitFromImage(image, length, text, dbNumber, isSysdb ? nullptr : &catalog);
  } catch (...) {
    if (isNew) dicts_.erase(upper);
    throw;
  }
  ReadVersion(desc, isSysdb ? desc : catalog, text.c_str());
  Add(desc);
  return true;
}

void DbDescMap::ReadVersion(DbDesc& desc, DbDesc& catalog, const char* name) {
  try {
    int version[4];
    if (FindVersion(catalog, name, version)) {
      desc.SetVersion(version[0], version[1], version[2], version[3]);
    }
  } catch (const KvoExceptBase& e) {
    const HMODULE self = nullptr;
    const std::string additional =
        KvoWinUtils::LoadResStringDef(24050, "Additional datas:", self, false, true);
    const std::string errorCode = KvoWinUtils::LoadResStringDef(24051, "ErrCode:", self, false, true);
    const std::string report = KvoPrintf::Format(
        "%s\n%s\n\n%s\n%s\t%d\n%s", e.what(), std::string(49, '-').c_str(), additional.c_str(),
        errorCode.c_str(), e.GetCode(), e.FormatLocation("%s\t%s\n%s\t%s\n%s\t%d").c_str());
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
  }
}
