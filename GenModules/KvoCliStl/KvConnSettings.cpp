// Connection settings in the registry: one key per connection name under
// HKEY_LOCAL_MACHINE "software\vezivodozaz\", read into and written from the
// login record. Nothing here throws.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "KvConn.h"

namespace {

const char kSettingsKey[] = "software\\vezivodozaz\\";
const DWORD kValueBuffer = 260;
const DWORD kNameBuffer = 260;

// An open registry key, closed when it goes out of scope.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  bool Open(const std::string& path, REGSAM access) {
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key_) == ERROR_SUCCESS;
  }
  bool Create(const std::string& path) {
    char emptyClass[] = "";
    return RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, emptyClass,
                           REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key_,
                           nullptr) == ERROR_SUCCESS;
  }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The data of one value in a zero-filled buffer of 260 bytes, whatever its
// type; false when the value is missing or does not fit.
struct Value {
  unsigned char data[kValueBuffer] = {};
  DWORD size = 0;
};

bool ReadValue(HKEY key, const char* name, Value& value) {
  value.size = kValueBuffer;
  if (RegQueryValueExA(key, name, nullptr, nullptr, value.data, &value.size) != ERROR_SUCCESS) {
    std::memset(value.data, 0, sizeof value.data);
    value.size = 0;
    return false;
  }
  return true;
}

// A text value into a field of 32 bytes when it is shorter than 32
// characters; otherwise the field stays zero.
bool ReadText(HKEY key, const char* name, char (&field)[32]) {
  Value value;
  if (!ReadValue(key, name, value)) return false;
  const char* text = reinterpret_cast<const char*>(value.data);
  const std::size_t length = strnlen(text, value.size);
  if (length >= sizeof field) return false;
  std::memcpy(field, text, length);
  return true;
}

unsigned char ReadByte(HKEY key, const char* name) {
  Value value;
  ReadValue(key, name, value);
  return value.data[0];
}

std::int32_t ReadInt32(HKEY key, const char* name) {
  Value value;
  ReadValue(key, name, value);
  std::int32_t number;
  std::memcpy(&number, value.data, sizeof number);
  return number;
}

void WriteText(HKEY key, const char* name, const char (&field)[32]) {
  const std::size_t length = strnlen(field, sizeof field);
  std::string text(field, length);
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(length + 1));
}

void WriteDword(HKEY key, const char* name, DWORD number) {
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                 sizeof number);
}

}  // namespace

bool KvConn::ReadSettings(const std::string& name, LoginBlock& block) {
  RegKey key;
  // An empty name would address the parent key itself, not a connection.
  const bool opened = !name.empty() && key.Open(kSettingsKey + name, KEY_READ);
  std::memset(&block, 0, sizeof block);
  if (!opened) return false;

  const HKEY k = key.get();
  if (ReadText(k, "service", block.service)) serviceName = block.service;
  ReadText(k, "server", block.server);
  ReadText(k, "defaultuser", block.user);
  ReadText(k, "openmode", block.openmode);
  block.useblob = ReadByte(k, "useblob");
  block.timeout = ReadInt32(k, "timeout");
  block.enableevents = ReadByte(k, "enableevents");
  block.uselock = ReadByte(k, "uselock");
  char computer[16] = {};
  DWORD computerSize = sizeof computer;
  if (GetComputerNameA(computer, &computerSize)) {
    std::memcpy(block.computer, computer, strnlen(computer, sizeof computer - 1));
  }
  block.regdbpages = ReadByte(k, "regdbpages");
  block.regowlpages = ReadByte(k, "regowlpages");

  block.processId = static_cast<std::int32_t>(GetCurrentProcessId());
  block.size = sizeof block;
  block.version = 4;
  return true;
}

bool KvConn::WriteSettings(const std::string& name, const LoginBlock& block) {
  RegKey key;
  if (!key.Create(kSettingsKey + name)) return false;
  const HKEY k = key.get();
  WriteText(k, "service", block.service);
  WriteText(k, "server", block.server);
  WriteText(k, "defaultuser", block.user);
  WriteText(k, "openmode", block.openmode);
  WriteDword(k, "useblob", block.useblob);
  WriteDword(k, "uselock", block.uselock);
  WriteDword(k, "enableevents", block.enableevents);
  WriteDword(k, "timeout", static_cast<DWORD>(block.timeout));
  WriteDword(k, "regdbpages", static_cast<DWORD>(block.regdbpages));
  WriteDword(k, "regowlpages", static_cast<DWORD>(block.regowlpages));
  return true;
}

bool KvConn::DeleteSettings(const std::string& name) {
  // An empty name would address the parent key itself, not a connection.
  if (name.empty()) return false;
  RegKey parent;
  if (!parent.Open(kSettingsKey, KEY_READ)) return false;
  return RegDeleteKeyA(parent.get(), name.c_str()) == ERROR_SUCCESS;
}

void KvConn::GetConnectionNames(StrVector& names) {
  RegKey parent;
  if (!parent.Open(kSettingsKey, KEY_READ)) return;
  for (DWORD index = 0;; ++index) {
    char buffer[kNameBuffer];
    DWORD length = kNameBuffer;
    const LONG rc =
        RegEnumKeyExA(parent.get(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) continue;  // longer than 259 characters
    if (rc != ERROR_SUCCESS) break;
    names.push_back(std::string(buffer, length));
  }
}
