#ifndef KVOUTILS_KVOPRINTF_H_
#define KVOUTILS_KVOPRINTF_H_

#include <cstdarg>
#include <string>

// printf-style formatting into a std::string of whatever length the text
// needs (the library's own composed texts: locations, fall-back messages).
namespace KvoPrintf {

#if defined(__GNUC__)
#define KVO_PRINTF_CHECK(fmt, first) \
  __attribute__((format(gnu_printf, fmt, first)))
#else
#define KVO_PRINTF_CHECK(fmt, first)
#endif

std::string Format(const char* format, ...) KVO_PRINTF_CHECK(1, 2);
std::string FormatV(const char* format, va_list args);

}  // namespace KvoPrintf

#endif  // KVOUTILS_KVOPRINTF_H_
