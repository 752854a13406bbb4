#ifndef KVOCLISTL_DBDESCMAP_H_
#define KVOCLISTL_DBDESCMAP_H_

#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DbDesc.h"
#include "DbStruct.h"
#include "KvMap.h"
#include "KvSet.h"
#include "StrVector.h"

// The open tablespaces of one connection: one description and one
// dictionary per tablespace, both owned here and kept under the upper-case
// tablespace name, in name order (the order that positions count in). Every
// stored description, and every copy taken of it, points to the dictionary
// of its name in this map, so the map must outlive those copies.
//
// Opening starts with SYSDB (database number 19), whose table "tablespace"
// lists the other tablespaces, their numbers and versions. A dictionary the
// client library does not give leaves nothing stored; a version that cannot
// be read is reported on standard output and left unset.
//
// The map also runs named transactions on the connection, resolves
// qualified names ("tablespace.table.field"), locks record types of several
// tablespaces in one request and sets record options on every tablespace.
// Names are upper-cased (ASCII letters only) before use. Failures raise
// DbDescError; a missing client function raises 10038 before any call.
class DbDescMap {
 public:
  DbDescMap();
  // Copies hold dictionaries of their own, to which their descriptions point.
  DbDescMap(const DbDescMap& other);
  DbDescMap& operator=(const DbDescMap& other);
  ~DbDescMap();

  // ---- construction and state
  void SetHandle(int handle) { handle_ = handle; }
  int GetHandle() const { return handle_; }
  void Clear();
  int GetCount() const { return static_cast<int>(descs_.size()); }

  // ---- opening
  // SYSDB and every tablespace its table "tablespace" lists; a tablespace
  // that cannot be opened or described (its catalog information included)
  // is skipped, and what failed is kept for it (GetOpenFailure). False when
  // SYSDB cannot be opened or lists nothing. The flag plays no part.
  bool OpenAll(bool flag);
  // Why the last OpenAll could not open a tablespace it listed: the error
  // the open raised, or DbDescError with the client's code and the name;
  // null for a tablespace that is open or was not listed.
  std::exception_ptr GetOpenFailure(const std::string& name) const;
  // Opens SYSDB first when needed; the number of a tablespace that SYSDB
  // lists is taken from there, otherwise dbNumber is used.
  bool OpenTablespace(const char* name, int dbNumber, unsigned char openMode, bool quiet);
  // A tablespace whose dictionary the library already gives is only loaded;
  // otherwise it is opened (already open is fine) and loaded. A refused open
  // answers false when quiet, else raises the client's code with the name.
  // A number that is open here under another name is refused the same way,
  // with 10017, and nothing is stored under the name.
  bool OpenTablespaceById(const char* name, int dbNumber, unsigned char openMode, bool quiet);
  // Binds every stored description to this map's handle: a tablespace that
  // a description of another handle holds is opened on this one (already
  // open is fine) and keeps its dictionary, version and options; one that
  // the client refuses here is dropped, so that nothing is written through
  // another connection. For the copy of a connection, after its login.
  void ReopenOnHandle(unsigned char openMode);
  // False when the library gives no dictionary for the number.
  bool LoadDescription(int dbNumber, const char* name);
  // Fills the description of `name` from a dictionary image, with the SQL
  // information and version from SYSDB, and stores it (replacing one of the
  // same name); true. A damaged image raises 10070 and stores nothing.
  bool AddDescription(const char* image, int length, const char* name, int dbNumber);
  // Stores a copy of `desc` under its database name; true.
  bool Add(const DbDesc& desc);
  bool Remove(const std::string& name);

  // ---- lookup (2000 with the name when the tablespace is not open)
  DbDesc& GetDesc(const std::string& name);
  const DbDesc& GetDesc(const std::string& name) const;
  DbDesc GetDescCopy(const std::string& name) const;
  // By position in name order; 2000 without arguments when out of range.
  DbDesc& GetDescAt(DbDesc& out, int index) const;
  DbDesc* GetDescPtrAt(int index);
  bool HasTablespace(const std::string& name) const;

  // ---- options on every open tablespace
  void AddOptionAll(int option);
  void RemoveOptionAll(int option);
  void AddOptionsAll(const KvSet& options);
  void RemoveOptionsAll(const KvSet& options);
  void SetOptionsAll(const KvSet& options);

  // ---- transactions and server state
  // False (not strict) when a transaction is already open.
  bool BeginTransaction(const std::string& name, bool strict);
  // Commits (true) or rolls back the open transaction; 0.
  int EndTransaction(bool commit);
  void GetServerParam(const char* name, std::string& value);
  int SetServerParam(const char* name, int value);
  // Locks the record types named by (qualified table name, mode text) pairs
  // in one request, the mode being the text's first character; 0.
  int LockRecords(const std::vector<std::pair<std::string, std::string>>& pairs);

  // ---- qualified names
  // The parts between full stops, upper-cased; empty parts are skipped.
  static void SplitName(const std::string& qualified, StrVector& parts);
  // The record id of a table in the open tablespaces, walked in order until
  // two hold it; count is increased for each (the caller passes 0) and
  // dbNumber is the number of the last one. -1 when none holds it.
  int FindTableInAll(const std::string& table, int& count, int& dbNumber) const;
  // "table" or "tablespace.table": 2002 for an unknown table, 2042 for a
  // table that two tablespaces hold, 2000 for a tablespace not open, 2019
  // for any other form.
  void ResolveTable(const std::string& qualified, int& dbNumber, int& recordId) const;
  // "table", "tablespace.table", "table.field" or "tablespace.table.field";
  // what is not found stays -1; raises nothing.
  void FindQualified(const std::string& qualified, int& dbNumber, int& recordId,
                     int& fieldId) const;
  // The parts of a qualified name; only the parts that the form names are set.
  void SplitQualified(const std::string& qualified, std::string& tablespace, std::string& table,
                      std::string& field) const;

 private:
  // The stored description of an upper-case name, or null.
  const DbDesc* Find(const std::string& upperName) const;
  // Points every stored description to the dictionary of its name.
  void Relink();
  // The client's answer for the dictionary of dbNumber; 0 when it was
  // stored under `name`.
  int FetchDescription(int dbNumber, const char* name);
  // Loads the description of a tablespace, opening it first when the
  // library gives none yet (already open is fine): 0, or the client's code
  // of the refused open (`openRefused` set) or of the description after it.
  int OpenAndDescribe(const char* name, int dbNumber, unsigned char openMode, bool& openRefused);
  // The version of a freshly filled description from the "tablespace" table
  // of `catalog`, whose row is matched without regard to letter case as the
  // open matches it; failures are reported on standard output.
  static void ReadVersion(DbDesc& desc, DbDesc& catalog, const char* name);

  KvMap<std::string, DbDesc> descs_;
  KvMap<std::string, DbStruct> dicts_;
  std::map<std::string, std::exception_ptr> openFailures_;
  int handle_;
};

#endif  // KVOCLISTL_DBDESCMAP_H_
