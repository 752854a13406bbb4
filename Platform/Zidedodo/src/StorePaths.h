#pragma once

#include <string>
#include <vector>

// Where the store lies: a server is a directory under the root, a service a
// folder in it, each tablespace one SQLite file "<NAME>.sqlite" there, beside
// the service's own state ("service.state") and the connections' main file
// ("connection.main"). The root is the environment setting ZIDEDODO_ROOT, or
// else the folder "servers" beside the module. Only checked names are joined.
namespace zd {

std::wstring RootDirectory();
std::wstring ServerDirectory(const std::string& server);
std::wstring ServiceDirectory(const std::wstring& serverDir, const std::string& service);
std::wstring TablespaceFile(const std::wstring& serviceDir, const std::string& tablespace);
std::wstring StateFile(const std::wstring& serviceDir);
std::wstring MainFile(const std::wstring& serviceDir);

bool DirectoryExists(const std::wstring& path);
bool FileExists(const std::wstring& path);
// The names of the sub-directories, sorted.
std::vector<std::string> SubDirectories(const std::wstring& path);
// The tablespace names of a service (files "<NAME>.sqlite"), sorted.
std::vector<std::string> TablespaceNames(const std::wstring& serviceDir);

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
std::wstring Widen(const std::string& ascii);

}  // namespace zd
