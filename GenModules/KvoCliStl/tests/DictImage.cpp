/*
 * Turns the record types described by chained calls into the bytes of a dictionary image, and
 * places such bytes directly before an inaccessible page. The chained calls only collect
 * definitions; Build lays out offsets, resolves key components to field indexes and then writes
 * header, tables and names in the order the parser expects. SetInt16 afterwards changes single
 * numbers in a finished image, and GuardedBytes holds the copy that is parsed.
 */
#include "DictImage.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "DbdImage.h"

DictImage& DictImage::Record(const std::string& name, int dataOffset) {
  records_.push_back(RecordDef{name, dataOffset, {}});
  return *this;
}

DictImage& DictImage::Field(const std::string& name, char type, int length, char keyKind,
                            int flags) {
  // Fields go to the record added last, so Record must have been called before; back() on an empty
  // list is undefined.
  records_.back().fields.push_back(FieldDef{name, type, length, keyKind, flags, {}});
  return *this;
}

DictImage& DictImage::Key(const std::string& name, const std::vector<std::string>& components,
                          char keyKind) {
  records_.back().fields.push_back(FieldDef{name, 'k', 0, keyKind, 0, components});
  return *this;
}

DictImage& DictImage::Extras(int files, int sets, int members, int sorts) {
  files_ = files;
  sets_ = sets;
  members_ = members;
  sorts_ = sorts;
  return *this;
}

namespace {

template <typename Entry>
void Put(std::string& image, const Entry& entry) {
  // The entry is written as it lies in memory, so the struct's layout and byte order are the
  // image's format.
  image.append(reinterpret_cast<const char*>(&entry), sizeof entry);
}

template <typename Entry>
void PutFiller(std::string& image, int count, char pattern) {
  Entry entry;
  std::memset(&entry, pattern, sizeof entry);
  for (int i = 0; i < count; ++i) Put(image, entry);
}

}  // namespace

std::string DictImage::Build() const {
  std::vector<DbdRecordEntry> records;
  std::vector<DbdFieldEntry> fields;
  std::vector<DbdKeyEntry> keys;
  std::vector<std::string> fieldNames;
  for (std::size_t r = 0; r < records_.size(); ++r) {
    const RecordDef& def = records_[r];
    const int first = static_cast<int>(fields.size());
    int offset = def.dataOffset;
    for (const FieldDef& f : def.fields) {
      DbdFieldEntry entry;
      // Zeroing first gives the members not set below a fixed value, so equal definitions give
      // equal images.
      std::memset(&entry, 0, sizeof entry);
      entry.keyKind = f.keyKind;
      entry.type = f.type;
      entry.record = static_cast<std::int16_t>(r);
      entry.flags = static_cast<std::int16_t>(f.flags);
      if (f.type == 'k') {
        // For a compound key, the offset is not a data position but the index of its first key
        // table entry. Its components follow one after another from there.
        entry.offset = static_cast<std::int16_t>(keys.size());
        const int self = static_cast<int>(fields.size());
        int length = 0;
        for (const std::string& component : f.components) {
          int index = -1;
          // The search covers the whole record, so a key may name fields declared after it. The
          // position found is made a table index by adding the record's first field.
          for (std::size_t i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].name == component) index = first + static_cast<int>(i);
          if (index < 0) throw std::invalid_argument("unknown key component " + component);
          length += def.fields[index - first].length;
          DbdKeyEntry key;
          std::memset(&key, 0, sizeof key);
          key.compoundField = static_cast<std::int16_t>(self);
          key.componentField = static_cast<std::int16_t>(index);
          keys.push_back(key);
        }
        // A key is as long as its components together: BY_MAKER with 21 + 2 + 11 gives 34. It
        // takes no room in the record itself.
        entry.length = static_cast<std::int16_t>(length);
      } else {
        entry.length = static_cast<std::int16_t>(f.length);
        entry.offset = static_cast<std::int16_t>(offset);
        // A group does not move the offset, so the next field starts where the group does. In CAR,
        // DETAIL and YEAR both get offset 40.
        if (f.type != 'g') offset += f.length;
      }
      fields.push_back(entry);
      fieldNames.push_back(f.name);
    }
    DbdRecordEntry record;
    std::memset(&record, 0, sizeof record);
    record.totalLength = static_cast<std::int16_t>(offset);
    record.dataOffset = static_cast<std::int16_t>(def.dataOffset);
    record.firstField = static_cast<std::int16_t>(first);
    records.push_back(record);
  }

  DbdHeader header;
  std::memset(&header, 0, sizeof header);
  // Six bytes include the terminating NUL.
  std::memcpy(header.version, "V3.00", 6);
  header.pageSize = 512;
  header.fileCount = static_cast<std::int16_t>(files_);
  header.recordCount = static_cast<std::int16_t>(records.size());
  header.fieldCount = static_cast<std::int16_t>(fields.size());
  header.setCount = static_cast<std::int16_t>(sets_);
  header.memberCount = static_cast<std::int16_t>(members_);
  header.sortCount = static_cast<std::int16_t>(sorts_);
  header.keyCount = static_cast<std::int16_t>(keys.size());

  std::string image;
  Put(image, header);
  PutFiller<DbdFileEntry>(image, files_, 'F');
  for (const DbdRecordEntry& e : records) Put(image, e);
  for (const DbdFieldEntry& e : fields) Put(image, e);
  PutFiller<DbdSetEntry>(image, sets_, 'S');
  PutFiller<DbdMemberEntry>(image, members_, 'M');
  PutFiller<DbdSortEntry>(image, sorts_, 'O');
  for (const DbdKeyEntry& e : keys) Put(image, e);
  // Entries hold no names; a name belongs to an entry purely by its position. All record names
  // come first, then all field names in table order.
  for (const RecordDef& r : records_) image += r.name + "\n";
  for (const std::string& name : fieldNames) image += name + "\n";
  return image;
}

void DictImage::SetInt16(std::string& image, std::size_t offset, std::int16_t value) {
  // Copying bytes works at odd offsets too. The caller must keep offset + 2 within the image.
  std::memcpy(&image[offset], &value, sizeof value);
}

GuardedBytes::GuardedBytes(const std::string& bytes) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const std::size_t page = info.dwPageSize;
  // Rounds up to whole pages and adds one, so even empty input has a readable page before the
  // guard. With 4096-byte pages, 5000 bytes give 3 data pages and a region of 4.
  const std::size_t dataPages = (bytes.size() + page - 1) / page + 1;
  regionSize_ = (dataPages + 1) * page;
  region_ = VirtualAlloc(nullptr, regionSize_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!region_) throw std::runtime_error("VirtualAlloc failed");
  char* guard = static_cast<char*>(region_) + dataPages * page;
  DWORD old = 0;
  VirtualProtect(guard, page, PAGE_NOACCESS, &old);
  // The data is pushed against the guard page, so its start is usually not aligned. For empty
  // input the start is the guard page itself, and reading even one byte faults.
  char* start = guard - bytes.size();
  if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
  data_ = start;
  size_ = static_cast<int>(bytes.size());
}

// MEM_RELEASE requires size 0 and gives back the whole region, guard page included.
GuardedBytes::~GuardedBytes() { VirtualFree(region_, 0, MEM_RELEASE); }
