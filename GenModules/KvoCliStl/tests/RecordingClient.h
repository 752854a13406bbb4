#ifndef KVOCLISTL_TESTS_RECORDINGCLIENT_H_
#define KVOCLISTL_TESTS_RECORDINGCLIENT_H_

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "FunctionTableOverride.h"

// A stand-in for the client library at the level of its function table:
// while it lives, the record calls of the system reach it instead of
// zidedodo.dll. It writes down every call with its arguments as a text such
// as "DefineKey(7,12,10000,-1)", answers the codes a test scripts for a
// function (0 when none is left), and hands out `reply` as the block that
// record and list calls return. Only one can be live at a time.
class RecordingClient {
 public:
  RecordingClient();
  ~RecordingClient();
  RecordingClient(const RecordingClient&) = delete;
  RecordingClient& operator=(const RecordingClient&) = delete;

  // The next calls of `function` answer these codes, in order.
  void Answer(const std::string& function, std::vector<int> codes);
  // Entry `Id` empty, as in a library that does not export it.
  template <KvoClient::Fn Id>
  void Remove() {
    table_.Set<Id>(nullptr);
  }

  // The calls so far, and the names of the functions called.
  const std::vector<std::string>& Calls() const { return calls_; }
  std::vector<std::string> Functions() const;
  void Forget() { calls_.clear(); }

  // What record and list calls return (records laid end to end), and the
  // value that _NewBlob@16, _CursorCreate@20 and _GetNextId@12 hand out.
  std::string reply;
  int nextId = 500;
  // Blocks handed out and not yet given back through _FreePtr@4.
  int outstanding = 0;

  // Used by the recorded functions.
  static RecordingClient& Current();
  int Record(const std::string& call);
  char* Block(const std::string& bytes);
  void Release(void* block);

 private:
  FunctionTableOverride table_;
  std::vector<std::string> calls_;
  std::map<std::string, std::deque<int>> answers_;
};

#endif  // KVOCLISTL_TESTS_RECORDINGCLIENT_H_
