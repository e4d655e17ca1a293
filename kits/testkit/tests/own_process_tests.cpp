// Tests in processes of their own: each starts fresh when the program runs whole, and a failure there
// fails the test in the program's run.

#include "testkit/own_process.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "selfrun/run_this_program.hpp"

namespace {

using ::testing::HasSubstr;

// What a process has only once: each test that counts it must be the first to.
int counted_in_this_process = 0;

TEST(OwnProcess, TheFirstToCount) {
  if (testkit::ran_in_own_process()) return;
  EXPECT_EQ(++counted_in_this_process, 1);
}

TEST(OwnProcess, TheSecondToCountIsFirstInItsOwnProcess) {
  if (testkit::ran_in_own_process()) return;
  EXPECT_EQ(++counted_in_this_process, 1);
}

constexpr const char* kFailVariable = "TESTKIT_OWN_PROCESS_TEST_FAIL";

// Passes unless the variable asks it to fail.
TEST(OwnProcess, FailsWhenAsked) {
  if (testkit::ran_in_own_process()) return;
  EXPECT_EQ(::getenv(kFailVariable), nullptr) << "failing as asked";
}

TEST(OwnProcessReport, AFailureInTheOwnProcessFailsTheTestInTheWholeRun) {
  ::setenv(kFailVariable, "1", 1);
  const selfrun::ChildEnd whole = selfrun::run_this_program({"--gtest_filter=OwnProcess.*"});
  ::unsetenv(kFailVariable);
  EXPECT_EQ(whole.describe(), "exit status 1");
  EXPECT_THAT(whole.output, HasSubstr("OwnProcess.FailsWhenAsked in a process of its own ended with exit status 1"));
  EXPECT_THAT(whole.output, HasSubstr("failing as asked"));
  EXPECT_THAT(whole.output, HasSubstr("[  PASSED  ] 2 tests."));
}

}  // namespace
