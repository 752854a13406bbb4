/*
 * Checks what a login answers for each reason to refuse it, and what a handle may do before and
 * after logging in. The table of cases covers the texts in the record, while the single tests
 * cover damaged records, a repeated login and calls made without one. Each test creates its own
 * store and session, because a handle accepts only one login.
 */
#include "TestStore.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

using namespace zdtest;

namespace {

struct LoginCase {
  const char* what;
  const char* user;
  const char* password;
  const char* server;
  const char* service;
  int expected;
};

// Reports a failing case by its description.
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.what; }

class Login : public ::testing::TestWithParam<LoginCase> {};

TEST_P(Login, AnswersTheRefusalOfEachReason) {
  TestStore store;
  // Added in lower case, yet the disabled case logs in as BOB / PW and gets 10067, not the 10014
  // of an unknown user.
  store.AddUser("bob", "pw", 2, false);
  const LoginCase& c = GetParam();
  Session s;
  std::string block = LoginBlock(c.user, c.password, c.server, c.service);
  EXPECT_EQ(c.expected, ClientApi::Get().InitUserEx(s.handle(), block.data()));
}

// Server failures come back negative with 10000 added to the code, so 10061 is expected as -20061
// and 11001 as -21001. The other refusals are positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, Login,
    ::testing::Values(LoginCase{"accepted", "ALICE", "SECRET", "srv", "SVC", 0},
                      LoginCase{"unknown user", "CAROL", "SECRET", "srv", "SVC", 10014},
                      LoginCase{"lower-case name is another user", "alice", "SECRET", "srv", "SVC", 10014},
                      LoginCase{"wrong password", "ALICE", "SECRET2", "srv", "SVC", 10068},
                      LoginCase{"disabled user", "BOB", "PW", "srv", "SVC", 10067},
                      LoginCase{"unknown service", "ALICE", "SECRET", "srv", "NOSVC", 10039},
                      LoginCase{"service with a separator", "ALICE", "SECRET", "srv", "..\\srv", 10039},
                      LoginCase{"service with a quote", "ALICE", "SECRET", "srv", "S\"VC", 10039},
                      LoginCase{"server that does not exist", "ALICE", "SECRET", "nosrv", "SVC", -(10000 + 10061)},
                      LoginCase{"server with a separator", "ALICE", "SECRET", "a\\b", "SVC", -(10000 + 11001)}),
    [](const ::testing::TestParamInfo<LoginCase>& info) {
      // Test names may hold only letters, digits and underscores, so other characters are
      // replaced: "wrong password" becomes wrong_password.
      std::string n;
      for (const char* p = info.param.what; *p; ++p) n += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST(LoginBlockChecks, TextsWithoutTheirNulAreRefused) {
  TestStore store;
  Session s;
  std::string block = LoginBlock("ALICE", "SECRET");
  // Fills bytes 72 to 103, right up to the service text at 104.
  std::memset(&block[72], 'x', 32);  // server field without a NUL
  EXPECT_EQ(10049, ClientApi::Get().InitUserEx(s.handle(), block.data()));
  EXPECT_EQ(10050, ClientApi::Get().InitUserEx(s.handle(), nullptr));
}

TEST(LoginBlockChecks, AHandleLogsInOnce) {
  TestStore store;
  Session s;
  ASSERT_EQ(0, s.Login());
  // The same valid record is refused the second time, so the answer depends on the state of the
  // handle and not on the record.
  EXPECT_EQ(10015, s.Login());
}

TEST(LoginBlockChecks, RecordCallsNeedALogin) {
  TestStore store;
  Session s;
  // The handle exists but has no user yet; opening a tablespace and drawing an id are both refused
  // with the same code.
  EXPECT_EQ(10015, s.Open(19, "SYSDB"));
  int n = 0;
  EXPECT_EQ(10015, ClientApi::Get().GetNextId(s.handle(), "C", &n));
}

}  // namespace
