#include "SuperJournals.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <set>
#include <vector>

namespace zd {
namespace {

// The names (without folder) of the files of a folder that match a pattern.
std::vector<std::wstring> FilesLike(const std::wstring& dir, const wchar_t* pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((dir + L"\\" + pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return names;
}

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towupper(c));
  return text;
}

bool ReadAt(HANDLE h, uint64_t offset, void* into, DWORD size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  return ReadFile(h, into, size, &got, &at) && got == size;
}

uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Adds the file name of the super-journal that a journal names to `named`.
// A journal ends with the name, its length, its checksum and the journal
// magic when it names one. False when the journal cannot be read (a journal
// that has gone meanwhile names nothing).
bool AddNamedSuperJournal(const std::wstring& journal, std::set<std::wstring>& named) {
  HANDLE h = CreateFileW(journal.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  static const unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  bool ok = true;
  LARGE_INTEGER size;
  unsigned char tail[16];
  if (!GetFileSizeEx(h, &size)) {
    ok = false;
  } else if (size.QuadPart >= 16) {
    const uint64_t end = static_cast<uint64_t>(size.QuadPart);
    ok = ReadAt(h, end - 16, tail, sizeof tail);
    const uint32_t length = ok ? BigEndian32(tail) : 0;
    if (ok && std::memcmp(tail + 8, kMagic, 8) == 0 && length > 0 && length <= 4096 && length <= end - 16) {
      // The checksum is not checked: a name it would refuse only keeps a file longer.
      std::string name(length, '\0');
      ok = ReadAt(h, end - 16 - length, &name[0], length);
      if (ok) {
        const size_t slash = name.find_last_of("\\/");
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        int n = MultiByteToWideChar(CP_UTF8, 0, base.data(), static_cast<int>(base.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        if (n > 0) MultiByteToWideChar(CP_UTF8, 0, base.data(), static_cast<int>(base.size()), &wide[0], n);
        named.insert(Upper(wide));
      }
    }
  }
  CloseHandle(h);
  return ok;
}

}  // namespace

void RemoveOrphanSuperJournals(const std::wstring& serviceDir) {
  const std::wstring prefix = L"CONNECTION.MAIN-MJ";
  std::vector<std::wstring> candidates;
  for (const std::wstring& name : FilesLike(serviceDir, L"connection.main-mj*")) {
    if (Upper(name).compare(0, prefix.size(), prefix) == 0) candidates.push_back(name);
  }
  if (candidates.empty()) return;
  // Each candidate is held open without sharing while the journals are read:
  // a commit that still writes its super-journal holds it open, so it cannot
  // be taken; one that is past that has named it in every journal it lists.
  struct Held { std::wstring name; HANDLE handle; };
  std::vector<Held> held;
  for (const std::wstring& name : candidates) {
    HANDLE h = CreateFileW((serviceDir + L"\\" + name).c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) held.push_back({name, h});
  }
  std::set<std::wstring> named;
  bool readable = true;
  for (const std::wstring& journal : FilesLike(serviceDir, L"*-journal")) {
    if (!AddNamedSuperJournal(serviceDir + L"\\" + journal, named)) readable = false;
  }
  for (const Held& h : held) {
    CloseHandle(h.handle);
    // No journal names it now, and none can come to: its commit is over.
    if (readable && !named.count(Upper(h.name))) DeleteFileW((serviceDir + L"\\" + h.name).c_str());
  }
}

}  // namespace zd
