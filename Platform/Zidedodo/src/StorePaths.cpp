/*
 * Turns server, service and tablespace names into Windows paths, lists the entries of those
 * folders and converts text between UTF-8 and UTF-16. Both listings hand their own filter to one
 * shared directory walk, which sorts the result. Nothing is cached, so a changed root setting
 * counts from the next call.
 */
#include "StorePaths.h"

#include "Names.h"

#include <windows.h>

#include <algorithm>

namespace zd {
namespace {

const wchar_t kSuffix[] = L".sqlite";

// The address of this very function selects the module that holds the code, which may be a DLL and
// not the host program.
std::wstring ModuleDirectory() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleDirectory), &module);
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return L".";
    // A result as long as the buffer means the path was cut off, so the buffer doubles (260, 520,
    // 1040) until the path fits.
    if (n < path.size()) { path.resize(n); break; }
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring Join(const std::wstring& dir, const std::wstring& name) {
  if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) return dir + name;
  return dir + L"\\" + name;
}

// The callback both decides on an entry and fills in its name. A folder that is missing or cannot
// be read gives an empty list, not an error.
template <typename Keep>
std::vector<std::string> List(const std::wstring& dir, Keep keep) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Join(dir, L"*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name;
    if (keep(data, name)) names.push_back(name);
  } while (FindNextFileW(h, &data));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::wstring RootDirectory() {
  DWORD n = GetEnvironmentVariableW(L"ZIDEDODO_ROOT", nullptr, 0);
  // The first call counts the terminator, the second does not: a value of 7 characters gives n = 8
  // and got = 7. Unset (0) and empty (1) fall back to the folder beside the module, as does a
  // value that grew between the calls.
  if (n > 1) {
    std::wstring value(n, L'\0');
    DWORD got = GetEnvironmentVariableW(L"ZIDEDODO_ROOT", &value[0], n);
    if (got > 0 && got < n) { value.resize(got); return value; }
  }
  return Join(ModuleDirectory(), L"servers");
}

std::wstring ServerDirectory(const std::string& server) { return Join(RootDirectory(), Widen(server)); }
std::wstring ServiceDirectory(const std::wstring& serverDir, const std::string& service) {
  return Join(serverDir, Widen(service));
}
std::wstring TablespaceFile(const std::wstring& serviceDir, const std::string& tablespace) {
  return Join(serviceDir, Widen(UpperAscii(tablespace)) + kSuffix);
}
std::wstring StateFile(const std::wstring& serviceDir) { return Join(serviceDir, L"service.state"); }
std::wstring MainFile(const std::wstring& serviceDir) { return Join(serviceDir, L"connection.main"); }

bool DirectoryExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // The failure value has every bit set, the directory bit too, so it must be ruled out first.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> SubDirectories(const std::wstring& path) {
  return List(path, [](const WIN32_FIND_DATAW& d, std::string& name) {
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    name = ToUtf8(d.cFileName);
    return IsPlainIdentifier(name);
  });
}

std::vector<std::string> TablespaceNames(const std::wstring& serviceDir) {
  return List(serviceDir, [](const WIN32_FIND_DATAW& d, std::string& name) {
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    std::wstring file = d.cFileName;
    size_t n = wcslen(kSuffix);
    // "shop.sqlite" passes and gives SHOP; a bare ".sqlite" and "SHOP.sqlite-journal" are passed
    // over.
    if (file.size() <= n || _wcsicmp(file.c_str() + file.size() - n, kSuffix) != 0) return false;
    name = UpperAscii(ToUtf8(file.substr(0, file.size() - n)));
    return IsPlainIdentifier(name);
  });
}

std::string ToUtf8(const std::wstring& text) {
  // The conversion call fails on length 0, so empty text returns early.
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

// Widens char by char, which is right for ASCII only; other text needs FromUtf8.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace zd
