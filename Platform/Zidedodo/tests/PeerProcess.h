#pragma once

// The test peer (ZidedodoPeer.exe) as a second process, with pipes on its
// standard streams: commands go in as lines, answers come back as lines.
#include <windows.h>

#include <string>

namespace zdtest {

class PeerProcess {
 public:
  PeerProcess();
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // True once the peer has logged in and said "ready".
  bool Ready();
  // Sends one command line and answers the peer's next line ("" when it ended).
  std::string Ask(const std::string& command);
  // Sends one command line without waiting for an answer.
  void Send(const std::string& command);
  // The peer's next line; "" when it ended.
  std::string ReadLine();
  // Ends its input: it frees its handle and ends; waits for that.
  void Finish();
  // Ends it at once, as kill -9 does, and waits until it is gone.
  void Kill();

 private:
  HANDLE in_ = nullptr, out_ = nullptr;
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
};

}  // namespace zdtest
