// The registry's exception takes its texts from the string table range of
// the registry and appends its argument.
#include <gtest/gtest.h>

#include <string>

#include "KvoExceptMenu.h"
#include "StrVector.h"

namespace {

struct TextCase {
  int code;
  unsigned short resourceId;
  const char* text;  // Windows-1250
};

TEST(KvoExceptMenu, CodesTakeTheirTextsFromTheRegistryRange) {
  const TextCase cases[] = {
      {900, 20900, "Men\xFCpont nem tal\xE1lhat\xF3!"},
      {910, 20910, "Az alkalmaz\xE1s nem tal\xE1lhat\xF3!"},
      {913, 20913, "Az be\xE9p\xFCl\xF5 modul nem tal\xE1lhat\xF3!"},
      {916, 20916,
       "Jogosults\xE1g-alrendszer inicializ\xE1l\xE1sa sikertelen!"},
      // The common range is shared with every class.
      {250, 20250, nullptr},
      // Outside both ranges.
      {650, 0, "Ismeretlen hiba!"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.code);
    KvoExceptMenu error(c.code, StrVector());
    EXPECT_EQ(std::make_pair(900, 999), error.GetCodeRange());
    EXPECT_EQ(20900, error.GetResourceBase());
    EXPECT_EQ(c.resourceId, error.GetResourceId());
    if (c.text != nullptr) {
      EXPECT_STREQ(c.text, error.what());
    }
  }
}

TEST(KvoExceptMenu, ArgumentIsAppendedAndLocationKept) {
  KvoExceptMenu error(911, KvoExceptLocation("GenModules/KvoMenu/KvoAppHandler",
                                             "NULL", 12),
                      StrVector() << "APP");
  EXPECT_STREQ("Az alkalmaz\xE1s m\xE1r l\xE9tezik!\r\n (APP)", error.what());
  KvoExceptMenu copy(error);
  EXPECT_EQ(911, copy.GetCode());
  EXPECT_EQ(12, copy.GetLocation().GetLine());
  EXPECT_STREQ(error.what(), copy.what());
}

}  // namespace
