#ifndef KVOUTILS_KVOUTILSHEX_H_
#define KVOUTILS_KVOUTILSHEX_H_

#include <string>

#include "KvoBuf.h"

// Bytes as hexadecimal text (upper-case digits, high half first) and back.
namespace KvoUtils {

// Two digits per byte without separators; answers the count of bytes.
unsigned ToHex(const char* bytes, unsigned length, std::string& text);
unsigned ToHex(const KvoBuf& buffer, std::string& text);

// A dump in lines that start with `indent` spaces: every byte's digits are
// followed by the separator, or, when the line would grow wider than
// `width` with one more byte, by "\r\n" and the next line's indent.
void HexDump(const char* bytes, unsigned length, std::string& text, unsigned width,
             const std::string& separator, unsigned indent);
void HexDump(const KvoBuf& buffer, std::string& text, unsigned width,
             const std::string& separator, unsigned indent);

// Groups of digit pairs between delimiters (the given ones and "\r\n \t")
// to bytes. An odd-length group or a character that is not one of "0"-"9",
// "A"-"F" throws KvoExceptBase 18 and leaves the target as it was; an empty
// text leaves it as it was too.
void FromHex(const std::string& text, KvoBuf& buffer, const std::string& delimiters);
// The bytes as a new block (delete[] by the caller).
void FromHex(const std::string& text, char*& data, unsigned& length,
             const std::string& delimiters);

}  // namespace KvoUtils

#endif  // KVOUTILS_KVOUTILSHEX_H_
