/*
 * Opens, closes, reads and writes one Windows file through a handle and a stored name, the state
 * that every method shares. Both Open forms end in OpenHandle; the string form first turns its
 * letters into access, sharing and creation values. ReadLocked, ReadAt, WriteAt and the appends
 * all go through Transfer, which locks, seeks, moves the bytes and unlocks; the appends reach it
 * through AppendAtEnd, which holds a second lock meanwhile. Inner steps hand back Windows error
 * codes, and the public methods turn them into a return value or an exception.
 */
#include "File.h"

#include <cstring>
#include <exception>

#include "FileDirs.h"
#include "FileErrors.h"
#include "FilePaths.h"
#include "StrVector.h"

namespace {

const DWORD kOpenFlags = FILE_ATTRIBUTE_ARCHIVE | FILE_FLAG_RANDOM_ACCESS;

// The end lock: one byte at 2^33, behind every range a 32-bit offset and a
// 32-bit length can reach, so that it never meets a lock on data.
const DWORD kEndLockLow = 0;
// High part 2 and low part 0 name byte 2 * 2^32 = 2^33. The largest offset plus the largest length
// is 2 * (2^32 - 1) = 2^33 - 2, which stays below it.
const DWORD kEndLockHigh = 2;

// The creation rule of a mode string and the letter that set it.
struct ModeString {
  DWORD access = 0;
  DWORD share = 0;
  // 0 means that no letter set a rule; the Windows creation values start at 1.
  DWORD creation = 0;
  char ruleBy = 0;
};

// Builds the values letter by letter. "r+s" gives OPEN_EXISTING, read and write access, and shared
// read. A null mode or one without r, R, w or W leaves creation at 0, which Open refuses. Unknown
// characters are ignored, and so is the '+' itself once its letter has looked ahead to it.
ModeString ParseMode(const char* mode) {
  ModeString m;
  if (mode == nullptr) return m;
  for (const char* p = mode; *p != '\0'; ++p) {
    const bool plus = p[1] == '+';
    switch (*p) {
      case 'r':
        // A skipped letter adds no access either: "wr" stays write-only.
        if (m.ruleBy == 'w' || m.ruleBy == 'W' || m.ruleBy == 'R') break;
        m.creation = OPEN_EXISTING;
        m.ruleBy = 'r';
        m.access |= GENERIC_READ;
        if (plus) m.access |= GENERIC_WRITE;
        break;
      case 'R':
        // After 'w' this letter still counts: "wR" ends as OPEN_ALWAYS with both accesses.
        if (m.ruleBy == 'W') break;
        m.creation = OPEN_ALWAYS;
        m.ruleBy = 'R';
        m.access |= GENERIC_READ;
        if (plus) m.access |= GENERIC_WRITE;
        break;
      case 'w':
        if (m.ruleBy == 'W') break;
        m.creation = CREATE_NEW;
        m.ruleBy = 'w';
        // Takes back the read access of earlier letters, so "rw" is CREATE_NEW and write-only;
        // only a '+' on this letter gives reading back.
        m.access = (m.access | GENERIC_WRITE) & ~static_cast<DWORD>(GENERIC_READ);
        if (plus) m.access |= GENERIC_READ;
        break;
      case 'W':
        m.creation = CREATE_ALWAYS;
        m.ruleBy = 'W';
        m.access = (m.access | GENERIC_WRITE) & ~static_cast<DWORD>(GENERIC_READ);
        if (plus) m.access |= GENERIC_READ;
        break;
      case 's':
        m.share |= FILE_SHARE_READ;
        if (plus) m.share |= FILE_SHARE_WRITE;
        break;
      default:
        break;
    }
  }
  return m;
}

}  // namespace

File::File() : handle_(INVALID_HANDLE_VALUE) { ClearName(); }

// Once the delegated File() has finished, the object counts as constructed, so the destructor runs
// even when Open throws. It then needs the handle value that File() has set.
File::File(const char* name, char mode, bool throwOnError) : File() {
  Open(name, mode, throwOnError);
}

File::File(const char* name, const char* mode, bool createDirs, bool throwOnError)
    : File() {
  Open(name, mode, createDirs, throwOnError);
}

File::~File() noexcept(false) {
  if (!IsValid()) return;
  // An exception leaving the destructor during unwinding would end the program, so a failed close
  // is dropped here.
  if (std::uncaught_exceptions() > 0) {
    CloseQuietly();
    return;
  }
  Close(true);
}

bool File::StoreName(const char* name) {
  const char* text = name == nullptr ? "" : name;
  // The longest name that fits has 259 characters, as the terminating zero takes the last of the
  // 260 bytes. A null name is stored as an empty one.
  if (std::strlen(text) >= sizeof(name_)) {
    ClearName();
    return false;
  }
  std::strcpy(name_, text);
  return true;
}

