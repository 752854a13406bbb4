// File blob fields against the stand-in client library: rows that refer to
// data-file blobs, as the technical texts do, plain and compressed, with
// the data file found by number or through SYSDB "fileblobs".

#include "RdmFileBlobFld.h"

#include <gtest/gtest.h>

#include <string>

#include "DbDesc.h"
#include "DbDescMap.h"
#include "KvoBuf.h"
#include "RdmTable.h"
#include "RecordFixture.h"
#include "StandInStore.h"

namespace {

const char kTablespaces[] =
    "INSERT INTO TABLESPACE VALUES ('SYSDB', 19, 1, 0, 0, 0), ('TEXTS', 3, 1, 0, 0, 0);\n";
// The alias TECHTEXT leads to data file 4, which the alias tests expect back as the file number.
const char kFileblobs[] =
    "CREATE TABLE fileblobs(fb_alias CHAR(32) UNIQUE, fb_id INTEGER);\n"
    "INSERT INTO fileblobs VALUES ('TECHTEXT', 4);\n";

// Rows 1 and 2 refer to blobs of data file 0 stored with mode 0.
const char kTexts[] =
    "CREATE TABLE S_Datas(code INTEGER UNIQUE, Addr LONG, Size LONG);\n"
    "INSERT INTO S_Datas VALUES (1, 100, 12), (2, 100, 0);\n";

class FileBlobStandInTest : public ::testing::Test {
 protected:
  FileBlobStandInTest() : store(std::string(kSqlInfoTables) + kTablespaces + kFileblobs) {
    store.AddTablespace("TEXTS", kTexts);
    // Ten characters, a NUL and an x make the 12 bytes that row 1 gives as its size. The x after
    // the NUL shows whether a reader stops at the NUL.
    store.AddDataBlob(0, 0, 100, std::string("Motor: 1.9\0", 11) + "x");
    tablespaces.SetHandle(session.handle());
    EXPECT_TRUE(tablespaces.OpenAll(false));
    desc = tablespaces.GetDescCopy("TEXTS");
    // The table keeps a pointer to desc, so desc is filled first and, being declared before datas,
    // is destroyed after it.
    datas = RdmTable(&desc, "S_Datas");
  }

  bool Find(int code) {
    datas.GetField("code") = code;
    return datas.FindRecByKey("code");
  }

  StandInStore store;
  StandInSession session;
  DbDescMap tablespaces;
  DbDesc desc;
  RdmTable datas;
};

TEST_F(FileBlobStandInTest, ReadsTheTextsARowRefersTo) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", false);
  ASSERT_TRUE(Find(1));
  std::string text;
  EXPECT_TRUE(field.ReadFromRow(text, false));
  // The text form stops at the NUL after 10 characters, while the buffer form below hands over all
  // 12 bytes.
  EXPECT_EQ("Motor: 1.9", text);
  KvoBuf bytes;
  EXPECT_TRUE(field.ReadFromRow(bytes, false));
  EXPECT_EQ(12u, bytes.GetSize());
  EXPECT_EQ(100, field.BlobId);

  // The blob is kept under its mode: mode 1 holds none of that id.
  EXPECT_EQ(10002, ErrorOf([&] { field.ReadFromRow(true); }));

  // A size of 0 asks for nothing and gives no data.
  ASSERT_TRUE(Find(2));
  EXPECT_FALSE(field.ReadFromRow(false));
  EXPECT_EQ(nullptr, field.BlobData);
}

TEST_F(FileBlobStandInTest, WrittenRowsReadBack) {
  const struct {
    bool compressed;
    std::string text;
  } cases[] = {
      {false, "abc"},
      {true, "abc"},
      {true, std::string(5000, 'w') + "end"},
  };
  // Counted up before use, so the rows get the codes 11 to 13 and do not clash with rows 1 and 2
  // in the unique field.
  int code = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    RdmFileBlobFld field(datas, 0, "Addr", "Size", c.compressed);
    datas.ClearRec();
    datas.GetField("code") = ++code;
    // This stores the blob and sets Addr and Size in the record in memory. The row itself is
    // written only by NewRec below.
    ASSERT_TRUE(field.WriteToRow(c.text, true));
    const unsigned stored = static_cast<unsigned>(datas.GetField("Size").AsULong());
    // Size holds what lies in the data file: the length of the block when compressed, or the text
    // with its NUL, 3 + 1 = 4, when plain.
    if (c.compressed) {
      EXPECT_EQ(field.BlobSize, stored);
      EXPECT_EQ(std::string("3S"), std::string(field.BlobData, 2));
    } else {
      EXPECT_EQ(4u, stored);
      EXPECT_EQ(std::string("abc\0", 4), std::string(field.BlobData, field.BlobSize));
    }
    datas.NewRec();

    // Emptied first, so that the values used for reading come from the stored row and not from the
    // write.
    datas.ClearRec();
    ASSERT_TRUE(Find(code));
    RdmFileBlobFld reader(datas, 0, "Addr", "Size", c.compressed);
    std::string back;
    EXPECT_TRUE(reader.ReadFromRow(back, true));
    EXPECT_EQ(c.text, back);
    // After a read BlobSize is the unpacked length with the NUL, 5004 for the text of 5003
    // characters, and not the row's Size.
    EXPECT_EQ(c.text.size() + 1, reader.BlobSize);
  }
}

