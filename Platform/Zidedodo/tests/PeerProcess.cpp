/*
 * Starts the peer with two pipes as its standard input and output and talks to it in lines. Ready
 * takes the greeting first; after that each line the peer answers needs one ReadLine, or later
 * answers are taken for the wrong command. Finish ends the peer by closing its input, Kill by
 * force.
 */
#include "PeerProcess.h"

#include <gtest/gtest.h>

namespace zdtest {

PeerProcess::PeerProcess() {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE inRead, outWrite;
  CreatePipe(&inRead, &in_, &sa, 0);
  CreatePipe(&out_, &outWrite, &sa, 0);
  // A copy of in_ inside the peer would hold its own input open, so it would never see the end.
  SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead;
  si.hStdOutput = outWrite;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  char command[] = "ZidedodoPeer.exe";
  started_ = CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_) != 0;
  // The peer has its own copies. If outWrite stayed open here, ReadFile would not fail after the
  // peer's end and ReadLine would wait forever.
  CloseHandle(inRead);
  CloseHandle(outWrite);
}

PeerProcess::~PeerProcess() {
  Finish();
  if (started_) {
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
  CloseHandle(out_);
}

bool PeerProcess::Ready() {
  if (!started_) return false;
  std::string said = ReadLine();
  if (said != "ready") {
    DWORD code = 0;
    WaitForSingleObject(pi_.hProcess, 10000);
    GetExitCodeProcess(pi_.hProcess, &code);
    ADD_FAILURE() << "the peer said '" << said << "' and ended with " << code;
    return false;
  }
  return true;
}

void PeerProcess::Send(const std::string& command) {
  if (!in_) return;
  std::string line = command + "\n";
  DWORD written;
  WriteFile(in_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string PeerProcess::Ask(const std::string& command) {
  Send(command);
  return ReadLine();
}

std::string PeerProcess::ReadLine() {
  std::string said;
  char c;
  DWORD got;
  while (ReadFile(out_, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
    if (c != '\r') said += c;
  }
  return said;
}

void PeerProcess::Finish() {
  if (in_) CloseHandle(in_);
  // Null marks the pipe as closed: the destructor calls Finish again.
  in_ = nullptr;
  if (started_) WaitForSingleObject(pi_.hProcess, 10000);
}

void PeerProcess::Kill() {
  if (!started_) return;
  TerminateProcess(pi_.hProcess, 9);
  WaitForSingleObject(pi_.hProcess, 10000);
}

}  // namespace zdtest