void File::ClearName() { std::memset(name_, 0, sizeof(name_)); }

// Unlike Close, this leaves the stored name alone, which Recreate relies on.
void File::CloseQuietly() {
  if (IsValid()) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

void File::Throw(unsigned long error, int line) const {
  StrVector args;
  if (name_[0] != '\0') args << name_;
  KvoFileErrors::ThrowSys(error, line, args);
}

bool File::OpenHandle(const char* name, DWORD access, DWORD share, DWORD creation,
                      unsigned long& error) {
  // Overwrites the handle without closing it, so callers close the old one first.
  handle_ = CreateFileA(name, access, share, nullptr, creation, kOpenFlags, nullptr);
  error = IsValid() ? 0 : GetLastError();
  return IsValid();
}

bool File::Open(const char* name, char mode, bool throwOnError) {
  CloseQuietly();
  unsigned long error = 0;
  if (!StoreName(name)) {
    error = ERROR_FILENAME_EXCED_RANGE;
  } else if (mode == 'w') {
    // Creating comes first. If the file exists, that fails and the second call opens it, resetting
    // the error to 0. If both fail, the error of the second is reported.
    if (!OpenHandle(name_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    CREATE_NEW, error)) {
      OpenHandle(name_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                 OPEN_EXISTING, error);
    }
  } else {
    OpenHandle(name_, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, error);
  }
  if (error != 0 && throwOnError) Throw(error, __LINE__);
  return IsValid();
}

bool File::Open(const char* name, const char* mode, bool createDirs, bool throwOnError) {
  CloseQuietly();
  // Cleared before anything can throw: a closed file holds no name.
  ClearName();
  const ModeString m = ParseMode(mode);
  const char* text = name == nullptr ? "" : name;
  unsigned long error = 0;
  if (std::strlen(text) >= sizeof(name_)) {
    error = ERROR_FILENAME_EXCED_RANGE;
  } else if (m.creation == 0) {
    error = ERROR_INVALID_PARAMETER;
  } else {
    // Only a mode that can write creates directories; "r" on a missing path leaves none behind.
    if (createDirs && (m.access & GENERIC_WRITE) != 0) {
      MakeDirectoryTree(DirectoryOf(text, false, false), throwOnError);
    }
    OpenHandle(text, m.access, m.share, m.creation, error);
  }
  if (error != 0) {
    ClearName();
    if (throwOnError) {
      // The stored name is already cleared, so Throw would have no name to report; the arguments
      // are built from the caller's text.
      StrVector args;
      if (*text != '\0') args << text;
      KvoFileErrors::ThrowSys(error, __LINE__, args);
    }
    return false;
  }
  StoreName(text);
  return true;
}

bool File::Close(bool throwOnError) {
  if (!IsValid()) return true;
  if (!CloseHandle(handle_)) {
    const unsigned long error = GetLastError();
    if (throwOnError) Throw(error, __LINE__);
    return false;
  }
  handle_ = INVALID_HANDLE_VALUE;
  ClearName();
  return true;
}

unsigned long File::GetSize(bool throwOnError) const {
  if (!IsValid()) return 0;
  DWORD high = 0;
  // A size of exactly 2^32 - 1 has the same low part as the failure value. Only the last error
  // tells them apart, so it must be cleared before the call.
  SetLastError(NO_ERROR);
  const DWORD low = GetFileSize(handle_, &high);
  if (low == INVALID_FILE_SIZE) {
    const unsigned long error = GetLastError();
    if (error != NO_ERROR) {
      if (throwOnError) Throw(error, __LINE__);
      return INVALID_FILE_SIZE;
    }
  }
  return low;
}

long File::Rewind(bool throwOnError) {
  if (!IsValid()) return -1;
  unsigned long error = 0;
  const unsigned long size = GetSize(false);
  if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    error = GetLastError();
  } else if (!LockFile(handle_, 0, 0, size, 0)) {
    error = GetLastError();
  } else {
    // Position 0 can never look like the failure value, so no check of the last error is needed
    // here.
    if (SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
      error = GetLastError();
    }
    // The unlock runs after a failed seek too, and its own error counts only when there is no
    // earlier one.
    if (!UnlockFile(handle_, 0, 0, size, 0) && error == 0) error = GetLastError();
  }
  if (error != 0) {
    if (throwOnError) Throw(error, __LINE__);
    return -1;
  }
  return 0;
}

// Needs a stored name, so it must not follow a successful Close, which clears it.
bool File::Recreate() {
  CloseQuietly();
  handle_ = CreateFileA(name_, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, CREATE_ALWAYS, kOpenFlags, nullptr);
  return IsValid();
}

