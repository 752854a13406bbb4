/*
 * Replaces entries of the client's function table with functions that log their call and answer
 * from a script. Each one writes its arguments into an Args text, Line puts the function name in
 * front, and Record stores the line and returns the next scripted code. On code 0 the outputs are
 * filled from reply or nextId; on other codes they stay untouched. The functions carry no context,
 * so they find the live object through one shared pointer that the constructor sets and the
 * destructor clears. Memory leaves through Block and comes back through FreePtr, with outstanding
 * holding the difference.
 */
#include "RecordingClient.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

// Current dereferences this without a check, so the functions below may run only while a
// RecordingClient lives.
RecordingClient* current = nullptr;

// Writes the arguments of a call as a comma-separated text; pointers to
// texts show the text, other pointers the value they point to.
struct Args {
  // One Args serves one call: the text grows with each argument and is not reset.
  std::ostringstream text;
  bool first = true;
  // Returns the Args and not the stream, so that the next << passes through Sep again: a << 7 <<
  // 12 gives 7,12 and not 712.
  Args& operator<<(int value) { return Sep() << value, *this; }
  // A null pointer is logged as a pair of quotes, the same as an empty text.
  Args& Text(const char* value) { return Sep() << '"' << (value ? value : "") << '"', *this; }
  // Puts the comma before an argument, not after it, so the text needs no trimming at the end.
  std::ostringstream& Sep() {
    if (!first) text << ',';
    first = false;
    return text;
  }
};

// LockRecord with 7, 12, 10000 and 1 becomes LockRecord(7,12,10000,1). Record and Functions cut
// the name out again at the first parenthesis, so the name given here must equal the one a test
// passes to Answer.
std::string Line(const char* name, Args& args) {
  return std::string(name) + "(" + args.text.str() + ")";
}

RecordingClient& C() { return RecordingClient::Current(); }

// A record call: answers the scripted code; on success an image call gets
// the reply as a block of its own.
int __stdcall FirstRec(int h, int db, int rec, int len, char** image) {
  // The pattern of the five image calls: log first, then set the image only on code 0. A scripted
  // failure leaves the caller's pointer as it was, and a block handed out counts as outstanding
  // until FreePtr gets it.
  Args a;
  a << h << db << rec << len;
  const int rc = C().Record(Line("FirstRec", a));
  if (rc == 0) *image = C().Block(C().reply);
  return rc;
}
int __stdcall PrevRec(int h, int db, int rec, int len, char** image) {
  Args a;
  a << h << db << rec << len;
  const int rc = C().Record(Line("PrevRec", a));
  if (rc == 0) *image = C().Block(C().reply);
  return rc;
}
int __stdcall NextRec(int h, int db, int rec, int len, char** image) {
  Args a;
  a << h << db << rec << len;
  const int rc = C().Record(Line("NextRec", a));
  if (rc == 0) *image = C().Block(C().reply);
  return rc;
}
int __stdcall LastRec(int h, int db, int rec, int len, char** image) {
  Args a;
  a << h << db << rec << len;
  const int rc = C().Record(Line("LastRec", a));
  if (rc == 0) *image = C().Block(C().reply);
  return rc;
}
int __stdcall ReadCurrentRec(int h, int db, int rec, int len, char** image) {
  Args a;
  a << h << db << rec << len;
  const int rc = C().Record(Line("ReadCurrentRec", a));
  if (rc == 0) *image = C().Block(C().reply);
  return rc;
}

// Keyed finds and writes: the caller's block receives the reply when one is set.
int InPlace(const char* name, int h, int db, int rec, int len, char** image) {
  Args a;
  a << h << db << rec << len;
  const int rc = C().Record(Line(name, a));
  // With an empty reply the caller's record stays as it was sent, so a write can succeed without
  // changing it. Otherwise the shorter of len and the reply bounds the copy: with len 16 and a
  // reply of 10 bytes, the first 10 bytes are replaced and the last 6 stay.
  if (rc == 0 && !C().reply.empty())
    std::memcpy(*image, C().reply.data(), std::min<std::size_t>(len, C().reply.size()));
  return rc;
}
int __stdcall FindRec(int h, int db, int rec, int len, char** image) {
  return InPlace("FindRec", h, db, rec, len, image);
}
int __stdcall FindRecNext(int h, int db, int rec, int len, char** image) {
  return InPlace("FindRecNext", h, db, rec, len, image);
}
int __stdcall FindRecPrev(int h, int db, int rec, int len, char** image) {
  return InPlace("FindRecPrev", h, db, rec, len, image);
}
int __stdcall NewRec(int h, int db, int rec, int len, char** image) {
  return InPlace("NewRec", h, db, rec, len, image);
}
int __stdcall ModRec(int h, int db, int rec, int len, char** image) {
  return InPlace("ModRec", h, db, rec, len, image);
}
int __stdcall DelRec(int h, int db, int rec, int len, char** image) {
  return InPlace("DelRec", h, db, rec, len, image);
}

