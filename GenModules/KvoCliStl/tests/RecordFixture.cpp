/*
 * Builds the small test description and turns field texts into raw record images through the
 * description's own record buffers. Rec borrows a table's live buffer to compose an image and puts
 * the former bytes back, Recs joins such images, and Buffer and BufferIsZero read the buffer out
 * for comparison.
 */
#include "RecordFixture.h"

#include <memory>

#include "DictImage.h"

DbDesc PartsDesc() {
  const std::string image = DictImage()
                                .Record("PART")
                                .Field("ID", 'l', 4, 'u')
                                .Field("NAME", 'c', 11, 'd')
                                .Field("QTY", 'l', 4)
                                .Field("PRICE", 'F', 8)
                                .Field("BLOB", 'l', 4)
                                .Record("PLAIN")
                                .Field("CODE", 'c', 5, 'd')
                                .Field("VAL", 'i', 4)
                                .Build();
  DbDesc desc;
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "parts", 12, nullptr);
  desc.SetHandle(7);
  return desc;
}

std::string Rec(DbDesc& desc, const std::string& table,
                const std::vector<std::pair<std::string, std::string>>& values) {
  // Taken before ClearRec because the image is composed in the live buffer; SetRecord writes these
  // bytes back so the caller's current record is kept.
  const std::string saved = Buffer(desc, table);
  desc.ClearRec(table);
  for (const auto& value : values) desc.SetFieldStr(value.second, table, value.first);
  std::string record = Buffer(desc, table);
  desc.SetRecord(saved.data(), table);
  return record;
}

std::string Recs(const std::vector<std::string>& records) {
  std::string all;
  for (const std::string& record : records) all += record;
  return all;
}

std::string Buffer(DbDesc& desc, const std::string& table) {
  char* copy = nullptr;
  if (!desc.CopyRecord(&copy, table)) return std::string();
  // The copy is an array this function must delete, even if building the string throws.
  std::unique_ptr<char[]> owned(copy);
  // The length is passed because records hold zero bytes that would end a C text early.
  return std::string(copy, desc.GetRecLen(table));
}

bool BufferIsZero(DbDesc& desc, const std::string& table) {
  return Buffer(desc, table) == std::string(desc.GetRecLen(table), '\0');
}
