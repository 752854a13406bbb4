#pragma once

// Result codes the client library answers (0 is success).
namespace zd {

constexpr int kOk = 0;
constexpr int kLockFailed = 10000;
constexpr int kNotFound = 10002;
constexpr int kNoSuchDatabase = 10003;
constexpr int kDatabaseClosed = 10004;
constexpr int kDuplicate = 10005;
constexpr int kWriteError = 10006;
constexpr int kReadError = 10011;
constexpr int kBadRecordId = 10012;
constexpr int kBadKeyId = 10013;
constexpr int kNoSuchUser = 10014;
constexpr int kBadConnection = 10015;
constexpr int kNoMemory = 10016;
constexpr int kBadDatabaseId = 10017;
constexpr int kAlreadyOpen = 10020;
constexpr int kNoKey = 10021;
constexpr int kTransactionActive = 10023;
constexpr int kLockActive = 10024;
constexpr int kBadDirection = 10029;
constexpr int kBadFieldType = 10030;
constexpr int kBadRecordSize = 10036;
constexpr int kNoSuchService = 10039;
constexpr int kNameTooLong = 10049;
constexpr int kBadPointer = 10050;
constexpr int kTimeout = 10054;
constexpr int kServerError = 10057;
constexpr int kMissingParameter = 10059;
constexpr int kCorrupt = 10065;
constexpr int kNoRight = 10066;
constexpr int kUserDisabled = 10067;
constexpr int kWrongPassword = 10068;
constexpr int kBadStructure = 10070;
constexpr int kNoMoreData = 10073;

// A refused network connection, as the client reports socket failures.
constexpr int kConnectionRefused = -(10000 + 10061);
// A server name that names no host.
constexpr int kHostNotFound = -(10000 + 11001);

// The database number of the system tablespace.
constexpr int kSysdbNumber = 19;

}  // namespace zd
