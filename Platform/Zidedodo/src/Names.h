#pragma once

#include <string>

// Checks of the names that reach SQL or a file path. Only plain identifiers
// pass: a letter or '_', then letters, digits or '_', at most 31 characters.
namespace zd {

bool IsPlainIdentifier(const std::string& name);
// A server name: letters, digits, '_', '-' and '.', not starting with '.'.
bool IsServerName(const std::string& name);
// ASCII upper case (a-z only), as the system upper-cases names.
std::string UpperAscii(std::string text);
// The text of a fixed field of `width` bytes up to its NUL; false when the
// field holds no NUL.
bool FixedText(const char* field, size_t width, std::string& out);
// "name" with embedded quotes doubled, for an identifier already checked.
std::string Quoted(const std::string& identifier);

}  // namespace zd
