// A program without the string table: every text lookup fails, so the
// exceptions compose their English fall-back texts.
#include <gtest/gtest.h>

#include "KvMap.h"
#include "KvoExceptBase.h"
#include "KvoExceptBaseArg.h"

namespace {

// With no location given, the composed text ends after the class name and the code. KvMapExcept is
// built without a code here and reports 8.
TEST(KvoExceptBase, ComposedTextWhenTheTableIsMissing) {
  EXPECT_STREQ(
      "Error text missing from module resource. Exception: KvoExceptBase, "
      "ErrCode: 7",
      KvoExceptBase(7).what());
  EXPECT_STREQ(
      "Error text missing from module resource. Exception: KvMapExcept, "
      "ErrCode: 8",
      KvMapExcept().what());
  const KvoExceptBaseArg located(
      300, KvoExceptLocation("GenModules/KvoUtils/KvoWinUtils", "NULL", 42),
      StrVector());
  EXPECT_STREQ(
      "Error text missing from module resource. Exception: KvoExceptBaseArg, "
      "ErrCode: 300 throwed from: file GenModules/KvoUtils/KvoWinUtils, "
      "function NULL, line 42",
      located.what());
}

// Each label is padded with spaces to 12 columns so that the values line up, and the last line
// ends without a line break.
TEST(KvoExceptBase, LocationLabelsFallBackToEnglish) {
  const KvoExceptBase e(1, KvoExceptLocation("src/x", "NULL", 9));
  EXPECT_EQ("file        src/x\r\nfunction    NULL\r\nline        9",
            e.FormatLocation(true));
}

TEST(KvoExceptBase, ComposedTextIsNotCut) {
  const std::string file(400, 'f');
  const KvoExceptBase e(2, KvoExceptLocation(file.c_str(), "NULL", 1));
  const std::string text = e.what();
  EXPECT_EQ(", line 1", text.substr(text.size() - 8));
  EXPECT_NE(std::string::npos, text.find(file));
}

}  // namespace
