#ifndef KVOUTILS_FILE_H_
#define KVOUTILS_FILE_H_

#include <windows.h>

#include <string>

// One open Windows file. The locked operations lock exactly the bytes they
// touch with an exclusive byte-range lock (refused at once when another
// handle holds an overlapping one), do the input or output and unlock the
// same bytes, so that several processes can share the file. Offsets and
// lengths are 32-bit. Failures answer the Windows error code or a failure
// value, or, where the caller asks, throw KvoExceptSys with that code and
// the file's name.
//
// Mode character: 'w' opens for reading and writing, sharing both, creating
// the file when missing and keeping an existing one's contents; any other
// character opens an existing file read-only, sharing read.
// Mode string, read from left to right, '+' right after a letter extending
// it: 'r' open existing + read (skipped once 'R', 'w' or 'W' set the rule),
// 'R' open or create + read, 'w' create new + write only, 'W' create always
// + write only (always wins; 'R' and 'w' are skipped after it), '+' adds
// the other access; 's' shares read, 's+' read and write. Without a
// creation rule the open fails.
//
// Appends (AppendLocked, Append) first take the end lock, a one-byte lock
// far beyond any 32-bit offset and length, and hold it while they read the
// size and write there: appenders of all processes take turns at the end,
// so an append that answers success is at the offset it answers and no
// other append overwrites it. An end lock held by another appender refuses
// the append at once, like any other lock.
//
// Names of 260 characters or more are refused (ERROR_FILENAME_EXCED_RANGE).
class File {
 public:
  File();
  File(const char* name, char mode, bool throwOnError);
  File(const char* name, const char* mode, bool createDirs, bool throwOnError);
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Closes an open handle; a failing close throws unless an exception is
  // already propagating.
  ~File() noexcept(false);

  // Both close a handle that is still open first, without throwing. The
  // mode-character form keeps the name whatever the outcome; the mode-string
  // form keeps it only on success. With createDirs and write access, the
  // missing directories of the (absolute) name are created first.
  bool Open(const char* name, char mode, bool throwOnError);
  bool Open(const char* name, const char* mode, bool createDirs, bool throwOnError);
  // True when closed already or closed now; a failure keeps handle and name.
  bool Close(bool throwOnError);

  unsigned short IsOpen() const { return IsValid() ? 1 : 0; }
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
  std::string GetName() const { return name_; }

  // Low 32 bits of the size; 0 when closed; all bits set on failure.
  unsigned long GetSize(bool throwOnError) const;
  // Moves to offset 0 under a lock of the whole file; 0, or -1 when closed
  // (never thrown) or when a step failed.
  long Rewind(bool throwOnError);
  // Creates the file of the stored name anew, empty, for reading and
  // writing with both sharings.
  bool Recreate();

  // Writes at the end of the file under the end lock; the offset written
  // at, or -1 (a lock refused, a failed write). Never throws.
  long AppendLocked(const void* data, unsigned long length);
  // Bytes read, 0 when the lock or the read fails. Never throws.
  unsigned long ReadLocked(void* buffer, unsigned long length, unsigned long offset);

  // These answer the Windows error code, 0 on success; the out count gets
  // the bytes moved (0 first). Append writes at the end under the end lock,
  // as AppendLocked does (ERROR_LOCK_VIOLATION while another appender has it).
  unsigned long Append(const void* data, unsigned long length, unsigned long* written,
                       bool throwOnError);
  unsigned long WriteAt(const void* data, unsigned long offset, unsigned long length,
                        unsigned long* written, bool throwOnError);
  unsigned long ReadAt(void* buffer, unsigned long length, unsigned long offset,
                       unsigned long* read, bool throwOnError);
  // Makes the data the file's whole content: locks every byte a lock can
  // name, so that a lock another handle holds anywhere refuses it before
  // anything changes, then empties the file, writes the data from offset 0
  // and unlocks.
  unsigned long ReplaceContent(const void* data, unsigned long length, unsigned long* written,
                               bool throwOnError);

 private:
  // Sets the stored name; false (name cleared) when it does not fit.
  bool StoreName(const char* name);
  void ClearName();
  // Closes without reporting.
  void CloseQuietly();
  // The open itself; on failure the Windows error in `error`.
  bool OpenHandle(const char* name, DWORD access, DWORD share, DWORD creation,
                  unsigned long& error);
  // Lock, position, transfer, unlock; the first error of those steps.
  unsigned long Transfer(void* buffer, unsigned long offset, unsigned long length,
                         bool write, unsigned long* moved);
  // Under the end lock: reads the size into `offset` and writes there.
  unsigned long AppendAtEnd(const void* data, unsigned long length, unsigned long& offset,
                            unsigned long* written);
  [[noreturn]] void Throw(unsigned long error, int line) const;

  HANDLE handle_;
  char name_[MAX_PATH];
};

#endif  // KVOUTILS_FILE_H_
