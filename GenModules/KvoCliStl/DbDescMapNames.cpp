// Qualified names over the open tablespaces, and record-type locks of
// several tablespaces in one request.

#include <cstdint>
#include <cstring>
#include <vector>

#include "DbDescClient.h"
#include "DbDescError.h"
#include "DbDescMap.h"
#include "KvoUtilsText.h"

namespace {

// The same text as in DbDescMap.cpp, so a line number reported with it may belong to either
// source.
const char kModule[] = "GenModules/KvoCliStl/DbDescMap";

KvoExceptLocation Here(int line) { return KvoExceptLocation(kModule, "NULL", line); }

using KvoClient::Fn;

// One entry of a lock request as the client library reads it: int32
// database number, int32 record id, the lock mode character; 9 bytes.
const int kLockEntrySize = 9;

}  // namespace

// Appends to parts without emptying it, so callers pass a fresh vector. "a..b" gives A and B: the
// search from position 2 stops at once on the second full stop, and that empty part is dropped.
void DbDescMap::SplitName(const std::string& qualified, StrVector& parts) {
  std::string::size_type start = 0;
  while (start <= qualified.size()) {
    std::string::size_type stop = qualified.find('.', start);
    if (stop == std::string::npos) stop = qualified.size();
    if (stop > start) parts.push_back(KvoUtils::ToUpper(qualified.substr(start, stop - start)));
    start = stop + 1;
  }
}

// Stopping at two is enough to tell a unique table from an ambiguous one. If the first and third
// tablespaces hold it, count ends at 2, the third's ids are returned and later ones are not looked
// at. With no match dbNumber is left untouched.
int DbDescMap::FindTableInAll(const std::string& table, int& count, int& dbNumber) const {
  int recordId = -1;
  for (auto it = descs_.begin(); it != descs_.end() && count < 2; ++it) {
    const int id = it->second.GetRecordId(table);
    if (id != -1) {
      dbNumber = it->second.GetDbNumber();
      recordId = id;
      ++count;
    }
  }
  return recordId;
}

void DbDescMap::ResolveTable(const std::string& qualified, int& dbNumber, int& recordId) const {
  StrVector parts;
  SplitName(qualified, parts);
  if (parts.size() == 1) {
    int count = 0;
    // The outputs may already be written when an error is raised below, so they mean nothing after
    // an exception.
    recordId = FindTableInAll(parts[0], count, dbNumber);
    if (count == 0) throw DbDescError(2002, Here(__LINE__), StrVector() << parts[0]);
    if (count == 2) throw DbDescError(2042, Here(__LINE__), StrVector() << parts[0]);
    return;
  }
  if (parts.size() == 2) {
    const std::string joined = parts[0] + "." + parts[1];
    const DbDesc* desc = Find(parts[0]);
    if (desc == nullptr) throw DbDescError(2000, Here(__LINE__), StrVector() << joined);
    recordId = desc->GetRecordId(parts[1]);
    if (recordId == -1) throw DbDescError(2002, Here(__LINE__), StrVector() << joined);
    dbNumber = desc->GetDbNumber();
    return;
  }
  // Reached with no parts, as for an empty name or one of full stops only, and with three or more.
  throw DbDescError(2019, Here(__LINE__), StrVector() << qualified);
}

void DbDescMap::FindQualified(const std::string& qualified, int& dbNumber, int& recordId,
                              int& fieldId) const {
  dbNumber = recordId = fieldId = -1;
  StrVector parts;
  SplitName(qualified, parts);
  int count = 0;
  if (parts.size() == 1) {
    recordId = FindTableInAll(parts[0], count, dbNumber);
  } else if (parts.size() == 2) {
    // An open tablespace wins over a table of the same name, and its number is given even when it
    // lacks the table; the three-part form sets the number only once the table is found.
    if (const DbDesc* desc = Find(parts[0])) {
      recordId = desc->GetRecordId(parts[1]);
      dbNumber = desc->GetDbNumber();
      return;
    }
    recordId = FindTableInAll(parts[0], count, dbNumber);
    for (const auto& entry : descs_) {
      // The search returned just a number, so the description is found again by it to look up the
      // field; -1 means no tablespace held the table.
      if (entry.second.GetDbNumber() == dbNumber && dbNumber != -1) {
        fieldId = entry.second.GetFieldId(parts[0], parts[1]);
        break;
      }
    }
  } else if (parts.size() == 3) {
    if (const DbDesc* desc = Find(parts[0])) {
      recordId = desc->GetRecordId(parts[1]);
      if (recordId != -1) {
        dbNumber = desc->GetDbNumber();
        fieldId = desc->GetFieldId(parts[1], parts[2]);
      }
    }
  }
}

void DbDescMap::SplitQualified(const std::string& qualified, std::string& tablespace,
                               std::string& table, std::string& field) const {
  StrVector parts;
  SplitName(qualified, parts);
  if (parts.size() == 1) {
    table = qualified;
  } else if (parts.size() == 2) {
    // "tablespace.table" only when the first part is an open tablespace:
    // a table of "table.field" has a database number as well.
    if (Find(parts[0]) != nullptr) {
      tablespace = parts[0];
      table = parts[1];
    } else {
      // With no tablespace ORDERS open, "orders.id" becomes table ORDERS and field ID.
      table = parts[0];
      field = parts[1];
    }
  } else if (parts.size() == 3) {
    tablespace = parts[0];
    table = parts[1];
    field = parts[2];
  }
}

int DbDescMap::LockRecords(const std::vector<std::pair<std::string, std::string>>& pairs) {
  KvoClient::LockRecordsFn lock = Need<Fn::LockRecords>(kModule, __LINE__);
  // Sized once for all pairs, so the write pointer stays valid throughout the loop; two pairs take
  // 18 bytes.
  std::vector<char> entries(pairs.size() * kLockEntrySize);
  char* entry = entries.data();
  for (const auto& pair : pairs) {
    int dbNumber = -1, recordId = -1;
    // An unknown or ambiguous name raises here, before the request is sent, so no record type of
    // the list gets locked.
    ResolveTable(pair.first, dbNumber, recordId);
    const std::int32_t number = dbNumber, id = recordId;
    // Copied bytewise because entries are packed without padding: the second starts at offset 9,
    // where an int32 is not aligned.
    std::memcpy(entry, &number, 4);
    std::memcpy(entry + 4, &id, 4);
    // An empty mode text sends a zero character.
    entry[8] = pair.second.empty() ? '\0' : pair.second[0];
    entry += kLockEntrySize;
  }
  // The length passed is in bytes, not entries.
  const int rc = lock(handle_, static_cast<int>(entries.size()), entries.data());
  if (rc != 0) throw DbDescError(rc, Here(__LINE__), StrVector());
  return 0;
}
