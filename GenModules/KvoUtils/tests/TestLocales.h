// Locales for tests of locale-dependent text handling. The runtime knows no
// locale but "C", so the Hungarian conventions come from custom facets.
#ifndef KVOUTILS_TESTS_TESTLOCALES_H_
#define KVOUTILS_TESTS_TESTLOCALES_H_

#include <locale>

namespace TestLocales {

// Windows-1250 Hungarian: the accented vowels are letters with upper and
// lower case, the alphabet orders a < á < b ... o < ó < ö < ő < p ... u < ú
// < ü < ű < v (case ignored, then bytes), and ',' is the decimal point.
// Every call answers a copy of the same locale.
std::locale Hungarian();

}  // namespace TestLocales

#endif  // KVOUTILS_TESTS_TESTLOCALES_H_
