#ifndef KVOCLISTL_TESTS_CP1250_H_
#define KVOCLISTL_TESTS_CP1250_H_

#include <windows.h>

#include <string>

// A UTF-8 text of a test as the Windows-1250 bytes the program holds.
inline std::string Cp1250(const char* utf8) {
  int wide = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring w(wide, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &w[0], wide);
  int narrow =
      WideCharToMultiByte(1250, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(narrow, '\0');
  WideCharToMultiByte(1250, 0, w.c_str(), -1, &out[0], narrow, nullptr,
                      nullptr);
  out.resize(narrow > 0 ? narrow - 1 : 0);
  return out;
}

#endif  // KVOCLISTL_TESTS_CP1250_H_
