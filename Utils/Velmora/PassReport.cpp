#include "PassReport.h"

#include <cstdio>

#include "ToolTexts.h"

// The texts come from the program's own string table and hold one directive
// per value they are filled with.

void PrintProgress(const std::string& format, int total, int count, bool& printed) {
  const int percent = static_cast<int>(count * 100.0 / total);
  if (percent % 5 != 0) {
    printed = false;
    return;
  }
  if (!printed) {
    std::printf(format.c_str(), percent);
    printed = true;
  }
}

void PrintTableHeader(const std::string& table) {
  std::printf(LoadToolText(TXT_TABLE_HEADER).c_str(), table.c_str());
}

void PrintNothingToProcess() { std::fputs(LoadToolText(TXT_NOTHING_TO_DO).c_str(), stdout); }

void PrintSummaryUnchanged(int total) {
  std::printf(LoadToolText(TXT_SUMMARY_UNCHANGED).c_str(), total);
}

void PrintSummaryChanged(int total, int fixed) {
  std::printf(LoadToolText(TXT_SUMMARY_CHANGED).c_str(), total, fixed);
}