unsigned long File::AppendAtEnd(const void* data, unsigned long length, unsigned long& offset,
                                unsigned long* written) {
  if (written != nullptr) *written = 0;
  if (!IsValid()) return ERROR_INVALID_HANDLE;
  if (!LockFile(handle_, kEndLockLow, kEndLockHigh, 1, 0)) return GetLastError();
  unsigned long error = 0;
  // The size must be read under the end lock. With a size of 100, two appenders reading it
  // unlocked would both write at 100; in turn, a 20-byte append takes 100 to 119 and the next
  // starts at 120.
  offset = GetSize(false);
  if (offset == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    error = GetLastError();
  } else if (length != 0) {
    // Nothing to write (and no empty range to lock) for an empty append.
    error = Transfer(const_cast<void*>(data), offset, length, true, written);
  }
  if (!UnlockFile(handle_, kEndLockLow, kEndLockHigh, 1, 0) && error == 0) error = GetLastError();
  return error;
}

long File::AppendLocked(const void* data, unsigned long length) {
  unsigned long offset = 0;
  unsigned long written = 0;
  // A short write counts as failure here, while Append answers 0 and leaves the comparison of
  // written and length to its caller.
  if (AppendAtEnd(data, length, offset, &written) != 0 || written != length) return -1;
  return static_cast<long>(offset);
}

// An answer of 0 can also mean that the offset is at or behind the end of the file.
unsigned long File::ReadLocked(void* buffer, unsigned long length, unsigned long offset) {
  unsigned long read = 0;
  if (Transfer(buffer, offset, length, false, &read) != 0) return 0;
  return read;
}

// The steps share one handle and its file position, so the seek must directly precede the read or
// write. A null `moved` is allowed. A read that meets the end of the file succeeds with a smaller
// count.
unsigned long File::Transfer(void* buffer, unsigned long offset, unsigned long length,
                             bool write, unsigned long* moved) {
  if (moved != nullptr) *moved = 0;
  if (!IsValid()) return ERROR_INVALID_HANDLE;
  if (!LockFile(handle_, offset, 0, length, 0)) return GetLastError();
  unsigned long error = 0;
  // The offset is unsigned: positions from 2 GB up to 4 GB - 1 are valid.
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN)) {
    error = GetLastError();
  } else {
    DWORD count = 0;
    const BOOL ok = write ? WriteFile(handle_, buffer, length, &count, nullptr)
                          : ReadFile(handle_, buffer, length, &count, nullptr);
    if (!ok) {
      error = GetLastError();
    } else if (moved != nullptr) {
      *moved = count;
    }
  }
  if (!UnlockFile(handle_, offset, 0, length, 0) && error == 0) error = GetLastError();
  return error;
}

unsigned long File::Append(const void* data, unsigned long length, unsigned long* written,
                           bool throwOnError) {
  unsigned long offset = 0;
  const unsigned long error = AppendAtEnd(data, length, offset, written);
  if (error != 0 && throwOnError) Throw(error, __LINE__);
  return error;
}

unsigned long File::ReplaceContent(const void* data, unsigned long length,
                                   unsigned long* written, bool throwOnError) {
  if (written != nullptr) *written = 0;
  unsigned long error = 0;
  if (!IsValid()) {
    error = ERROR_INVALID_HANDLE;
  } else if (!LockFile(handle_, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF)) {
    error = GetLastError();
  } else {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    DWORD count = 0;
    // Order matters: SetEndOfFile cuts at the current position, so the seek to 0 comes first, and
    // a failed step stops the ones behind it. The write does not go through Transfer, whose own
    // lock would collide with the one held here.
    if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_) ||
        !WriteFile(handle_, data, length, &count, nullptr)) {
      error = GetLastError();
    } else if (written != nullptr) {
      *written = count;
    }
    if (!UnlockFile(handle_, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF) && error == 0) error = GetLastError();
  }
  if (error != 0 && throwOnError) Throw(error, __LINE__);
  return error;
}

unsigned long File::WriteAt(const void* data, unsigned long offset, unsigned long length,
                            unsigned long* written, bool throwOnError) {
  const unsigned long error =
      Transfer(const_cast<void*>(data), offset, length, true, written);
  if (error != 0 && throwOnError) Throw(error, __LINE__);
  return error;
}

unsigned long File::ReadAt(void* buffer, unsigned long length, unsigned long offset,
                           unsigned long* read, bool throwOnError) {
  const unsigned long error = Transfer(buffer, offset, length, false, read);
  if (error != 0 && throwOnError) Throw(error, __LINE__);
  return error;
}
