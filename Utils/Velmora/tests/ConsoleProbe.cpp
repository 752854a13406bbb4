// Runs velmora.exe on the console it was started on and reports, for each
// run, the exit code, whether the console's output code page was 1250 while
// the tool ran, and the code page after it ended. It sets 437 first (not the
// Hungarian default 852), so that only a tool that puts back what it found
// leaves 437 behind. Meant to run on a terminal (see ConsoleCodePageTest.sh).
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

const UINT kProbeCodePage = 437;

std::string ProgramDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

struct Observed {
  DWORD exitCode = 0;
  bool saw1250 = false;
};

// Starts the tool on this console and watches the code page until it ends:
// the tool holds 1250 for nearly its whole run.
bool RunOnThisConsole(const std::string& args, Observed& seen) {
  const std::string exe = ProgramDir() + "velmora.exe";
  std::string commandLine = "\"" + exe + "\" " + args;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    return false;
  }
  while (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
    if (GetConsoleOutputCP() == 1250) seen.saw1250 = true;
  }
  GetExitCodeProcess(pi.hProcess, &seen.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

}  // namespace

int main() {
  const UINT found = GetConsoleOutputCP();
  if (found == 0 || !SetConsoleOutputCP(kProbeCodePage)) {
    std::printf("probe: no console\n");
    return 2;
  }
  static const char* const kRuns[] = {
      "-h",                              // help
      "-sefoo",                          // command-line error
      "-sefoo -usrbar -pswbaz -appqux",  // failed run
  };
  int result = 0;
  for (const char* args : kRuns) {
    Observed seen;
    if (!RunOnThisConsole(args, seen)) {
      std::printf("probe: cannot start velmora.exe (%lu)\n", GetLastError());
      result = 1;
      continue;
    }
    std::printf("probe: exit %ld, 1250 during the run: %s, code page after: %u\n",
                static_cast<long>(seen.exitCode), seen.saw1250 ? "yes" : "no",
                GetConsoleOutputCP());
    std::fflush(stdout);
  }
  SetConsoleOutputCP(found);
  return result;
}
