/*
 * Checks that a dictionary survives the trip from image to memory, back to an image, and through
 * .dbd files. FullImage() supplies the bytes, Parsed() turns them into a DbStruct, and the results
 * are compared byte for byte with the original image. The file tests work in a directory that the
 * fixture creates before each test and removes after it. The last test repeats the trip through
 * DbDesc, which treats the name differently when loading.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "DbDesc.h"
#include "DbDescError.h"
#include "DbStruct.h"
#include "DictImage.h"
#include "FileDirs.h"
#include "KvoUtilsFile.h"

namespace {

// A dictionary with entries in every table, so that their order shows.
std::string FullImage() {
  return DictImage()
      .Record("CAR")
      .Field("ID", 'l', 4, 'u')
      .Field("MAKER", 'c', 21)
      .Field("YEAR", 's', 2)
      .Key("BY_MAKER", {"MAKER", "YEAR"})
      .Record("OWNER")
      .Field("NAME", 'c', 31)
      .Extras(2, 1, 3, 2)
      .Build();
}

// A fresh directory under the temporary directory, removed afterwards.
class DictFileTest : public ::testing::Test {
 protected:
  // The counter keeps names apart when two tests of one process start within the same clock tick;
  // the process id does so for parallel runs. If the directory cannot be made, the assertion keeps
  // the test body from running.
  void SetUp() override {
    std::ostringstream name;
    name << GetTempDir(true) << "kvodbd" << GetCurrentProcessId() << "_" << GetTickCount() << "_"
         << ++counter_;
    dir_ = name.str() + "\\";
    ASSERT_TRUE(MakeDirectoryTree(dir_, true));
  }
  void TearDown() override { RemoveDirectoryTree(dir_, true, true, false); }

  std::string Read(const std::string& path) const {
    std::string bytes;
    KvoUtils::LoadFile(path, bytes, true);
    return bytes;
  }

  DbStruct Parsed(const std::string& image) const {
    DbStruct dict;
    dict.InitFromImage(image.data(), static_cast<int>(image.size()), "cars", 7);
    return dict;
  }

  // Ends in a backslash, so tests append file names directly.
  std::string dir_;
  static unsigned counter_;
};

unsigned DictFileTest::counter_ = 0;

TEST_F(DictFileTest, SerializeGivesBackTheImage) {
  const std::string image = FullImage();
  const DbStruct dict = Parsed(image);
  char* bytes = nullptr;
  int length = -1;
  ASSERT_EQ(0, dict.Serialize(&bytes, &length));
  // Serialize hands over a new[] array. Owning it at once frees it even when an assertion below
  // leaves the test early.
  const std::unique_ptr<char[]> owned(bytes);
  // The sum is 364: a 22-byte header, the fixed-size table entries, then the names without
  // terminators. Of the entries, 12 * 2 are the record types and 20 * 5 the fields, where BY_MAKER
  // counts as the fifth. 3 + 5 is CAR and OWNER; 2 + 5 + 4 + 8 + 4 is the field names.
  ASSERT_EQ(22 + 60 * 2 + 12 * 2 + 20 * 5 + 12 * 1 + 8 * 3 + 4 * 2 + 8 * 2 +
                (3 + 5) + (2 + 5 + 4 + 8 + 4) + 7,
            length);
  EXPECT_EQ(image, std::string(bytes, length));

  DbStruct again;
  again.Parse(bytes, length);
  EXPECT_EQ(dict.GetRecordNames(), again.GetRecordNames());
  EXPECT_EQ(dict.GetFieldNames(), again.GetFieldNames());
  EXPECT_EQ(dict.FindField("CAR", "BY_MAKER"), again.FindField("CAR", "BY_MAKER"));

  char* empty = nullptr;
  // An empty dictionary still writes its header, and nothing more.
  ASSERT_EQ(0, DbStruct().Serialize(&empty, &length));
  EXPECT_EQ(22, length);
  delete[] empty;
}

TEST_F(DictFileTest, WriteDbdFileJoinsDirectoryNameAndExtension) {
  const std::string image = FullImage();
  const DbStruct dict = Parsed(image);
  EXPECT_EQ(0, dict.WriteDbdFile(dir_.c_str()));
  EXPECT_EQ(image, Read(dir_ + "CARS.dbd"));

  // Without its final backslash the directory's last component becomes the
  // start of the file name, in the parent directory.
  ASSERT_TRUE(MakeDirectoryTree(dir_ + "sub", true));
  EXPECT_EQ(0, dict.WriteDbdFile((dir_ + "sub").c_str()));
  EXPECT_EQ(image, Read(dir_ + "subCARS.dbd"));

  // The directory is not created on demand; a missing one gives 10006.
  EXPECT_EQ(10006, dict.WriteDbdFile((dir_ + "missing\\").c_str()));
}

TEST_F(DictFileTest, AnExistingFileIsEmptiedFirst) {
  const std::string image = FullImage();
  // The old file is twice as long as the image, so bytes left behind by a plain overwrite would
  // show up in the comparison.
  ASSERT_TRUE(KvoUtils::SaveFile(std::string(image.size() * 2, 'x'), dir_ + "CARS.dbd", true,
                                 false, false));
  EXPECT_EQ(0, Parsed(image).WriteDbdFile(dir_.c_str()));
  EXPECT_EQ(image, Read(dir_ + "CARS.dbd"));
}

TEST_F(DictFileTest, LoadersAndTheirNames) {
  const std::string image = FullImage();
  ASSERT_TRUE(KvoUtils::SaveFile(KvoBuf(image.data(), static_cast<unsigned>(image.size())),
                                 dir_ + "cars.dbd", true, false, false));
  DbStruct loaded;
  EXPECT_EQ(0, loaded.LoadDbdFile((dir_ + "cars.dbd").c_str(), "cars", 9));
  // Loading a file keeps the name as given, whereas InitFromImage upper-cases it, as the check on
  // Parsed() below shows.
  EXPECT_STREQ("cars", loaded.GetName());
  EXPECT_EQ(9, loaded.GetDbNumber());
  EXPECT_EQ(10001, loaded.FindRecord("owner"));
  EXPECT_STREQ("CARS", Parsed(image).GetName());

  // A missing file leaves the dictionary as it was.
  EXPECT_EQ(10011, loaded.LoadDbdFile((dir_ + "none.dbd").c_str(), "other", 1));
  EXPECT_STREQ("cars", loaded.GetName());
  EXPECT_EQ(10001, loaded.FindRecord("OWNER"));

  // A damaged file is refused as a damaged image.
  ASSERT_TRUE(KvoUtils::SaveFile(image.substr(0, 40), dir_ + "cut.dbd", true, false, false));
  try {
    loaded.LoadDbdFile((dir_ + "cut.dbd").c_str(), "cut", 2);
    FAIL() << "a cut file was taken";
  } catch (const DbDescError& e) {
    EXPECT_EQ(10070, e.GetCode());
  }
  EXPECT_STREQ("cars", loaded.GetName());
}

TEST_F(DictFileTest, DescriptionWritesAndLoadsItsDictionary) {
  const std::string image = FullImage();
  DbDesc desc;
  desc.InitFromImage(image.data(), static_cast<int>(image.size()), "cars", 4, nullptr);
  char* bytes = nullptr;
  int length = 0;
  ASSERT_EQ(0, desc.GetImage(&bytes, &length));
  EXPECT_EQ(image, std::string(bytes, length));
  // CheckImage stores a new array in the same pointer, so the first must be released before the
  // call.
  delete[] bytes;
  ASSERT_EQ(0, desc.CheckImage(&bytes, &length));
  delete[] bytes;
  EXPECT_EQ(0, desc.WriteDbdFile(dir_.c_str()));

  DbDesc loaded;
  EXPECT_EQ(0, loaded.LoadDbdFile((dir_ + "CARS.dbd").c_str(), "cars", 4));
  // Here the name passed as "cars" comes back upper-cased, unlike after DbStruct::LoadDbdFile.
  EXPECT_STREQ("CARS", loaded.GetDbName());
  EXPECT_EQ(4, loaded.GetDbNumber());
  EXPECT_EQ(desc.GetFieldId("CAR", "YEAR"), loaded.GetFieldId("car", "year"));
  EXPECT_EQ(10011, loaded.LoadDbdFile((dir_ + "none.dbd").c_str(), "x", 1));
  // The failed load leaves the earlier name in place.
  EXPECT_STREQ("CARS", loaded.GetDbName());
  EXPECT_EQ(10006, loaded.WriteDbdFile((dir_ + "missing\\").c_str()));
}

}  // namespace
