#include "testkit/own_process.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "own_run_verdict.hpp"
#include "selfrun/run_this_program.hpp"
#include "test_report.hpp"
#include "testkit/temporary_directory.hpp"

namespace testkit {

bool ran_in_own_process() {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (unit.test_to_run_count() <= 1) return false;
  const ::testing::TestInfo& test = *unit.current_test_info();
  const std::string name = std::string(test.test_suite_name()) + "." + test.name();
  // The child's verdict comes from its report: the printed output changes with the user's GoogleTest
  // settings (colour, brief output, times), which the child inherits.
  const TemporaryDirectory directory("own-process");
  const std::filesystem::path report = directory.path() / "report.json";
  const selfrun::ChildEnd end = selfrun::run_this_program(
      {"--gtest_filter=" + name, "--gtest_also_run_disabled_tests", "--gtest_output=json:" + report.string()});
  const OwnRunVerdict verdict = judge_own_run(name, end, read_test_report_file(report));
  switch (verdict.outcome) {
    case OwnRunVerdict::Outcome::kPassed:
      break;
    case OwnRunVerdict::Outcome::kSkipped:
      // GTEST_SKIP returns from the function it stands in; the skip is the calling test's all the same.
      [&] { GTEST_SKIP() << name << " skipped itself in a process of its own:\n" << end.output; }();
      break;
    case OwnRunVerdict::Outcome::kFailed:
      ADD_FAILURE() << name << " in a process of its own " << verdict.why << ":\n" << end.output;
      break;
  }
  return true;
}

}  // namespace testkit
