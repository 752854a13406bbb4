/*
 * Builds the description shared by the table-object tests purely in memory: a DictImage is
 * assembled record by record, loaded into a DbDesc and given a fixed handle number, with no store
 * or session behind it.
 */
#include "TableFixture.h"

#include <string>

#include "DictImage.h"

DbDesc ModelDesc() {
  const std::string image = DictImage()
                                .Record("MODEL")
                                .Field("ZIP", 'c', 6, 'd')
                                .Field("CITY", 'c', 11, 'd')
                                .Field("AGE", 'l', 4, 'u')
                                .Key("BY_PLACE", {"CITY", "ZIP"})
                                .Record("OTHER")
                                .Field("X", 'l', 4)
                                .Build();
  DbDesc desc;
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "JarmuErt", 5, nullptr);
  desc.SetHandle(7);
  return desc;
}
