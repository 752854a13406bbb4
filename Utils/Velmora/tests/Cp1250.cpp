/*
 * Converts UTF-8 to Windows-1250 by way of UTF-16, throwing on malformed input and when the
 * system's default character had to stand in.
 */
#include "Cp1250.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

std::string Cp1250(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of 0, so an empty text would otherwise be reported as
  // not UTF-8.
  if (utf8.empty()) return std::string();
  int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                 static_cast<int>(utf8.size()), nullptr, 0);
  if (wide <= 0) throw std::runtime_error("not UTF-8: " + utf8);
  std::vector<wchar_t> buf(wide);
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), buf.data(), wide);
  BOOL lossy = FALSE;
  int narrow = WideCharToMultiByte(1250, 0, buf.data(), wide, nullptr, 0, nullptr, &lossy);
  std::string out(narrow, '\0');
  WideCharToMultiByte(1250, 0, buf.data(), wide, &out[0], narrow, nullptr, &lossy);
  if (lossy) throw std::runtime_error("not in Windows-1250: " + utf8);
  return out;
}