int __stdcall DefineKey(int h, int db, int rec, int key) {
  Args a;
  a << h << db << rec << key;
  return C().Record(Line("DefineKey", a));
}

// Shared by the list functions, whose own parameter orders differ; the log has one order for them
// all: handle, length, database, record, key. The length is logged before it is overwritten, so
// the text shows what the caller passed in, and the caller must have set it.
int ListCall(const char* name, int h, int* length, char** result, int db, int rec, int key) {
  Args a;
  a << h << *length << db << rec << key;
  const int rc = C().Record(Line(name, a));
  if (rc == 0) {
    *result = C().Block(C().reply);
    *length = static_cast<int>(C().reply.size());
  }
  return rc;
}
// The unnamed third parameter does not reach the log, so a test sees which key was used but not
// the data sent with it.
int __stdcall FindList(int h, int* length, char**, char** result, int db, int rec, int key) {
  return ListCall("FindList", h, length, result, db, rec, key);
}
int __stdcall FindListOr(int h, int* length, char**, char** result, int db, int rec, int key) {
  return ListCall("FindListOr", h, length, result, db, rec, key);
}
int __stdcall FindGreater(int h, int* length, char**, char** result, int db, int rec, int key) {
  return ListCall("FindGreater", h, length, result, db, rec, key);
}
int __stdcall FindLess(int h, int* length, char**, char** result, int db, int rec, int key) {
  return ListCall("FindLess", h, length, result, db, rec, key);
}
// Has no key parameter; -1 fills the key's place so that the logged line has the same shape as the
// other list calls.
int __stdcall GetAllRec(int h, int db, int rec, int* length, char** result) {
  return ListCall("GetAllRec", h, length, result, db, rec, -1);
}
// The two unnamed char pointers are left out of the log, and the trailing length moves to second
// place there.
int __stdcall FindBetween(int h, int db, int rec, char*, char*, char** result, int key,
                          int* length) {
  return ListCall("FindBetween", h, length, result, db, rec, key);
}

