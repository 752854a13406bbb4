#include "ReadLease.h"

#include <windows.h>

namespace zd {
namespace {

// Plain pointers: they outlive every static destructor that may end a lease.
ReadLease* gHeld = nullptr;
std::mutex* gCallLock = nullptr;
HANDLE gWake = nullptr;

long long NowMs() {
  static const long long frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart * 1000 / frequency;
}

}  // namespace

ReadLease::~ReadLease() { End(); }

void ReadLease::Bind(sqlite3* db) {
  End();
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  db_ = db;
}

void ReadLease::Hold() {
  if (!gCallLock || !db_) return;
  if (held_) {
    if (NowMs() - since_ < kHoldMs) return;
    End();
  }
  if (sqlite3_get_autocommit(db_) == 0) return;  // a transaction of the owner's is open
  if (RunCached(db_, begin_, "BEGIN")) return;
  held_ = true;
  since_ = NowMs();
  bool first = gHeld == nullptr;
  next_ = gHeld;
  if (gHeld) gHeld->prev_ = this;
  gHeld = this;
  if (first) SetEvent(gWake);
}

void ReadLease::Unlink() {
  if (prev_) prev_->next_ = next_;
  else gHeld = next_;
  if (next_) next_->prev_ = prev_;
  prev_ = next_ = nullptr;
}

void ReadLease::End() {
  if (!held_) return;
  Unlink();
  held_ = false;
  if (sqlite3_get_autocommit(db_) != 0) return;
  if (RunCached(db_, commit_, "COMMIT") && sqlite3_get_autocommit(db_) == 0) RunCached(db_, rollback_, "ROLLBACK");
}

void ReadLease::EndAll() {
  while (gHeld) gHeld->End();
}

unsigned long ReadLease::EndExpired() {
  const long long now = NowMs();
  unsigned long wait = INFINITE;
  for (ReadLease* l = gHeld; l;) {
    ReadLease* next = l->next_;
    long long left = l->since_ + kHoldMs - now;
    if (left <= 0) l->End();
    else if (static_cast<unsigned long>(left) < wait) wait = static_cast<unsigned long>(left);
    l = next;
  }
  return wait;
}

unsigned long __stdcall ReadLease::TimerMain(void* started) {
  SetEvent(static_cast<HANDLE>(started));
  for (;;) {
    unsigned long wait;
    {
      std::lock_guard<std::mutex> guard(*gCallLock);
      wait = EndExpired();
    }
    WaitForSingleObject(gWake, wait);
  }
}

void ReadLease::Enable(std::mutex& callLock) {
  if (gCallLock) return;
  // The timer runs code of this module until the process ends: keep it loaded.
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                          reinterpret_cast<LPCWSTR>(&ReadLease::TimerMain), &self)) return;
  HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!wake) return;
  gWake = wake;
  gCallLock = &callLock;
  // Wait until the timer runs: Wine 8.0 can crash a process that exits while
  // one of its threads is still being set up, so no caller returns before.
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = started ? CreateThread(nullptr, 64 * 1024, &ReadLease::TimerMain, started, 0, nullptr) : nullptr;
  if (!thread) {
    if (started) CloseHandle(started);
    gCallLock = nullptr;
    gWake = nullptr;
    CloseHandle(wake);
    return;
  }
  HANDLE both[2] = {started, thread};
  WaitForMultipleObjects(2, both, FALSE, INFINITE);
  CloseHandle(started);
  CloseHandle(thread);
}

}  // namespace zd
