// Connection settings in the registry (HKEY_LOCAL_MACHINE under Wine):
// every test works on a connection name of its own and removes it.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "KvConn.h"
#include "LoginBlock.h"

namespace {

const char kParent[] = "software\\vezivodozaz\\";

// Process id and counter together make the name unique, so tests do not meet each other's keys in
// the shared registry.
std::string NewName() {
  static int serial = 0;
  return "kvconn-settings-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++serial);
}

std::string ComputerName() {
  // A NetBIOS computer name has at most 15 characters, which leaves one byte for the NUL.
  char name[16] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? name : "";
}

class KvConnSettingsTest : public ::testing::Test {
 protected:
  KvConnSettingsTest() : name_(NewName()) {}
  ~KvConnSettingsTest() override {
    // The result is ignored because some tests never create the key or have already deleted it.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kParent) + name_).c_str());
  }

  // Writes one value of the connection's key as it is given.
  void SetRaw(const char* value, DWORD type, const std::string& data) {
    HKEY key = nullptr;
    // An existing key is opened, not replaced, so successive calls add values to the same key. A
    // failed assertion leaves only this helper, not the test.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kParent) + name_).c_str(), 0,
                              nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    RegSetValueExA(key, value, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
  }
  void SetText(const char* value, const std::string& text) {
    // The length of size + 1 takes in the terminating NUL, which counts when a text has to fit its
    // field.
    SetRaw(value, REG_SZ, std::string(text.c_str(), text.size() + 1));
  }
  void SetDword(const char* value, DWORD number) {
    SetRaw(value, REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4));
  }

  LoginBlock Read(bool expected = true) {
    LoginBlock block;
    // The block is filled with a pattern first, so a byte that ReadSettings fails to set shows up
    // in the comparisons.
    std::memset(&block, 0xAA, sizeof block);
    EXPECT_EQ(expected, conn_.ReadSettings(name_, block));
    return block;
  }

