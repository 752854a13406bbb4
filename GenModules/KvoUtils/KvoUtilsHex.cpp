/*
 * Converts bytes to hexadecimal digit pairs and back. Plain text and line-broken dump share one
 * helper that encodes a byte; decoding collects the bytes of all groups in a local string and
 * hands them to the target only after the whole text has proved valid.
 */
#include "KvoUtilsHex.h"

#include "KvoExceptBase.h"
#include "KvoExceptLocation.h"

namespace KvoUtils {

namespace {

const char kDigits[] = "0123456789ABCDEF";

[[noreturn]] void ThrowInvalid(int line) {
  throw KvoExceptBase(18, KvoExceptLocation("GenModules/KvoUtils/KvoUtils", "NULL", line));
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHex(std::string& text, char byte) {
  // char may be signed: without the cast a byte such as 0xE1 could give a negative table index.
  const unsigned char b = static_cast<unsigned char>(byte);
  text += kDigits[b >> 4];
  text += kDigits[b & 0x0F];
}

}  // namespace

unsigned ToHex(const char* bytes, unsigned length, std::string& text) {
  text.clear();
  text.reserve(2 * static_cast<std::string::size_type>(length));
  for (unsigned i = 0; i < length; ++i) AppendHex(text, bytes[i]);
  return length;
}

unsigned ToHex(const KvoBuf& buffer, std::string& text) {
  return ToHex(buffer.GetData(), buffer.GetSize(), text);
}

void HexDump(const char* bytes, unsigned length, std::string& text, unsigned width,
             const std::string& separator, unsigned indent) {
  text.assign(indent, ' ');
  std::string::size_type lineStart = 0;
  for (unsigned i = 0; i < length; ++i) {
    AppendHex(text, bytes[i]);
    // The indent counts towards the width, and the test comes after the digits, so even a tiny
    // width gets one byte per line. With width 8, no indent and a one-character separator a line
    // holds three bytes: 2+1+2+1+2 = 8.
    if (text.size() - lineStart + separator.size() + 2 > width) {
      text += "\r\n";
      lineStart = text.size();
      text.append(indent, ' ');
    } else {
      text += separator;
    }
  }
}

void HexDump(const KvoBuf& buffer, std::string& text, unsigned width,
             const std::string& separator, unsigned indent) {
  HexDump(buffer.GetData(), buffer.GetSize(), text, width, separator, indent);
}

void FromHex(const std::string& text, KvoBuf& buffer, const std::string& delimiters) {
  if (text.empty()) return;
  const std::string all = delimiters + "\r\n \t";
  std::string bytes;
  std::string::size_type pos = text.find_first_not_of(all);
  while (pos != std::string::npos) {
    std::string::size_type end = text.find_first_of(all, pos);
    if (end == std::string::npos) end = text.size();
    // Tested before the loop, which takes two characters at a time and would pair the last digit
    // of an odd group with whatever follows it.
    if ((end - pos) % 2 != 0) ThrowInvalid(__LINE__);
    for (std::string::size_type i = pos; i < end; i += 2) {
      const int high = DigitValue(text[i]);
      const int low = DigitValue(text[i + 1]);
      if (high < 0 || low < 0) ThrowInvalid(__LINE__);
      bytes += static_cast<char>(high * 16 + low);
    }
    pos = text.find_first_not_of(all, end);
  }
  buffer.Set(bytes.data(), static_cast<unsigned>(bytes.size()));
}

void FromHex(const std::string& text, char*& data, unsigned& length,
             const std::string& delimiters) {
  if (text.empty()) return;
  KvoBuf buffer;
  FromHex(text, buffer, delimiters);
  buffer.Detach(data, length);
}

}  // namespace KvoUtils
