#include "testkit/own_process.hpp"

#include <gtest/gtest.h>

#include <string>

#include "selfrun/run_this_program.hpp"

namespace testkit {

bool ran_in_own_process() {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (unit.test_to_run_count() <= 1) return false;
  const ::testing::TestInfo& test = *unit.current_test_info();
  const std::string name = std::string(test.test_suite_name()) + "." + test.name();
  const selfrun::ChildEnd end = selfrun::run_this_program({"--gtest_filter=" + name, "--gtest_also_run_disabled_tests"});
  // A filter that matched nothing would end with status 0 as well: the test must have passed there.
  if (!end.exited_with_zero() || end.output.find("[       OK ] " + name + " (") == std::string::npos) {
    ADD_FAILURE() << name << " in a process of its own ended with " << end.describe() << ":\n" << end.output;
  }
  return true;
}

}  // namespace testkit