int __stdcall TruncateFile(int h, int db, int rec) {
  Args a;
  a << h << db << rec;
  return C().Record(Line("TruncateFile", a));
}
int __stdcall LockRecord(int h, int db, int rec, int mode) {
  Args a;
  a << h << db << rec << mode;
  return C().Record(Line("LockRecord", a));
}
int __stdcall UnlockRecord(int h, int db, int rec, int mode) {
  Args a;
  a << h << db << rec << mode;
  return C().Record(Line("UnlockRecord", a));
}
int __stdcall WhoMadeLock(int h, int db, int rec, int mode, char* name32) {
  Args a;
  a << h << db << rec << mode;
  const int rc = C().Record(Line("WhoMadeLock", a));
  // strncpy writes exactly 32 bytes, filling up with zeros after a shorter reply, so name32 needs
  // room for all 32.
  if (rc == 0) std::strncpy(name32, C().reply.c_str(), 32);
  return rc;
}
int __stdcall BeginTransaction(int h, const char* name, int x, int y) {
  Args a;
  a << h;
  // Text returns the Args, so the numbers after it are separated as usual: a handle 7, name T, 0
  // and 1 are logged as 7,"T",0,1.
  a.Text(name) << x << y;
  return C().Record(Line("BeginTransaction", a));
}
int __stdcall EndTransaction(int h, int commit) {
  Args a;
  a << h << commit;
  return C().Record(Line("EndTransaction", a));
}
int __stdcall GetNextId(int h, const char* counter, int* value) {
  Args a;
  a << h;
  a.Text(counter);
  const int rc = C().Record(Line("GetNextId", a));
  // Hands out the value and then counts up: 500 first, 501 next. Blobs, data, bookmarks and
  // cursors draw from the same counter, so a test that mixes them gets consecutive numbers across
  // the functions.
  if (rc == 0) *value = C().nextId++;
  return rc;
}
int __stdcall GetCount(int h, int db, int rec, int* count) {
  Args a;
  a << h << db << rec;
  const int rc = C().Record(Line("GetCount", a));
  // The count is the number of bytes in reply, not of records: a reply of three characters answers
  // 3.
  if (rc == 0) *count = static_cast<int>(C().reply.size());
  return rc;
}
int __stdcall FindBlob(int h, int id, int* length, char** data) {
  Args a;
  a << h << id;
  const int rc = C().Record(Line("FindBlob", a));
  if (rc == 0) {
    *data = C().Block(C().reply);
    *length = static_cast<int>(C().reply.size());
  }
  return rc;
}
int __stdcall NewBlob(int h, int* id, int size, const char* data) {
  Args a;
  // The id is logged as the caller passed it, before a successful call replaces it, so it must be
  // initialised.
  a << h << *id << size;
  // The data need not end in a zero, so size bounds the copy; the logged text then stops at the
  // first zero byte within it.
  a.Text(std::string(data, size).c_str());
  const int rc = C().Record(Line("NewBlob", a));
  if (rc == 0) *id = C().nextId++;
  return rc;
}
int __stdcall DelBlob(int h, int id) {
  Args a;
  a << h << id;
  return C().Record(Line("DelBlob", a));
}
int __stdcall FindData(int h, int* length, char** data, int size, int id, int file, int mode) {
  Args a;
  // The length is a pure output here and stays out of the log, unlike in ListCall.
  a << h << size << id << file << mode;
  const int rc = C().Record(Line("FindData", a));
  if (rc == 0) {
    *data = C().Block(C().reply);
    *length = static_cast<int>(C().reply.size());
  }
  return rc;
}
int __stdcall WriteData(int h, int size, const char* const* data, int* id, int file, int mode) {
  Args a;
  a << h << size;
  // The data comes through one more pointer than in NewBlob. The id is not logged, since it is
  // only written.
  a.Text(std::string(*data, size).c_str()) << file << mode;
  const int rc = C().Record(Line("WriteData", a));
  if (rc == 0) *id = C().nextId++;
  return rc;
}
int __stdcall BookmarkCreate(int h, int db, int rec, void* bookmark) {
  Args a;
  a << h << db << rec;
  const int rc = C().Record(Line("BookmarkCreate", a));
  // The bookmark is opaque to the caller's side of the signature; an int is written at its start,
  // so the memory must be large enough and aligned for one.
  if (rc == 0) *static_cast<int*>(bookmark) = C().nextId++;
  return rc;
}
int __stdcall BookmarkDrop(int h, int id) {
  Args a;
  a << h << id;
  return C().Record(Line("BookmarkDrop", a));
}
int __stdcall BookmarkOperation(int h, int id, int op) {
  Args a;
  a << h << id << op;
  return C().Record(Line("BookmarkOperation", a));
}
int __stdcall CursorCreate(int h, int db, int rec, int key, int* id) {
  Args a;
  a << h << db << rec << key;
  const int rc = C().Record(Line("CursorCreate", a));
  if (rc == 0) *id = C().nextId++;
  return rc;
}
int __stdcall CursorDrop(int h, int id) {
  Args a;
  a << h << id;
  return C().Record(Line("CursorDrop", a));
}
int __stdcall CursorOperation(int h, int id, int op, int len, char* image) {
  Args a;
  a << h << id << op << len;
  const int rc = C().Record(Line("CursorOperation", a));
  // Same rule as InPlace, but the image arrives as a plain pointer and is written directly.
  if (rc == 0 && !C().reply.empty())
    std::memcpy(image, C().reply.data(), std::min<std::size_t>(len, C().reply.size()));
  return rc;
}
int __stdcall GetServerParam(int h, const char* name, char** value) {
  Args a;
  a << h;
  a.Text(name);
  const int rc = C().Record(Line("GetServerParam", a));
  // The value goes out as a counted block, so a caller that keeps it without FreePtr shows up in
  // outstanding.
  if (rc == 0) *value = C().Block(C().reply + '\0');
  return rc;
}
int __stdcall SetServerParam(int h, const char* name, int value) {
  Args a;
  a << h;
  a.Text(name) << value;
  return C().Record(Line("SetServerParam", a));
}
int __stdcall GetRecLocks(int h, int* bytes, char** list) {
  Args a;
  a << h;
  const int rc = C().Record(Line("GetRecLocks", a));
  if (rc == 0) {
    *list = C().Block(C().reply);
    *bytes = static_cast<int>(C().reply.size());
  }
  return rc;
}
// Does not go through Record: releases appear neither in Calls nor in Functions and cannot be
// scripted to fail. A test checks them through outstanding.
int __stdcall FreePtr(void* block) {
  C().Release(block);
  return 0;
}

}  // namespace

