/*
 * Formats in two passes over the same arguments: the first only measures the text, the second
 * writes it into a buffer of that size.
 */
#include "KvoPrintf.h"

#include <cstdio>
#include <vector>

namespace KvoPrintf {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

std::string FormatV(const char* format, va_list args) {
  if (format == nullptr) return std::string();
  // vsnprintf uses up the list it is given, so each pass works on its own copy.
  va_list probe;
  va_copy(probe, args);
  int needed = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  if (needed <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  va_list fill;
  va_copy(fill, args);
  int written = std::vsnprintf(buffer.data(), buffer.size(), format, fill);
  va_end(fill);
  if (written < 0) return std::string();
  if (static_cast<size_t>(written) >= buffer.size()) written = needed;
  return std::string(buffer.data(), static_cast<size_t>(written));
}

}  // namespace KvoPrintf