  std::string name_;
  KvConn conn_;
};

TEST_F(KvConnSettingsTest, AMissingKeyAnswersFalseWithTheBlockZeroed) {
  const LoginBlock block = Read(false);
  const LoginBlock zero = {};
  EXPECT_EQ(0, std::memcmp(&zero, &block, sizeof block));
}

// The empty name would be the parent key of every connection, which exists
// as soon as one connection is registered.
TEST_F(KvConnSettingsTest, AnEmptyNameIsNoConnection) {
  ASSERT_TRUE(KvConn::WriteSettings(name_, LoginBlock()));
  LoginBlock block;
  std::memset(&block, 0xAA, sizeof block);
  EXPECT_FALSE(conn_.ReadSettings("", block));
  const LoginBlock zero = {};
  EXPECT_EQ(0, std::memcmp(&zero, &block, sizeof block));
}

TEST_F(KvConnSettingsTest, AnEmptyKeyGivesOnlyTheFixedFields) {
  // A value the reader does not know is enough to make the key exist.
  SetText("unrelated", "x");
  LoginBlock block = Read();
  EXPECT_EQ(251, block.size);
  EXPECT_EQ(4, block.version);
  EXPECT_EQ(static_cast<std::int32_t>(GetCurrentProcessId()), block.processId);
  EXPECT_EQ(ComputerName(), block.computer);
  LoginBlock expected = {};
  expected.size = block.size;
  expected.version = block.version;
  expected.processId = block.processId;
  std::memcpy(expected.computer, block.computer, sizeof block.computer);
  // The whole block is compared, so apart from size, version, process id and computer name every
  // byte must be zero.
  EXPECT_EQ(0, std::memcmp(&expected, &block, sizeof block));
}

TEST_F(KvConnSettingsTest, ValuesAreReadAsTheirBytesWhateverTheirType) {
  // With its NUL this text takes 32 bytes and just fits; the service text below needs 33 and is
  // dropped whole, not cut.
  SetText("server", std::string(31, 's'));
  SetText("service", std::string(32, 'v'));      // too long: stays empty
  SetText("defaultuser", "guest");
  SetRaw("openmode", REG_BINARY, "rw");          // no NUL: the text ends with the data
  SetText("useblob", "1");                       // the character's byte
  SetDword("uselock", 0x101);                    // the first byte only
  SetDword("timeout", 30000);
  SetRaw("enableevents", REG_BINARY, std::string(300, '\x01'));  // does not fit
  SetDword("regdbpages", 300);
  SetRaw("regowlpages", REG_BINARY, "\xF0");
  const LoginBlock block = Read();
  EXPECT_EQ(std::string(31, 's'), block.server);
  EXPECT_EQ("", std::string(block.service));
  EXPECT_EQ("guest", std::string(block.user));
  EXPECT_EQ("rw", std::string(block.openmode));
  // One-byte fields take the first byte of the data. The text "1" gives the character code 49, and
  // 0x101 gives 1. The number 300 is 0x12C, whose low byte 0x2C is 44. The 300-byte value is too
  // long and leaves 0.
  EXPECT_EQ(49, block.useblob);
  EXPECT_EQ(1, block.uselock);
  EXPECT_EQ(30000, block.timeout);
  EXPECT_EQ(0, block.enableevents);
  EXPECT_EQ(44, block.regdbpages);
  EXPECT_EQ(0xF0, block.regowlpages);
  EXPECT_EQ("", std::string(block.password));
  EXPECT_EQ(std::string(32, '\0'), std::string(block.reserved, 32));
}

TEST_F(KvConnSettingsTest, ATakenServiceBecomesTheServiceName) {
  SetText("service", "SVC");
  Read();
  EXPECT_STREQ("SVC", conn_.GetServiceName());
  // Forty characters do not fit, so the block's service stays empty, but the name remembered by
  // the connection must not be cleared with it.
  SetText("service", std::string(40, 'x'));
  Read();
  EXPECT_STREQ("SVC", conn_.GetServiceName());  // not taken: the earlier name stays
}

TEST_F(KvConnSettingsTest, WrittenSettingsComeBackButForPasswordAndSystemFields) {
  LoginBlock written = {};
  std::strcpy(written.user, "DEFAULT");
  std::strcpy(written.computer, "ELSEWHERE");
  std::strcpy(written.server, "srv");
  std::strcpy(written.service, "SVC");
  std::strcpy(written.openmode, "s");
  std::strcpy(written.password, "SECRET");
  written.useblob = 1;
  written.uselock = 0;
  written.enableevents = 200;
  written.processId = 1;
  written.timeout = -5;
  written.regdbpages = 300;
  written.regowlpages = 7;
  ASSERT_TRUE(KvConn::WriteSettings(name_, written));
  const LoginBlock read = Read();
  // The expected block starts as what was written and is then changed where reading differs: size
  // and version are filled in, the password comes back empty, and computer and process id are
  // those of the running process.
  LoginBlock expected = written;
  expected.size = 251;
  expected.version = 4;
  std::memset(expected.password, 0, sizeof expected.password);
  std::memset(expected.computer, 0, sizeof expected.computer);
  std::memcpy(expected.computer, read.computer, sizeof read.computer);
  expected.processId = static_cast<std::int32_t>(GetCurrentProcessId());
  // 300 does not survive the one-byte read and returns as 300 - 256 = 44, while 200 in
  // enableevents fits and comes back unchanged.
  expected.regdbpages = 44;
  EXPECT_EQ(0, std::memcmp(&expected, &read, sizeof read));
  // Texts are stored with their NUL, switches as double words.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kParent + name_).c_str(), 0,
                                         KEY_READ, &key));
  DWORD type = 0, size = 0;
  RegQueryValueExA(key, "service", nullptr, &type, nullptr, &size);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  // Three characters of "SVC" and the NUL.
  EXPECT_EQ(4u, size);
  RegQueryValueExA(key, "enableevents", nullptr, &type, nullptr, &size);
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  RegCloseKey(key);
}

TEST_F(KvConnSettingsTest, NamesAreListedAndDeleted) {
  ASSERT_TRUE(KvConn::WriteSettings(name_, LoginBlock()));
  StrVector names;
  KvConn::GetConnectionNames(names);
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name_));
  EXPECT_FALSE(KvConn::DeleteSettings(""));  // would be the parent key itself
  EXPECT_TRUE(KvConn::DeleteSettings(name_));
  // The first call removed the key, so the second finds nothing to delete and says so.
  EXPECT_FALSE(KvConn::DeleteSettings(name_));
  names.clear();
  KvConn::GetConnectionNames(names);
  EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), name_));
  // Reading must now fail as for a name that was never registered.
  Read(false);
}

}  // namespace
