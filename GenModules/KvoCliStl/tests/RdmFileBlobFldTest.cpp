// File blob fields at the level of the client calls: which file and mode
// byte reach the library, what a row read and write ask for, and what is
// left behind when a step fails.

#include "RdmFileBlobFld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbDesc.h"
#include "DictImage.h"
#include "KvoBuf.h"
#include "KvoExceptBaseArg.h"
#include "KvoZLibExcept.h"
#include "RdmTable.h"
#include "RecordFixture.h"
#include "RecordingClient.h"
#include "kv_z_stub.h"

namespace {

using Calls = std::vector<std::string>;

// DATAS (CODE 'l' unique, ADDR 'l', SIZE 'l') in tablespace TEXTS, number
// 12, handle 7; NOTE has no blob fields.
DbDesc TextsDesc() {
  // The field names are in upper case here, while the tests bind "Addr" and "Size", so the binding
  // must not depend on case.
  const std::string image = DictImage()
                                .Record("DATAS")
                                .Field("CODE", 'l', 4, 'u')
                                .Field("ADDR", 'l', 4)
                                .Field("SIZE", 'l', 4)
                                .Record("NOTE")
                                .Field("TEXT", 'c', 21)
                                .Build();
  DbDesc desc;
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "texts", 12, nullptr);
  // The handle 7 and the database number 12 come back in the logged client calls, which is how the
  // tests tell where a value was taken from.
  desc.SetHandle(7);
  return desc;
}

// Gives the block that a compressed field is expected to store. kvCompressBuf allocates it, so the
// bytes are copied with their length, as they may hold NULs, and the array is then freed here.
std::string Block(const std::string& text) {
  unsigned char* block = nullptr;
  unsigned length = 0;
  kvCompressBuf(block, length, text.data(), static_cast<unsigned>(text.size()), 9);
  std::string bytes(reinterpret_cast<char*>(block), length);
  delete[] block;
  return bytes;
}

class FileBlobCallTest : public ::testing::Test {
 protected:
  // The members are set up in the order of their declaration: the recording client first, then the
  // description, then the table that points to it.
  FileBlobCallTest() : desc(TextsDesc()), datas(&desc, "DATAS") {}

  // Sets the record in memory only. No client call is needed, so nothing is added to the log.
  void Row(long addr, long size) {
    datas.GetField("ADDR") = addr;
    datas.GetField("SIZE") = size;
  }
  // Both fields as one text, so that id 77 and size 4 compare as "77/4".
  std::string RowText() {
    return datas.GetField("ADDR").AsString() + "/" + datas.GetField("SIZE").AsString();
  }

  RecordingClient client;
  DbDesc desc;
  RdmTable datas;
};

// A logged call shows the handle, the size, the id or the data, the file and the mode byte.
// Read(40, 3, true) on file 5 thus gives FindData(7,3,40,5,1).
TEST_F(FileBlobCallTest, FileAndModeByteReachTheLibrary) {
  const struct {
    int file;
    bool flag;
    const char* read;
    const char* write;
  } cases[] = {
      {0, false, "FindData(7,3,40,0,0)", "WriteData(7,3,\"xyz\",0,0)"},
      {0, true, "FindData(7,3,40,0,1)", "WriteData(7,3,\"xyz\",0,1)"},
      {5, true, "FindData(7,3,40,5,1)", "WriteData(7,3,\"xyz\",5,1)"},
      // No file: the tablespace's own database number.
      {-1, false, "FindData(7,3,40,12,0)", "WriteData(7,3,\"xyz\",12,0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    // Empties the log, so each case compares just its own read and write.
    client.Forget();
    RdmFileBlobFld field(datas, c.file, "Addr", "Size", false);
    client.reply = "abc";
    ASSERT_STREQ("abc", std::string(field.Read(40, 3, c.flag), 3).c_str());
    unsigned size = 3;
    field.Write("xyz", size, c.flag);
    EXPECT_EQ((Calls{c.read, c.write}), client.Calls());
  }
}

TEST_F(FileBlobCallTest, RowReadAsksForTheRowsIdAndSize) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", false);
  Row(31, 5);
  client.reply = "hello";
  KvoBuf out;
  // The id and the size come from the record's fields, and afterwards they stand in BlobId and
  // BlobSize.
  ASSERT_TRUE(field.ReadFromRow(out, false));
  EXPECT_EQ(std::string("hello"), std::string(out.GetData(), out.GetSize()));
  EXPECT_EQ(31, field.BlobId);
  EXPECT_EQ(5u, field.BlobSize);

  // A size of 0 still asks the library; there is no data then.
  client.Forget();
  Row(32, 0);
  client.reply = "";
  EXPECT_FALSE(field.ReadFromRow(true));
  EXPECT_EQ(nullptr, field.BlobData);
  EXPECT_EQ(0u, field.BlobSize);
  EXPECT_EQ(32, field.BlobId);
  EXPECT_EQ((Calls{"FindData(7,0,32,0,1)"}), client.Calls());
  std::string text = "old";
  // For an empty blob the text form answers true and clears the old text, whereas the form without
  // an output answers false.
  EXPECT_TRUE(field.ReadFromRow(text, false));
  EXPECT_EQ("", text);
}

