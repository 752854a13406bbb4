// kvoutils-replace-bench [KB ...]: kvString::GetReplaced ignoring case on
// texts of the given sizes (16 and 100 KB by default), three occurrences in
// every 16 bytes, against the case-sensitive replacement of one of the three
// spellings on the same text: the yardstick of work linear in the text.
// Prints both times (the best of a few rounds) and their ratio; exits 1 when
// the result differs from the three spellings replaced one after the other.
// Not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kvString.h"

namespace {

double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

kvString Text(size_t kilobytes) {
  const std::string unit = "abc ABC Abc xyz ";  // 16 bytes
  std::string text;
  text.reserve(kilobytes * 1024);
  while (text.size() < kilobytes * 1024) text += unit;
  return kvString(text);
}

// The best time of `rounds` calls; `result` keeps the last result.
template <typename Call>
double Best(int rounds, Call call, kvString& result) {
  double best = 0;
  for (int i = 0; i < rounds; ++i) {
    const double start = Now();
    result = call();
    const double took = Now() - start;
    if (i == 0 || took < best) best = took;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int sizes[16];
  int count = 0;
  for (int i = 1; i < argc && count < 16; ++i) {
    sizes[count++] = std::atoi(argv[i]);
  }
  if (count == 0) {
    sizes[count++] = 16;
    sizes[count++] = 100;
  }
  int status = 0;
  std::printf("%8s %14s %14s %10s\n", "KB", "ignoreCase ms", "exact ms",
              "ratio");
  for (int k = 0; k < count; ++k) {
    const kvString text = Text(static_cast<size_t>(sizes[k]));
    kvString folded;
    kvString exact;
    // A slow replacement gets one round: the figure is what matters.
    const double probeStart = Now();
    folded = text.GetReplaced("abc", "#", 0, kvString::npos, true);
    const double probe = Now() - probeStart;
    const int rounds = probe > 1.0 ? 1 : 5;
    const double ignoring =
        std::min(probe, Best(rounds, [&] {
                   return text.GetReplaced("abc", "#", 0, kvString::npos, true);
                 }, folded));
    const double sensitive = Best(5, [&] {
      return text.GetReplaced("abc", "#", 0, kvString::npos, false);
    }, exact);
    const kvString expected =
        exact.GetReplaced("ABC", "#", 0, kvString::npos, false)
            .GetReplaced("Abc", "#", 0, kvString::npos, false);
    if (static_cast<const std::string&>(folded) !=
        static_cast<const std::string&>(expected)) {
      std::printf("%8d: the replacement ignoring case differs\n", sizes[k]);
      status = 1;
    }
    std::printf("%8d %14.2f %14.2f %10.1f\n", sizes[k], ignoring * 1000,
                sensitive * 1000, ignoring / sensitive);
  }
  return status;
}
