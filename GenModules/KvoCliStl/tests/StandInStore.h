#ifndef KVOCLISTL_TESTS_STANDINSTORE_H_
#define KVOCLISTL_TESTS_STANDINSTORE_H_

#include <string>
#include <vector>

#include "DbDesc.h"

// A store of the stand-in client library of its own for one test: a
// temporary root with the server "srv" and the service "SVC", set up by the
// provisioning program from SQL scripts: SYSDB with its user table and the
// users ALICE and BOB (and whatever `sysdbExtra` adds to SYSDB), and the
// tablespaces a test adds.
class StandInStore {
 public:
  explicit StandInStore(const std::string& sysdbExtra = "");
  ~StandInStore();
  StandInStore(const StandInStore&) = delete;
  StandInStore& operator=(const StandInStore&) = delete;

  void AddTablespace(const std::string& name, const std::string& sql);
  // A data-file blob of the service, kept by file number, mode and id.
  void AddDataBlob(int file, int mode, int id, const std::string& bytes);
  // A dbuser row for the user (name and password as typed), enabled or not.
  void AddUser(const std::string& name, const std::string& password, int userId, bool enabled);
  // The value that the next draw of the service's counter answers.
  void SetCounter(const std::string& name, int next);
  // The SQLite file of a tablespace of the service.
  std::string TablespaceFile(const std::string& name) const;

 private:
  void Provision(const std::vector<std::string>& args);

  std::string root_;
};

// The SQL-information tables of SYSDB ("tables" and "fields" with their
// indexes), without rows; a test passes them in `sysdbExtra`, with the rows
// it needs after them.
extern const char kSqlInfoTables[];

// One logged-in connection of the loaded client library, ended at the end.
class StandInSession {
 public:
  explicit StandInSession(const std::string& user = "ALICE",
                          const std::string& password = "SECRET");
  ~StandInSession();
  StandInSession(const StandInSession&) = delete;
  StandInSession& operator=(const StandInSession&) = delete;

  // Opens the tablespace under `number` and fills a description from the
  // dictionary image the library gives for it (with the SQL information of
  // `catalog`, the SYSDB description, when one is given).
  DbDesc Open(const std::string& tablespace, int number, DbDesc* catalog = nullptr);
  int handle() const { return handle_; }

 private:
  int handle_ = 10014;
};

// A fault setting of the stand-in for the life of the object; the stand-in
// reads it when a handle is created.
class FaultSetting {
 public:
  explicit FaultSetting(const char* faults);
  ~FaultSetting();
  FaultSetting(const FaultSetting&) = delete;
  FaultSetting& operator=(const FaultSetting&) = delete;
};

#endif  // KVOCLISTL_TESTS_STANDINSTORE_H_