RecordingClient::RecordingClient() {
  using KvoClient::Fn;
  // Each id is paired with the function of the same name; a test can empty an entry afterwards
  // with Remove.
  table_.Set<Fn::FreePtr>(&FreePtr)
      .Set<Fn::FirstRec>(&FirstRec)
      .Set<Fn::PrevRec>(&PrevRec)
      .Set<Fn::NextRec>(&NextRec)
      .Set<Fn::LastRec>(&LastRec)
      .Set<Fn::ReadCurrentRec>(&ReadCurrentRec)
      .Set<Fn::FindRec>(&FindRec)
      .Set<Fn::FindRecNext>(&FindRecNext)
      .Set<Fn::FindRecPrev>(&FindRecPrev)
      .Set<Fn::NewRec>(&NewRec)
      .Set<Fn::ModRec>(&ModRec)
      .Set<Fn::DelRec>(&DelRec)
      .Set<Fn::DefineKey>(&DefineKey)
      .Set<Fn::FindList>(&FindList)
      .Set<Fn::FindListOr>(&FindListOr)
      .Set<Fn::FindGreater>(&FindGreater)
      .Set<Fn::FindLess>(&FindLess)
      .Set<Fn::GetAllRec>(&GetAllRec)
      .Set<Fn::FindBetween>(&FindBetween)
      .Set<Fn::TruncateFile>(&TruncateFile)
      .Set<Fn::LockRecord>(&LockRecord)
      .Set<Fn::UnlockRecord>(&UnlockRecord)
      .Set<Fn::WhoMadeLock>(&WhoMadeLock)
      .Set<Fn::BeginTransaction>(&BeginTransaction)
      .Set<Fn::EndTransaction>(&EndTransaction)
      .Set<Fn::GetNextId>(&GetNextId)
      .Set<Fn::GetCount>(&GetCount)
      .Set<Fn::FindBlob>(&FindBlob)
      .Set<Fn::NewBlob>(&NewBlob)
      .Set<Fn::DelBlob>(&DelBlob)
      .Set<Fn::FindData>(&FindData)
      .Set<Fn::WriteData>(&WriteData)
      .Set<Fn::BookmarkCreate>(&BookmarkCreate)
      .Set<Fn::BookmarkDrop>(&BookmarkDrop)
      .Set<Fn::BookmarkOperation>(&BookmarkOperation)
      .Set<Fn::CursorCreate>(&CursorCreate)
      .Set<Fn::CursorDrop>(&CursorDrop)
      .Set<Fn::CursorOperation>(&CursorOperation)
      .Set<Fn::GetServerParam>(&GetServerParam)
      .Set<Fn::SetServerParam>(&SetServerParam)
      .Set<Fn::GetRecLocks>(&GetRecLocks);
  current = this;
}

// Runs before table_ is destroyed, so from here on a recorded function has no object to reach.
RecordingClient::~RecordingClient() { current = nullptr; }

RecordingClient& RecordingClient::Current() { return *current; }

void RecordingClient::Answer(const std::string& function, std::vector<int> codes) {
  // Replaces codes left over from an earlier Answer. With 10002 and 0 for FindRec, the first call
  // fails, the second succeeds, and later ones answer 0 because the queue is empty.
  answers_[function].assign(codes.begin(), codes.end());
}

std::vector<std::string> RecordingClient::Functions() const {
  std::vector<std::string> names;
  // One name per call, in call order, so a function called twice appears twice.
  for (const std::string& call : calls_) names.push_back(call.substr(0, call.find('(')));
  return names;
}

int RecordingClient::Record(const std::string& call) {
  // Stored before the code is looked up, so calls that are scripted to fail are in the log too.
  calls_.push_back(call);
  // A function never scripted gets an empty queue from operator[], which leads to the answer 0.
  std::deque<int>& codes = answers_[call.substr(0, call.find('('))];
  if (codes.empty()) return 0;
  const int code = codes.front();
  codes.pop_front();
  return code;
}

char* RecordingClient::Block(const std::string& bytes) {
  // The extra byte ends the block as a C text and makes even an empty reply a real block. It is
  // not part of the lengths reported to callers.
  char* block = new char[bytes.size() + 1];
  std::memcpy(block, bytes.data(), bytes.size());
  block[bytes.size()] = '\0';
  ++outstanding;
  return block;
}

void RecordingClient::Release(void* block) {
  // Matches the new char[] in Block, so only pointers from there may come back. Each call lowers
  // the count, one with a null pointer included.
  delete[] static_cast<char*>(block);
  --outstanding;
}
