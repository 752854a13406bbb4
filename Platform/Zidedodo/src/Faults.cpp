/*
 * Keeps a list of planned failures parsed from an environment variable and counts calls against
 * it. Reload fills the entries with counts at zero, and Check raises the count of those that match
 * a call and returns a code when one falls due. With no entries Check answers 0 at once.
 */
#include "Faults.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace zd {
namespace {

// "_ModRec@20" -> "ModRec".
std::string Plain(const std::string& decorated) {
  std::string s = decorated;
  if (!s.empty() && s[0] == '_') s.erase(0, 1);
  size_t at = s.find('@');
  if (at != std::string::npos) s.erase(at);
  return s;
}

}  // namespace

void Faults::Reload() {
  char buffer[2048];
  DWORD n = GetEnvironmentVariableA("ZIDEDODO_FAULTS", buffer, sizeof buffer);
  // A text that does not fit the buffer makes the call return the needed size, so it counts as no
  // setting, just like an unset variable.
  std::string text = n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
  if (text == text_) return;
  text_ = text;
  entries_.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    size_t a = item.find(':');
    size_t b = a == std::string::npos ? a : item.find(':', a + 1);
    if (b != std::string::npos) {
      char* stop = nullptr;
      long occurrence = std::strtol(item.c_str() + a + 1, &stop, 10);
      long code = std::strtol(item.c_str() + b + 1, nullptr, 10);
      std::string name = item.substr(0, a);
      if (occurrence > 0 && code != 0 && !name.empty()) {
        // A decorated name picks one function; a plain name every form of it.
        if (name.find('@') == std::string::npos) name = Plain(name);
        else if (name[0] != '_') name = "_" + name;
        entries_.push_back({name, occurrence, static_cast<int>(code), 0});
      }
    }
    start = end + 1;
  }
}

int Faults::Check(const char* function) {
  if (entries_.empty()) return 0;
  std::string plain = Plain(function);
  int code = 0;
  for (Entry& e : entries_) {
    if (e.function != function && e.function != plain) continue;
    // Counting goes on after a code is found, so later entries stay in step; if two fall due on
    // one call, the first listed wins.
    if (++e.seen == e.occurrence && code == 0) code = e.code;
  }
  return code;
}

}  // namespace zd
