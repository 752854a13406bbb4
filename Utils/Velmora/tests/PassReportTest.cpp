// Progress lines of the table passes.
#include "PassReport.h"

#include <gtest/gtest.h>

#include <string>

#include "Cp1250.h"
#include "PassFixture.h"

namespace {

// The percentages printed over a pass of `total` rows.
std::string Progress(int total) {
  StdoutCapture out;
  bool printed = false;
  for (int count = 1; count <= total; ++count) PrintProgress("%d ", total, count, printed);
  return out.Take();
}

TEST(PassReportTest, ProgressPrintsEachStepOfFivePercentOnce) {
  std::string every;
  for (int p = 0; p <= 100; p += 5) every += std::to_string(p) + " ";
  EXPECT_EQ(every, Progress(1000));  // the first rows are 0 %
  // 7 rows: 14, 28, 42, 57, 71, 85, 100 % — the step to 100 follows another
  // multiple of 5, so only 85 is printed.
  EXPECT_EQ("85 ", Progress(7));
  EXPECT_EQ("100 ", Progress(3));
  EXPECT_EQ("50 ", Progress(2));  // 100 follows 50 directly
  EXPECT_EQ("100 ", Progress(1));
}

TEST(PassReportTest, TableLinesComeFromTheStringTable) {
  StdoutCapture out;
  PrintTableHeader("Company");
  PrintNothingToProcess();
  PrintSummaryUnchanged(12);
  PrintSummaryChanged(12, 3);
  EXPECT_EQ(Cp1250("Company tábla átvizsgálása/átírásaNincs feldolgozandó adat"
                   "Átvizsgálva: 12. Javítás nem történt\n"
                   "Átvizsgálva 12, Rögzítva/Javítva: 3\n"),
            out.Take());
}

}  // namespace
