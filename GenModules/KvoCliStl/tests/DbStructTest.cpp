/*
 * Parses hand-built dictionary images into DbStruct and checks what its lookups answer. An image
 * goes from DictImage through GuardedBytes, which makes a read past the end fault, into Parse; the
 * tests then query the result by name, id or table index. A record id is 10000 plus the record's
 * index, and a field id is the record's index times 1000 plus the field's position within that
 * record. The Find calls without a location answer -1 for an unknown name, while the entry getters
 * throw DbDescError, which ErrorOf turns into a comparable code.
 */
#include "DbStruct.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbDescError.h"
#include "DictImage.h"
#include "ErrorOf.h"

namespace {

// Two record types: CAR (its fields, a unique key, a group and a compound
// key) and OWNER.
std::string CarImage() {
  // CAR takes field table indexes 0 to 5 and OWNER takes 6 and 7. Ids and indexes therefore part
  // ways after the first record: NAME sits at index 7, but its id is 1 * 1000 + 1 = 1001. Many
  // expected numbers below depend on this order, so a new field belongs at the end or in an image
  // of its own.
  return DictImage()
      .Record("CAR")
      .Field("ID", 'l', 4, 'u')
      .Field("PLATE", 'c', 11, 'd')
      .Field("MAKER", 'c', 21)
      .Field("DETAIL", 'g', 0)
      .Field("YEAR", 's', 2)
      .Key("BY_MAKER", {"MAKER", "YEAR", "PLATE"})
      .Record("OWNER")
      .Field("OWNER_ID", 'l', 4, 'u')
      .Field("NAME", 'c', 31)
      .Build();
}

// The guarded copy is released on return, so a dictionary that kept pointers into the image would
// touch freed memory in the lookups that follow.
DbStruct Parsed(const std::string& image) {
  GuardedBytes bytes(image);
  DbStruct dict;
  dict.Parse(bytes.data(), bytes.size());
  return dict;
}

TEST(DbStructTest, EmptyDictionaryKnowsNoName) {
  // The shared empty dictionary and a fresh one must answer alike. The shared one is not the
  // loop's to delete; the fresh one is.
  for (DbStruct* dict : {DbStruct::SharedEmpty(), new DbStruct()}) {
    EXPECT_EQ(-1, dict->FindRecord("CAR"));
    EXPECT_EQ(-1, dict->FindRecord(""));
    EXPECT_EQ(-1, dict->FindField("CAR", "ID"));
    EXPECT_EQ(-1, dict->GetDbNumber());
    EXPECT_STREQ("", dict->GetName());
    StrVector args;
    EXPECT_EQ(2002, ErrorOf([&] { dict->GetRecordEntryByName("car"); }, &args));
    // The error carries the name as the caller spelled it, although the search itself ignores
    // case.
    EXPECT_EQ(StrVector("car"), args);
    if (dict != DbStruct::SharedEmpty()) delete dict;
  }
}

TEST(DbStructTest, FindsRecordsAndFieldsByNameInAnyCase) {
  const DbStruct dict = Parsed(CarImage());
  struct Case {
    const char* record;
    const char* field;
    int recordId;
    int fieldId;
  } cases[] = {
      {"CAR", "ID", 10000, 0},       {"car", "id", 10000, 0},
      {"Car", "plate", 10000, 1},    {"car", "by_maker", 10000, 5},
      {"owner", "owner_id", 10001, 1000}, {"OWNER", "NAME", 10001, 1001},
      {"owner", "ID", 10001, -1},    {"truck", "ID", -1, -1},
      {"", "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.record) + "." + c.field);
    EXPECT_EQ(c.recordId, dict.FindRecord(c.record));
    EXPECT_EQ(c.fieldId, dict.FindField(c.record, c.field));
  }
  // Index 1 is the last record, so 10002 is one past the end and 9999 lies below the first record
  // id. Both give an empty name instead of an error.
  EXPECT_EQ("OWNER", dict.GetRecordName(10001));
  EXPECT_EQ("", dict.GetRecordName(10002));
  EXPECT_EQ("", dict.GetRecordName(9999));
  // The record name is an output that is written only when the field id is found; a failed lookup
  // must leave the caller's string alone.
  std::string record = "untouched";
  EXPECT_EQ("NAME", dict.GetFieldName(1001, &record));
  EXPECT_EQ("OWNER", record);
  record = "untouched";
  EXPECT_EQ("", dict.GetFieldName(2000, &record));
  EXPECT_EQ("untouched", record);
}

TEST(DbStructTest, CheckedLookupsThrowAtTheCallersLocation) {
  const DbStruct dict = Parsed(CarImage());
  const KvoExceptLocation caller("Caller", "NULL", 77);
  EXPECT_EQ(std::make_pair(10001, 1001), dict.FindRecordAndField("owner", "name", caller));
  try {
    dict.FindFieldOrThrow("owner", "nope", caller);
    FAIL() << "no exception";
  } catch (DbDescError& e) {
    EXPECT_EQ(2003, e.GetCode());
    EXPECT_EQ(77, e.GetLocation().GetLine());
    EXPECT_EQ(StrVector() << "owner" << "nope", e.GetArgs());
  }
  StrVector args;
  // The record is resolved before the field, so an unknown record gives 2002 with just its own
  // name, not 2003 with both names.
  EXPECT_EQ(2002, ErrorOf([&] { dict.FindRecordAndField("truck", "id", caller); }, &args));
  EXPECT_EQ(StrVector("truck"), args);
}

TEST(DbStructTest, EntriesByIndexIdAndName) {
  const DbStruct dict = Parsed(CarImage());
  EXPECT_EQ(dict.GetRecordEntry(10001).firstField, dict.GetRecordEntryByName("owner").firstField);
  // OWNER is 39 bytes in total: 4 of data offset, 4 for OWNER_ID and 31 for NAME. The data length
  // leaves the offset out, which gives 35.
  EXPECT_EQ(35 - 0, dict.GetRecordDataLength("OWNER"));
  EXPECT_EQ('s', dict.GetFieldEntry(4).type);
  EXPECT_EQ(31, dict.GetFieldEntryByNames("owner", "name").length);
  // The image holds no SQL information, yet a valid field id still has an entry, and that entry is
  // zero.
  EXPECT_EQ(0, dict.GetSqlInfo(1001).sqlType);
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
  } cases[] = {
      {"file entry", [&] { dict.GetFileEntry(0); }, 2001},
      {"record -1", [&] { dict.GetRecordEntryAt(-1); }, 2002},
      {"record 2", [&] { dict.GetRecordEntryAt(2); }, 2002},
      {"record id", [&] { dict.GetRecordEntry(10002); }, 2002},
      {"field index", [&] { dict.GetFieldEntryAt(8); }, 2003},
      {"field id", [&] { dict.GetFieldEntry(2000); }, 2003},
      {"field id past the fields", [&] { dict.GetFieldEntry(1002); }, 2003},
      {"negative field id", [&] { dict.GetFieldEntry(-1); }, 2003},
      {"sql info", [&] { dict.GetSqlInfo(5000); }, 2003},
      {"sql info by names", [&] { dict.GetSqlInfoByNames("car", "x"); }, 2003},
  };
  // The bounds are tight: there are 2 records and 8 fields, so indexes 2 and 8 are the first
  // invalid ones. Id 1002 has a valid record part but a position past OWNER's two fields, while
  // 2000 already fails on the record part.
  for (const Case& c : cases) EXPECT_EQ(c.code, ErrorOf(c.call)) << c.what;
}

TEST(DbStructTest, FieldLengthAsText) {
  const DbStruct dict = Parsed(DictImage()
                                   .Record("T")
                                   .Field("ONE", 'c', 1)
                                   .Field("TEXT", 'c', 21)
                                   .Field("BYTES", 'c', 21, 'n', kDbdUnsignedFlag)
                                   .Field("NUM", 'l', 4)
                                   .Build());
  // As text, a character field loses one byte for its terminator, so 21 becomes 20. Length 1 stays
  // 1, and neither a character field flagged as unsigned nor a number is shortened.
  struct Case {
    const char* field;
    bool asText;
    int length;
  } cases[] = {
      {"ONE", true, 1},   {"TEXT", true, 20}, {"TEXT", false, 21},
      {"BYTES", true, 21}, {"NUM", true, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.length, dict.GetFieldLength("t", c.field, c.asText)) << c.field << c.asText;
}

TEST(DbStructTest, UniqueKeys) {
  const DbStruct dict = Parsed(CarImage());
  // The answer is a field id: 0 for ID in CAR and 1000 for OWNER_ID. Because 0 is a valid result,
  // callers must compare with -1 and not test for zero.
  EXPECT_EQ(0, dict.FindUniqueKeyField(10000));
  EXPECT_EQ(1000, dict.FindUniqueKeyFieldByName("owner"));
  EXPECT_EQ(-1, dict.FindUniqueKeyField(10005));
  EXPECT_EQ(-1, dict.FindUniqueKeyFieldByName("truck"));
  EXPECT_EQ('u', dict.GetUniqueKeyFieldEntry("car").keyKind);
  // An unknown record is reported here as a missing field, 2003, and not as 2002.
  EXPECT_EQ(2003, ErrorOf([&] { dict.GetUniqueKeyFieldEntry("truck"); }));

  EXPECT_TRUE(dict.IsUniqueKeyField("car", "id"));
  EXPECT_FALSE(dict.IsUniqueKeyField("car", "plate"));
  // An empty field name is answered without a lookup, even for an unknown table.
  EXPECT_FALSE(dict.IsUniqueKeyField("truck", ""));
  EXPECT_EQ(2003, ErrorOf([&] { dict.IsUniqueKeyField("car", "nope"); }));
}

TEST(DbStructTest, CompoundKeyComponents) {
  DbStruct dict = Parsed(CarImage());
  const int key = dict.FindField("car", "by_maker");
  EXPECT_TRUE(dict.IsCompoundKeyField("car", "by_maker"));
  EXPECT_FALSE(dict.IsCompoundKeyFieldId(0));
  EXPECT_EQ(2003, ErrorOf([&] { dict.IsCompoundKeyFieldId(7000); }));

  DbdKeyTable keys;
  dict.GetKeyEntries(key, keys);
  ASSERT_EQ(3u, keys.size());
  // Key entries refer to components by field table index; MAKER is at index 2.
  EXPECT_EQ(2, keys[0].componentField);
  // Asking for the entries of a plain field is no error, but it does empty the list left from the
  // call before.
  dict.GetKeyEntries(0, keys);
  EXPECT_TRUE(keys.empty());

  // Names are appended to what the list holds; entries replace it.
  StrVector names("KEEP");
  dict.GetKeyFieldNames(key, names);
  EXPECT_EQ(StrVector() << "KEEP" << "MAKER" << "YEAR" << "PLATE", names);
  // The five entries put in beforehand must be gone afterwards. Of the three that replace them,
  // the second is YEAR with its length of 2.
  DbdFieldTable entries(5);
  dict.GetKeyFieldEntries(key, entries);
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ(2, entries[1].length);

  names.clear();
  dict.GetKeyFieldNamesByNames("car", "by_maker", names);
  EXPECT_EQ(3u, names.size());
  EXPECT_EQ(2003, ErrorOf([&] { dict.GetKeyFieldNamesByNames("car", "nope", names); }));

  names.clear();
  dict.GetKeyOrFieldNames("car", "by_maker", names);
  dict.GetKeyOrFieldNames("car", "id", names);
  // A compound key is expanded into its components, whereas a plain field is added exactly as the
  // caller typed it, here in lower case. Both calls append, so the four names add up.
  EXPECT_EQ(StrVector() << "MAKER" << "YEAR" << "PLATE" << "id", names);

  // The id form compares exactly; the name form upper-cases the field.
  EXPECT_TRUE(dict.IsInCompoundKey(key, "YEAR"));
  EXPECT_FALSE(dict.IsInCompoundKey(key, "year"));
  EXPECT_FALSE(dict.IsInCompoundKey(0, "ID"));
  EXPECT_TRUE(dict.IsFieldInCompoundKey("car", "by_maker", "year"));
  // An unknown key answers false here instead of throwing 2003 as the other name lookups for keys
  // do.
  EXPECT_FALSE(dict.IsFieldInCompoundKey("car", "nope", "year"));
}

TEST(DbStructTest, FindCompoundKeyByFieldsMatchesCountAndMembership) {
  DbStruct dict = Parsed(CarImage());
  struct Case {
    std::vector<std::string> fields;
    const char* key;
  } cases[] = {
      {{"MAKER", "YEAR", "PLATE"}, "BY_MAKER"},
      {{"plate", "maker", "year"}, "BY_MAKER"},
      {{"MAKER", "YEAR"}, ""},
      {{"MAKER", "YEAR", "PLATE", "ID"}, ""},
      {{"MAKER", "MAKER", "YEAR"}, "BY_MAKER"},
      {{"MAKER", "YEAR", "ID"}, ""},
      {{}, ""},
  };
  // A key matches when the number of names equals its component count and each given name is one
  // of its components, in whatever order or case. Repeats are not told apart: MAKER, MAKER, YEAR
  // has three names that are all members, so it finds BY_MAKER even though PLATE is absent.
  for (const Case& c : cases) {
    StrVector fields;
    for (const std::string& f : c.fields) fields << f;
    EXPECT_STREQ(c.key, dict.FindCompoundKeyByFields("car", fields)) << fields.size();
  }
  EXPECT_STREQ("", dict.FindCompoundKeyByFields("truck", StrVector("MAKER")));
}

TEST(DbStructTest, FieldsOfARecordType) {
  const DbStruct dict = Parsed(CarImage());
  StrVector names("dropped");
  // Passing false leaves out the group DETAIL and the compound key BY_MAKER, so four of CAR's six
  // fields remain. The list is replaced, which is why "dropped" disappears.
  dict.GetRecordFieldNames(10000, names, false);
  EXPECT_EQ(StrVector() << "ID" << "PLATE" << "MAKER" << "YEAR", names);
  dict.GetRecordFieldNamesByName("car", names, true);
  EXPECT_EQ(6u, names.size());
  DbdFieldTable entries;
  dict.GetRecordFieldEntriesByName("owner", entries, true);
  EXPECT_EQ(2u, entries.size());
  // An unknown record id empties the list and raises nothing.
  dict.GetRecordFieldEntries(10009, entries, true);
  EXPECT_TRUE(entries.empty());
}

TEST(DbStructTest, TablesTheLibraryDoesNotReadArePassedOver) {
  const DbStruct dict = Parsed(DictImage()
                                   .Extras(2, 3, 4, 5)
                                   .Record("T")
                                   .Field("A", 'l', 4)
                                   .Field("B", 'l', 4)
                                   .Key("AB", {"A", "B"})
                                   .Build());
  EXPECT_EQ(2u, dict.GetFileTable().size());
  // The filler byte at position 59 shows that file entries are stored as they came.
  EXPECT_EQ('F', dict.GetFileEntry(1).bytes[59]);
  StrVector names;
  // The key table follows the set, member and sort tables, so the component names come out right
  // only if those fillers are skipped by their exact sizes. AB is the third field, hence id 2.
  dict.GetKeyFieldNames(2, names);
  EXPECT_EQ(StrVector() << "A" << "B", names);
  EXPECT_EQ(512, dict.GetHeader().pageSize);
}

TEST(DbStructTest, NamesCutShortAreEmptyAndCountsStay) {
  const std::string image = CarImage();
  // Cut in the middle of the record name OWNER: the field names are all missing.
  const std::size_t owner = image.find("OWNER\n");
  // The cut leaves "OWN" without its line end. That remainder is kept as a name, and the field
  // names behind it become empty strings, so the name list still has one item per field entry.
  const DbStruct dict = Parsed(image.substr(0, owner + 3));
  const StrVector records = dict.GetRecordNames();
  const StrVector fields = dict.GetFieldNames();
  EXPECT_EQ(StrVector() << "CAR" << "OWN", records);
  ASSERT_EQ(dict.GetFieldTable().size(), fields.size());
  for (const std::string& name : fields) EXPECT_EQ("", name);
  EXPECT_EQ(0, dict.GetSqlInfo(1001).length);
}

TEST(DbStructTest, CarriageReturnStaysInTheName) {
  const DbStruct dict = Parsed(DictImage().Record("car\r").Field("id", 'l', 4).Build());
  // Only the line feed ends a name. The carriage return belongs to it, while the letters are still
  // turned to upper case.
  EXPECT_EQ(-1, dict.FindRecord("CAR"));
  EXPECT_EQ(10000, dict.FindRecord("car\r"));
  EXPECT_EQ(StrVector("CAR\r"), dict.GetRecordNames());
}

// Field ids give a field's position in 3 decimal digits: a record type of
// 1000 fields would hand out the ids of the next record type.
TEST(DbStructTest, RecordTypeOfAThousandFieldsIsRefused) {
  // With 999 fields the last one gets id 998 and SMALL starts at 1000. From 1000 fields on, Parse
  // must fail with 10070 and keep the CAR dictionary loaded before.
  for (int fields : {999, 1000, 1200}) {
    SCOPED_TRACE(fields);
    DictImage image;
    image.Record("BIG");
    for (int i = 0; i < fields; ++i) image.Field("C" + std::to_string(i), 'c', 1);
    image.Record("SMALL").Field("A", 'l', 4);
    DbStruct dict = Parsed(CarImage());
    GuardedBytes bytes(image.Build());
    if (fields < 1000) {
      dict.Parse(bytes.data(), bytes.size());
      EXPECT_EQ(998, dict.FindField("BIG", "C998"));
      EXPECT_EQ(1000, dict.FindField("SMALL", "A"));
      continue;
    }
    EXPECT_EQ(10070, ErrorOf([&] { dict.Parse(bytes.data(), bytes.size()); }));
    // The dictionary stays as it was.
    EXPECT_EQ(-1, dict.FindRecord("BIG"));
    EXPECT_EQ(1001, dict.FindField("owner", "name"));
  }
}

TEST(DbStructTest, DamagedImagesAreRefusedWithoutReadingPastTheEnd) {
  const std::string good = CarImage();
  // The names start right behind the key table, so the first "CAR" line marks where the tables
  // end. Cutting one byte earlier truncates the last key entry.
  const std::size_t tablesEnd = good.find("CAR\n");
  struct Case {
    const char* what;
    std::string image;
  } cases[] = {
      {"empty", ""},
      {"header cut short", good.substr(0, 21)},
      {"header only", good.substr(0, 22)},
      {"record table cut short", good.substr(0, 22 + 12 + 5)},
      {"key table cut short", good.substr(0, tablesEnd - 1)},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Each count is damaged in two ways on a fresh copy: -1 tests the sign check, and 30000 promises
  // more entries than the bytes can hold.
  for (std::size_t offset : {DictImage::kFileCount, DictImage::kRecordCount,
                             DictImage::kFieldCount, DictImage::kSetCount,
                             DictImage::kMemberCount, DictImage::kSortCount,
                             DictImage::kKeyCount}) {
    std::string image = good;
    DictImage::SetInt16(image, offset, -1);
    all.push_back({"negative count", image});
    image = good;
    DictImage::SetInt16(image, offset, 30000);
    all.push_back({"count beyond the image", image});
  }
  std::string negativeLength = good;
  DictImage::SetInt16(negativeLength, 22 + 2, 2);  // totalLength below dataOffset 4
  all.push_back({"record shorter than its data offset", negativeLength});

  // One dictionary goes through all the refused images, so a partial change by an earlier one
  // would show in the checks at the end.
  DbStruct dict = Parsed(good);
  dict.name = "KEPT";
  for (const Case& c : all) {
    GuardedBytes bytes(c.image);
    EXPECT_EQ(10070, ErrorOf([&] { dict.Parse(bytes.data(), bytes.size()); })) << c.what;
  }
  EXPECT_EQ(10070, ErrorOf([&] { dict.Parse(nullptr, 100); }));
  // A refused image leaves the dictionary as it was.
  EXPECT_EQ("KEPT", dict.name);
  EXPECT_EQ(1001, dict.FindField("owner", "name"));
}

TEST(DbStructTest, CopiesAreIndependent) {
  DbStruct dict = Parsed(CarImage());
  dict.name = "CARS";
  dict.dbNumber = 7;
  DbStruct copy(dict);
  dict.Clear();
  EXPECT_EQ(-1, dict.FindRecord("car"));
  EXPECT_EQ(-1, dict.dbNumber);
  EXPECT_EQ(512, dict.GetHeader().pageSize);  // Clear keeps the header
  EXPECT_EQ(10001, copy.FindRecord("owner"));
  EXPECT_EQ(7, copy.GetDbNumber());
  // Self-assignment must not destroy the contents it is about to copy. The address and dereference
  // leave the meaning unchanged.
  copy = *&copy;
  EXPECT_STREQ("CARS", copy.GetName());
}

}  // namespace
