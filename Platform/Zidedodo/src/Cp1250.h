#pragma once

#include <string>

// Conversion between the Windows-1250 texts of record images and the UTF-8
// texts of the store. Bytes that 1250 leaves undefined map to the C1 control
// of the same value, so every non-zero byte survives a round trip; a character
// that 1250 cannot hold becomes '?'.
namespace zd {

std::string Cp1250ToUtf8(const char* bytes, size_t length);
// `exact` (when given) becomes false when a character had to become '?' or
// the text was not valid UTF-8.
std::string Utf8ToCp1250(const char* text, size_t length, bool* exact = nullptr);

// Orders two UTF-8 texts by their Windows-1250 bytes (a byte-wise, case-sensitive
// comparison of what the client exchanges), as memcmp would.
int CompareAsCp1250(const char* a, int aLength, const char* b, int bLength);

}  // namespace zd
