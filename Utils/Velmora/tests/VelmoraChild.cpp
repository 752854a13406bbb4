/*
 * Runs programs that lie beside the test executable and collects what they print. RunVelmora makes
 * a pipe, starts the tool on its write end, reads to the end of the output and only then fetches
 * the exit code. Written and TitleLine build the texts to compare that output with.
 */
#include "VelmoraChild.h"

#include <gtest/gtest.h>

#include "Cp1250.h"

std::string ProgramDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of('\\') + 1);
}

bool MakeChildPipe(HANDLE& readEnd, HANDLE& writeEnd, bool childWrites) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
    ADD_FAILURE() << "CreatePipe: " << GetLastError();
    return false;
  }
  // Both ends are created inheritable. A child that also held the parent's end of its own input
  // pipe would never see that input end.
  SetHandleInformation(childWrites ? readEnd : writeEnd, HANDLE_FLAG_INHERIT, 0);
  return true;
}

bool StartProgram(const std::string& exe, const std::string& args, HANDLE input, HANDLE output,
                  PROCESS_INFORMATION& pi) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = input;
  si.hStdOutput = output;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const std::string path = ProgramDir() + exe;
  std::string commandLine = "\"" + path + "\"" + (args.empty() ? "" : " " + args);
  if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &si, &pi)) {
    ADD_FAILURE() << "CreateProcessA " << commandLine << ": " << GetLastError();
    return false;
  }
  return true;
}

ChildResult RunVelmora(const std::string& args) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!MakeChildPipe(readEnd, writeEnd, true)) return {};
  PROCESS_INFORMATION pi = {};
  const bool started = StartProgram("velmora.exe", args, nullptr, writeEnd, pi);
  // While this process keeps a write end open, ReadFile below would not report the end of the
  // output.
  CloseHandle(writeEnd);
  ChildResult result;
  if (!started) {
    CloseHandle(readEnd);
    return result;
  }
  char buf[4096];
  DWORD got = 0;
  // Reading comes before waiting: a child that fills the pipe blocks until someone reads, so the
  // opposite order could hang.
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
    // A "\r\n" already in the text becomes "\r\r\n", just as text-mode output writes it.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string TitleLine() {
  return u8"Velmora 2010.01.29 By Torvex fejlesztők (ver." VELMORA_FILE_VERSION ")\n";
}
