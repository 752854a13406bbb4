#include "VelmoraChild.h"

#include <gtest/gtest.h>

#include "Cp1250.h"

std::string ProgramDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

ChildResult RunVelmora(const std::string& args) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
    ADD_FAILURE() << "CreatePipe: " << GetLastError();
    return {};
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nullptr;
  si.hStdOutput = writeEnd;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi = {};
  const std::string exe = ProgramDir() + "velmora.exe";
  std::string commandLine = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  BOOL started = CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  ChildResult result;
  if (!started) {
    ADD_FAILURE() << "CreateProcessA: " << GetLastError();
    CloseHandle(readEnd);
    return result;
  }
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) {
    result.out.append(buf, got);
  }
  CloseHandle(readEnd);
  WaitForSingleObject(pi.hProcess, INFINITE);
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return result;
}

std::string Written(const std::string& utf8) {
  std::string out;
  for (char c : Cp1250(utf8)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string TitleLine() {
  return u8"Velmora 2010.01.29 By Torvex fejlesztők (ver." VELMORA_FILE_VERSION ")\n";
}
