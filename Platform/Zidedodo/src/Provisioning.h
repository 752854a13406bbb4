#pragma once

#include <cstdint>
#include <string>

// Setting up a service: its folder with the state and main files, tablespaces
// from SQL scripts, users in SYSDB dbuser (name and password scrambled with
// the login key), counters and data-file blobs. Shared by the provisioning
// program and the library's administration calls. Each answers 0 or a result
// code, with a reason in `why` where one helps.
namespace zd {

int CreateServiceFolder(const std::wstring& serverDir, const std::string& service, std::wstring& serviceDir,
                  std::string& why);
// Runs the script (UTF-8 SQL) in the tablespace's file, creating the file;
// the whole script is one transaction, and the result must be a schema that
// the dictionary can describe.
int CreateTablespaceFromScript(const std::wstring& serviceDir, const std::string& name, const std::string& script,
                               std::string& why);
int AddUser(const std::wstring& serviceDir, const std::string& name, const std::string& password, int userId,
            bool enabled, std::string& why);
int SetCounter(const std::wstring& serviceDir, const std::string& counter, int64_t next, std::string& why);
int StoreDataBlob(const std::wstring& serviceDir, int file, int mode, int id, const std::string& data,
                  std::string& why);
// Stores every data-file blob of a list in one transaction, all or none. The
// list is a sequence of entries, each a line "FILE MODE ID SIZE" (decimal,
// separated by single blanks), then SIZE bytes of data and a line end.
int StoreDataBlobList(const std::wstring& serviceDir, const std::string& list, std::string& why);

bool ReadWholeFile(const std::wstring& path, std::string& out);

}  // namespace zd
