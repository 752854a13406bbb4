#ifndef KVOCLISTL_TESTS_DICTIMAGE_H_
#define KVOCLISTL_TESTS_DICTIMAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds dictionary images for tests, so that each test shows its record
// types, fields and compound keys:
//
//   DictImage().Record("CAR").Field("ID", 'l', 4, 'u').Field("NAME", 'c', 21)
//              .Key("BY_NAME", {"NAME", "ID"}).Build();
//
// Data fields are laid out one after another behind the record's data
// offset; a compound key field points at its consecutive key-table entries.
class DictImage {
 public:
  DictImage& Record(const std::string& name, int dataOffset = 4);
  DictImage& Field(const std::string& name, char type, int length, char keyKind = 'n',
                   int flags = 0);
  DictImage& Key(const std::string& name, const std::vector<std::string>& components,
                 char keyKind = 'd');
  // Filler entries of the tables the library keeps without reading.
  DictImage& Extras(int files, int sets, int members, int sorts);

  std::string Build() const;

  // Offsets of the header's counts, for tests that damage an image.
  enum CountOffset : std::size_t {
    kFileCount = 8, kRecordCount = 10, kFieldCount = 12, kSetCount = 14,
    kMemberCount = 16, kSortCount = 18, kKeyCount = 20,
  };
  static void SetInt16(std::string& image, std::size_t offset, std::int16_t value);

 private:
  struct FieldDef {
    std::string name;
    char type;
    int length;
    char keyKind;
    int flags;
    std::vector<std::string> components;
  };
  struct RecordDef {
    std::string name;
    int dataOffset;
    std::vector<FieldDef> fields;
  };
  std::vector<RecordDef> records_;
  int files_ = 0, sets_ = 0, members_ = 0, sorts_ = 0;
};

// A copy of the bytes that ends exactly where an inaccessible page begins,
// so that any read past the end faults.
class GuardedBytes {
 public:
  explicit GuardedBytes(const std::string& bytes);
  ~GuardedBytes();
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  const char* data() const { return data_; }
  int size() const { return size_; }

 private:
  void* region_;
  std::size_t regionSize_;
  const char* data_;
  int size_;
};

#endif  // KVOCLISTL_TESTS_DICTIMAGE_H_