TEST_F(FileBlobStandInTest, CompressedWriteOfABufferGivesTheBlock) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", true);
  KvoBuf buffer(std::string(2000, 'z'));
  // Write replaces the contents of the buffer with the block, so from here on its size is the
  // stored size that Read has to be given.
  const int id = field.Write(buffer, false);
  ASSERT_GE(buffer.GetSize(), 6u);
  EXPECT_EQ(std::string("3S"), std::string(buffer.GetData(), 2));
  EXPECT_LT(buffer.GetSize(), 100u);
  EXPECT_EQ(buffer.GetSize(), datas.GetField("Size").AsULong());
  EXPECT_EQ(id, datas.GetField("Addr").AsLong());

  KvoBuf back;
  EXPECT_TRUE(field.Read(id, buffer.GetSize(), back, false));
  EXPECT_TRUE(back == std::string(2000, 'z').c_str());
}

TEST_F(FileBlobStandInTest, DataFileFoundByAlias) {
  RdmFileBlobFld field(datas, std::string("TECHTEXT"), "Addr", "Size", false);
  EXPECT_EQ(4, field.GetFileNumber());
  // A file found by alias is used under mode 2, a file given by number under mode 0 or 1. The two
  // forms therefore do not see each other's blobs even in the same file.
  EXPECT_EQ(2, field.GetModeFlag(false));
  unsigned size = 5;
  const int id = field.Write("hello", size, false);
  EXPECT_EQ("hello", std::string(field.Read(id, 5, true), 5));
  // Stored in file 4 under mode 2, not in file 4 by number.
  RdmFileBlobFld byNumber(&desc, 4, "S_Datas", "Addr", "Size", false);
  EXPECT_EQ(10002, ErrorOf([&] { byNumber.Read(id, 5, false); }));

  // The form over two field objects finds the same file.
  RdmFileBlobFld fromFields("TECHTEXT", datas.GetField("Addr"), datas.GetField("Size"), false);
  EXPECT_EQ(4, fromFields.GetFileNumber());
  EXPECT_TRUE(fromFields.IsBound());
  EXPECT_EQ("hello", std::string(fromFields.Read(id, 5, false), 5));
}

TEST_F(FileBlobStandInTest, UnknownAliasFailsAtFirstUse) {
  RdmFileBlobFld field(&desc, std::string("NOWHERE"), "S_Datas", "Addr", "Size", false);
  // The constructor raises nothing for an alias it cannot find and only keeps -1. The error, 2003
  // with the alias as its argument, comes with the first read or write.
  EXPECT_EQ(-1, field.GetFileNumber());
  ASSERT_TRUE(Find(1));
  StrVector args;
  EXPECT_EQ(2003, ErrorOf([&] { field.ReadFromRow(false); }, &args));
  EXPECT_EQ(StrVector("NOWHERE"), args);
  EXPECT_EQ(2003, ErrorOf([&] { field.WriteToRow(std::string("x"), false); }));
  // The row's fields were not given an id.
  EXPECT_EQ(100, datas.GetField("Addr").AsLong());
}

TEST(FileBlobAliasTest, SysdbWithoutFileblobsFindsNoFile) {
  // The store is built without kFileblobs, so the lookup meets a missing table and not just a
  // missing row. The answer is the same -1.
  StandInStore store(std::string(kSqlInfoTables) + kTablespaces);
  store.AddTablespace("TEXTS", kTexts);
  StandInSession session;
  DbDescMap tablespaces;
  tablespaces.SetHandle(session.handle());
  ASSERT_TRUE(tablespaces.OpenAll(false));
  DbDesc texts = tablespaces.GetDescCopy("TEXTS");
  RdmFileBlobFld field(&texts, std::string("TECHTEXT"), "S_Datas", "Addr", "Size", false);
  EXPECT_EQ(-1, field.GetFileNumber());
}

}  // namespace
