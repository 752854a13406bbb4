// zidedodo-provision: sets up services of the stand-in client library's store.
//
//   zidedodo-provision [--root DIR] service    SERVER SERVICE
//   zidedodo-provision [--root DIR] tablespace SERVER SERVICE NAME SCRIPT.sql
//   zidedodo-provision [--root DIR] user       SERVER SERVICE NAME PASSWORD USERID [disabled]
//   zidedodo-provision [--root DIR] counter    SERVER SERVICE NAME NEXT
//   zidedodo-provision [--root DIR] datablob   SERVER SERVICE FILE MODE ID DATAFILE
//   zidedodo-provision [--root DIR] datablobs  SERVER SERVICE LISTFILE
//
// A list of data-file blobs holds entries of a line "FILE MODE ID SIZE", SIZE
// bytes and a line end; they are stored in one transaction, all or none.
//
// The root defaults to ZIDEDODO_ROOT, as for the library. Exit code 0 on
// success, 1 for a wrong command line, 2 when the work failed.
#include "Names.h"
#include "Provisioning.h"
#include "StorePaths.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fputs(
      "usage: zidedodo-provision [--root DIR] COMMAND ...\n"
      "  service    SERVER SERVICE\n"
      "  tablespace SERVER SERVICE NAME SCRIPT.sql\n"
      "  user       SERVER SERVICE NAME PASSWORD USERID [disabled]\n"
      "  counter    SERVER SERVICE NAME NEXT\n"
      "  datablob   SERVER SERVICE FILE MODE ID DATAFILE\n"
      "  datablobs  SERVER SERVICE LISTFILE\n",
      stderr);
  return 1;
}

bool Number(const std::string& text, long long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

int Fail(const std::string& what, int code, const std::string& why) {
  std::fprintf(stderr, "zidedodo-provision: %s failed (code %d)%s%s\n", what.c_str(), code, why.empty() ? "" : ": ",
               why.c_str());
  return 2;
}

std::wstring WideArg(const std::string& ansi) {
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &out[0], n);
  out.resize(wcslen(out.c_str()));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--root") {
    SetEnvironmentVariableW(L"ZIDEDODO_ROOT", WideArg(args[1]).c_str());
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 3) return Usage();
  const std::string command = args[0], server = args[1], service = args[2];
  if (!zd::IsServerName(server)) return Fail(command, 0, "'" + server + "' is not a server name");
  if (!zd::IsPlainIdentifier(service)) return Fail(command, 0, "'" + service + "' is not a plain identifier");
  std::wstring serverDir = zd::ServerDirectory(server);
  std::wstring serviceDir = zd::ServiceDirectory(serverDir, service);
  std::string why;

  if (command == "service" && args.size() == 3) {
    CreateDirectoryW(zd::RootDirectory().c_str(), nullptr);
    CreateDirectoryW(serverDir.c_str(), nullptr);
    if (int r = zd::CreateServiceFolder(serverDir, service, serviceDir, why)) return Fail(command, r, why);
    return 0;
  }
  if (!zd::DirectoryExists(serviceDir)) return Fail(command, 0, "the service " + service + " does not exist");

  if (command == "tablespace" && args.size() == 5) {
    std::string script;
    if (!zd::ReadWholeFile(WideArg(args[4]), script)) return Fail(command, 0, "cannot read " + args[4]);
    if (int r = zd::CreateTablespaceFromScript(serviceDir, args[3], script, why)) return Fail(command, r, why);
    return 0;
  }
  if (command == "user" && (args.size() == 6 || (args.size() == 7 && args[6] == "disabled"))) {
    long long id;
    if (!Number(args[5], id) || id < INT32_MIN || id > INT32_MAX) return Usage();
    if (int r = zd::AddUser(serviceDir, args[3], args[4], static_cast<int>(id), args.size() == 6, why))
      return Fail(command, r, why);
    return 0;
  }
  if (command == "counter" && args.size() == 5) {
    long long next;
    if (!Number(args[4], next) || next < 0) return Usage();
    if (int r = zd::SetCounter(serviceDir, args[3], next, why)) return Fail(command, r, why);
    return 0;
  }
  if (command == "datablob" && args.size() == 7) {
    long long file, mode, id;
    if (!Number(args[3], file) || !Number(args[4], mode) || !Number(args[5], id)) return Usage();
    std::string data;
    if (!zd::ReadWholeFile(WideArg(args[6]), data)) return Fail(command, 0, "cannot read " + args[6]);
    if (int r = zd::StoreDataBlob(serviceDir, static_cast<int>(file), static_cast<int>(mode), static_cast<int>(id),
                                  data, why)) return Fail(command, r, why);
    return 0;
  }
  if (command == "datablobs" && args.size() == 4) {
    std::string list;
    if (!zd::ReadWholeFile(WideArg(args[3]), list)) return Fail(command, 0, "cannot read " + args[3]);
    if (int r = zd::StoreDataBlobList(serviceDir, list, why)) return Fail(command, r, why);
    return 0;
  }
  return Usage();
}
