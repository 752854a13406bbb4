#ifndef VELMORA_TESTS_CP1250_H
#define VELMORA_TESTS_CP1250_H

#include <string>

// The Windows-1250 bytes of a UTF-8 text, so that expected texts can be
// written readably.
std::string Cp1250(const std::string& utf8);

#endif  // VELMORA_TESTS_CP1250_H