TEST_F(FileBlobCallTest, RowTextEndsAtItsNulOrWithTheData) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", false);
  std::string text;
  Row(1, 6);
  // Six bytes with a NUL at index 2, so only "ab" is taken. The second reply has no NUL, and there
  // the byte count has to end the text.
  client.reply = std::string("ab\0cde", 6);
  EXPECT_TRUE(field.ReadFromRow(text, false));
  EXPECT_EQ("ab", text);
  Row(1, 3);
  client.reply = "xyz";
  EXPECT_TRUE(field.ReadFromRow(text, false));
  EXPECT_EQ("xyz", text);
}

TEST_F(FileBlobCallTest, WriteToRowStoresTheTextWithItsNul) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", false);
  // The first store gets id 77 and the next one 78, which is how the row below shows that a second
  // blob was made.
  client.nextId = 77;
  EXPECT_TRUE(field.WriteToRow(std::string("abc"), false));
  EXPECT_EQ((Calls{"WriteData(7,4,\"abc\",0,0)"}), client.Calls());
  EXPECT_EQ("77/4", RowText());
  EXPECT_EQ(77, field.BlobId);

  // The byte count of the plain form is the row's size field.
  client.Forget();
  // The string form counts its own bytes, but the pointer form has no length and takes it from the
  // SIZE field. With 2 there, only "xy" of "xyz" is stored.
  Row(0, 2);
  EXPECT_TRUE(field.WriteToRow("xyz", true));
  EXPECT_EQ((Calls{"WriteData(7,2,\"xy\",0,1)"}), client.Calls());
  EXPECT_EQ("78/2", RowText());
}

TEST_F(FileBlobCallTest, FailedStoreLeavesTheRowAlone) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", false);
  // With 5 as the id and 9 as the size, the result shows which of the two fields the failed write
  // reached.
  Row(5, 9);
  client.Answer("WriteData", {10057});
  EXPECT_EQ(10057, ErrorOf([&] { field.WriteToRow(std::string("abc"), false); }));
  // Only the size of the text was set before the store.
  EXPECT_EQ("5/4", RowText());
  unsigned size = 3;
  client.Answer("WriteData", {10057});
  EXPECT_EQ(10057, ErrorOf([&] { field.Write("xyz", size, false); }));
  // Write with an explicit size sets no field before the store succeeds. The size is still 4 and
  // not 3.
  EXPECT_EQ("5/4", RowText());
}

TEST_F(FileBlobCallTest, FailedReadKeepsSizeAndDataTogether) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", false);
  client.reply = "abc";
  field.Read(1, 3, false);
  // The failing read asks for 100 bytes after a good read of 3. If the size were set before the
  // call, BlobSize would promise 100 bytes over a 3-byte buffer.
  client.Answer("FindData", {10002});
  EXPECT_EQ(10002, ErrorOf([&] { field.Read(2, 100, false); }));
  EXPECT_EQ(3u, field.BlobSize);
  EXPECT_EQ("abc", std::string(field.BlobData, field.BlobSize));
  EXPECT_EQ(0, client.outstanding);
}

// A field object is unbound when its table object is unbound, when the table name is empty or when
// a field name is empty. All row operations then raise 2011.
TEST_F(FileBlobCallTest, UnboundFieldsRefuseRowOperations) {
  RdmTable unbound;
  RdmFileBlobFld fromUnboundTable(unbound, 0, "Addr", "Size", false);
  RdmFileBlobFld noTable(&desc, 0, "", "Addr", "Size", false);
  RdmFileBlobFld noSizeField(&desc, 0, "DATAS", "Addr", "", false);
  for (RdmFileBlobFld* field : {&fromUnboundTable, &noTable, &noSizeField}) {
    EXPECT_FALSE(field->IsBound());
    std::string text;
    KvoBuf buffer;
    EXPECT_EQ(2011, ErrorOf([&] { field->ReadFromRow(false); }));
    EXPECT_EQ(2011, ErrorOf([&] { field->ReadFromRow(buffer, false); }));
    EXPECT_EQ(2011, ErrorOf([&] { field->ReadFromRow(text, false); }));
    EXPECT_EQ(2011, ErrorOf([&] { field->WriteToRow("abc", false); }));
    EXPECT_EQ(2011, ErrorOf([&] { field->WriteToRow(text, false); }));
  }
  // The refusals come before any client call, so no blob can be stored without a row to refer to
  // it.
  EXPECT_TRUE(client.Calls().empty());

  // By explicit id and size the description is enough.
  client.reply = "abc";
  EXPECT_EQ("abc", std::string(noTable.Read(3, 3, false), 3));
  // Without one there is nothing to read from.
  RdmFileBlobFld none;
  EXPECT_EQ(2011, ErrorOf([&] { none.Read(3, 3, false); }));
  unsigned size = 3;
  EXPECT_EQ(2011, ErrorOf([&] { none.Write("abc", size, false); }));
  EXPECT_EQ((Calls{"FindData(7,3,3,0,0)"}), client.Calls());

  // An unknown table is the table object's error.
  EXPECT_EQ(2002, ErrorOf([&] { RdmFileBlobFld(&desc, 0, "NOPE", "A", "B", false); }));
}

TEST_F(FileBlobCallTest, CompressedFieldStoresAndReadsBlocks) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", true);
  const std::string text(300, 'k');
  KvoBuf buffer(text);
  const int id = field.Write(buffer, false);
  // The block covers 301 bytes, the 300 characters and their NUL. The row gets the length of the
  // block, and after reading back BlobSize is 301.
  const std::string block = Block(text + '\0');
  EXPECT_EQ(block, std::string(buffer.GetData(), buffer.GetSize()));
  EXPECT_EQ(std::to_string(id) + "/" + std::to_string(block.size()), RowText());

  client.reply = block;
  std::string back;
  EXPECT_TRUE(field.ReadFromRow(back, false));
  EXPECT_EQ(text, back);
  EXPECT_EQ(text.size() + 1, field.BlobSize);
  // The library is asked for the stored length of the block, as the unpacked length is known only
  // once the block has been read.
  EXPECT_EQ("FindData(7," + std::to_string(block.size()) + "," + std::to_string(id) + ",0,0)",
            client.Calls().back());

  // A stored blob that is no block.
  client.reply = "plain text";
  KvoBuf out;
  int code = 0;
  // Caught by its own type, since unpacking raises a KvoZLibExcept and the test needs its code.
  try {
    field.Read(id, 10, out, false);
  } catch (KvoZLibExcept& e) {
    code = e.GetCode();
  }
  EXPECT_EQ(855, code);
  // The size of the last good read, 301, is still there, so a block that cannot be unpacked does
  // not disturb the earlier result.
  EXPECT_EQ(text.size() + 1, field.BlobSize);
  EXPECT_EQ(0, client.outstanding);
}

TEST_F(FileBlobCallTest, CompressedFieldRefusesPlainOnlyOperations) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", true);
  KvoBuf buffer;
  // Without an output, or with a raw buffer, a row read is for plain blobs only and raises 2012.
  // The text form is the one that unpacks.
  EXPECT_EQ(2012, ErrorOf([&] { field.ReadFromRow(false); }));
  EXPECT_EQ(2012, ErrorOf([&] { field.ReadFromRow(buffer, false); }));

  // A compressed write hands the block and its length back through its arguments. The const buffer
  // and the const size cannot take them, so these forms raise an error.
  const KvoBuf constant(std::string("abc"));
  const unsigned size = 3;
  // Both writes go through one loop, so code and argument text are checked alike for each form.
  for (auto write : std::vector<std::function<void()>>{
           [&] { field.Write(constant, false); }, [&] { field.Write("abc", size, false); }}) {
    int code = 0;
    StrVector args;
    try {
      write();
    } catch (KvoExceptBaseArg& e) {
      code = e.GetCode();
      args = e.GetArgs();
    }
    EXPECT_EQ(4, code);
    EXPECT_EQ(StrVector("Invalid in Compressing mode"), args);
  }
  EXPECT_TRUE(client.Calls().empty());
}

TEST_F(FileBlobCallTest, CopiesOwnTheirData) {
  RdmFileBlobFld field(datas, 0, "Addr", "Size", false);
  client.reply = "abcd";
  field.Read(61, 4, false);
  RdmFileBlobFld copy(field);
  // Assignment is tried on an empty object, so it has to take over the binding as well as the
  // data.
  RdmFileBlobFld assigned;
  assigned = field;
  for (const RdmFileBlobFld* other : {&copy, &assigned}) {
    EXPECT_EQ(61, other->BlobId);
    EXPECT_EQ(4u, other->BlobSize);
    ASSERT_NE(nullptr, other->BlobData);
    // Different pointers with equal bytes: each object has its own buffer, so one can read again
    // or go away without touching the others.
    EXPECT_NE(field.BlobData, other->BlobData);
    EXPECT_EQ("abcd", std::string(other->BlobData, other->BlobSize));
    EXPECT_TRUE(other->IsBound());
  }
  // The copies stay when the original reads another blob.
  client.reply = "zz";
  field.Read(62, 2, false);
  EXPECT_EQ("abcd", std::string(copy.BlobData, copy.BlobSize));
  // A copy reads the row the original's table stands at.
  Row(63, 2);
  client.reply = "qq";
  EXPECT_TRUE(assigned.ReadFromRow(false));
  EXPECT_EQ(63, assigned.BlobId);
}

}  // namespace
