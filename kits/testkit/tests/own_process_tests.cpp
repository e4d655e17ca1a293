// Tests in processes of their own: each starts fresh when the program runs whole, and a failure there
// fails the test in the program's run, a skip there skips it, whatever the user's GoogleTest settings.

#include "testkit/own_process.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "own_run_verdict.hpp"
#include "selfrun/run_this_program.hpp"
#include "test_report.hpp"
#include "testkit/scoped_environment.hpp"
#include "testkit/temporary_directory.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testkit::ReportedOutcome;
using testkit::ScopedEnvironment;

// What a process has only once: each test that counts it must be the first to.
int counted_in_this_process = 0;

// When the program runs more than one test, ran_in_own_process reruns this test alone in a child
// and returns true. The body then runs only in that child, or when this test runs alone, so the
// counter starts at 0 and must read 1.
TEST(OwnProcess, TheFirstToCount) {
  if (testkit::ran_in_own_process()) return;
  EXPECT_EQ(++counted_in_this_process, 1);
}

// In one shared process this would see the 1 left by TheFirstToCount and fail. Rerun alone, it
// starts again from 0.
TEST(OwnProcess, TheSecondToCountIsFirstInItsOwnProcess) {
  if (testkit::ran_in_own_process()) return;
  EXPECT_EQ(++counted_in_this_process, 1);
}

// The whole runs below set these through the environment so their children can read them. In an
// ordinary run neither is set, and both tests below pass.
constexpr const char* kFailVariable = "TESTKIT_OWN_PROCESS_TEST_FAIL";
constexpr const char* kSkipVariable = "TESTKIT_OWN_PROCESS_TEST_SKIP";

// Passes unless the variable asks it to fail.
TEST(OwnProcess, FailsWhenAsked) {
  if (testkit::ran_in_own_process()) return;
  // The message reaches the whole run's output because the failure added by ran_in_own_process
  // includes the child's printed output.
  EXPECT_EQ(::getenv(kFailVariable), nullptr) << "failing as asked";
}

// Passes unless the variable asks it to skip itself.
TEST(OwnProcess, SkipsWhenAsked) {
  if (testkit::ran_in_own_process()) return;
  if (::getenv(kSkipVariable) != nullptr) GTEST_SKIP() << "skipping as asked";
}

// The OwnProcess tests run whole in a child, as a user runs the program, with the variables set there;
// what became of each test is read from the child's report.
struct WholeRun {
  // The whole run's exit and printed output; `tests` stays empty when it wrote no readable report.
  selfrun::ChildEnd end;
  testkit::TestReport tests;

  // Finds a test by its full name. Nullopt means the report did not list it, and that compares
  // unequal to every outcome in the EXPECT_EQ checks.
  std::optional<ReportedOutcome> outcome_of(const std::string& test) const {
    for (const testkit::ReportedTest& reported : tests) {
      if (reported.name == test) return reported.outcome;
    }
    return std::nullopt;
  }
};

WholeRun run_own_process_tests_whole(const std::vector<std::pair<const char*, const char*>>& variables) {
  std::vector<std::unique_ptr<ScopedEnvironment>> set;
  // The variables stay set for as long as `set` lives, which is the whole of the child's run
  // below.
  for (const auto& [name, value] : variables) set.push_back(std::make_unique<ScopedEnvironment>(name, value));
  const testkit::TemporaryDirectory directory("own-process-whole");
  const std::filesystem::path report = directory.path() / "report.json";
  // The filter keeps the whole run to the four OwnProcess tests, so these OwnProcessReport tests
  // do not rerun themselves. Because four tests run, each OwnProcess test again reruns itself in a
  // further child.
  WholeRun run{selfrun::run_this_program({"--gtest_filter=OwnProcess.*", "--gtest_output=json:" + report.string()}), {}};
  std::optional<testkit::TestReport> tests = testkit::read_test_report_file(report);
  // EXPECT rather than ASSERT, since ASSERT_* cannot be used in a function that returns a value. A
  // missing report fails the calling test, and the run is still returned, with empty tests, for
  // its other checks.
  EXPECT_TRUE(tests.has_value()) << "the whole run wrote no whole report:\n" << run.end.output;
  if (tests) run.tests = std::move(*tests);
  return run;
}

TEST(OwnProcessReport, AFailureInTheOwnProcessFailsTheTestInTheWholeRun) {
  // The own-process child's exit status 1 becomes a failure of FailsWhenAsked in the whole run.
  // The whole run therefore exits 1 and prints both the verdict line and the child's own message,
  // while the other tests still pass.
  const WholeRun whole = run_own_process_tests_whole({{kFailVariable, "1"}});
  EXPECT_EQ(whole.end.describe(), "exit status 1");
  EXPECT_THAT(whole.end.output, HasSubstr("OwnProcess.FailsWhenAsked in a process of its own ended with exit status 1"));
  EXPECT_THAT(whole.end.output, HasSubstr("failing as asked"));
  EXPECT_EQ(whole.outcome_of("OwnProcess.FailsWhenAsked"), ReportedOutcome::kFailed);
  EXPECT_EQ(whole.outcome_of("OwnProcess.TheFirstToCount"), ReportedOutcome::kPassed);
  EXPECT_EQ(whole.outcome_of("OwnProcess.TheSecondToCountIsFirstInItsOwnProcess"), ReportedOutcome::kPassed);
}

TEST(OwnProcessReport, ASkipInTheOwnProcessSkipsTheTestInTheWholeRun) {
  // A skip in the own process is a skip in the whole run, not a failure, so the whole run exits 0.
  // The child's skip message still appears through the skip it reports.
  const WholeRun whole = run_own_process_tests_whole({{kSkipVariable, "1"}});
  EXPECT_EQ(whole.end.describe(), "exit status 0") << whole.end.output;
  EXPECT_THAT(whole.end.output, HasSubstr("skipping as asked"));
  EXPECT_EQ(whole.outcome_of("OwnProcess.SkipsWhenAsked"), ReportedOutcome::kSkipped);
  EXPECT_EQ(whole.outcome_of("OwnProcess.FailsWhenAsked"), ReportedOutcome::kPassed);
}

// Settings developers keep in their shell profile change how the children print, never the verdict.
TEST(OwnProcessReport, TheUsersOutputSettingsDoNotChangeTheVerdict) {
  // Each setting alone and then all of them together. Since the verdict is read from the report,
  // every run must exit 0, print no own-process failure and report all four tests passed.
  const std::vector<std::vector<std::pair<const char*, const char*>>> settings = {
      {{"GTEST_COLOR", "yes"}},
      {{"GTEST_BRIEF", "1"}},
      {{"GTEST_PRINT_TIME", "0"}},
      {{"GTEST_COLOR", "yes"}, {"GTEST_BRIEF", "1"}, {"GTEST_PRINT_TIME", "0"}},
  };
  for (const auto& variables : settings) {
    std::string described;
    for (const auto& [name, value] : variables) described += std::string(name) + "=" + value + " ";
    const WholeRun whole = run_own_process_tests_whole(variables);
    EXPECT_EQ(whole.end.describe(), "exit status 0") << described << "\n" << whole.end.output;
    EXPECT_THAT(whole.end.output, Not(HasSubstr("in a process of its own"))) << described;
    // Four is the count of OwnProcess tests the filter matches.
    EXPECT_EQ(whole.tests.size(), 4u) << described;
    for (const testkit::ReportedTest& test : whole.tests) {
      EXPECT_EQ(test.outcome, ReportedOutcome::kPassed) << described << test.name;
    }
  }
}

// A report as the child writes it, around the given test cases.
std::string report_of(const std::string& test_cases) {
  // Only "testsuites", "testsuite" and the fields of each case are read. The counters are there to
  // look like a real report and need not match the cases given.
  return R"({"tests": 1, "failures": 0, "disabled": 0, "errors": 0, "time": "0s", "name": "AllTests",
             "testsuites": [{"name": "Suite", "tests": 1, "testsuite": [)" +
         test_cases + "]}]}";
}

std::string test_case(const std::string& name, const std::string& status, const std::string& result,
                      const std::string& more = {}) {
  // The classname is always "Suite", so a case named "Test" reads as "Suite.Test". `more` is
  // spliced in before the closing brace, for instance a failures array.
  return R"({"name": ")" + name + R"(", "file": "t.cpp", "line": 3, "status": ")" + status + R"(", "result": ")" +
         result + R"(", "time": "0s", "classname": "Suite")" + more + "}";
}

TEST(OwnRunVerdict, PassesOnlyAnEndWithStatusZeroWhoseReportListsThisTestAlonePassed) {
  using Outcome = testkit::OwnRunVerdict::Outcome;
  // Raw wait statuses: 1 << 8 = 256 is described as "exit status 1", and a bare 6 is described as
  // "signal 6".
  constexpr int kExit0 = 0, kExit1 = 1 << 8, kAbort = 6;
  // A non-empty failures array makes read_test_report give kFailed whatever the case's result
  // says.
  const std::string failure = R"(, "failures": [{"failure": "t.cpp:3\nExpected <1>", "type": ""}])";
  struct Case {
    const char* what;
    int wait_status;
    std::optional<std::string> report;
    Outcome outcome;
    std::string why;
  } cases[] = {
      {"passed", kExit0, report_of(test_case("Test", "RUN", "COMPLETED")), Outcome::kPassed, ""},
      {"skipped", kExit0, report_of(test_case("Test", "RUN", "SKIPPED")), Outcome::kSkipped, ""},
      {"failed with status 1", kExit1, report_of(test_case("Test", "RUN", "COMPLETED", failure)), Outcome::kFailed,
       "ended with exit status 1"},
      {"a passing report but status 1", kExit1, report_of(test_case("Test", "RUN", "COMPLETED")), Outcome::kFailed,
       "ended with exit status 1"},
      {"killed", kAbort, std::nullopt, Outcome::kFailed, "ended with signal 6"},
      {"no report", kExit0, std::nullopt, Outcome::kFailed, "ended with exit status 0 but wrote no whole test report"},
      {"a report cut short", kExit0, report_of(test_case("Test", "RUN", "COMPLETED")).substr(0, 150), Outcome::kFailed,
       "ended with exit status 0 but wrote no whole test report"},
      {"not a report", kExit0, std::string("[       OK ] Suite.Test (0 ms)\n"), Outcome::kFailed,
       "ended with exit status 0 but wrote no whole test report"},
      {"a filter that matched nothing", kExit0, report_of(""), Outcome::kFailed,
       "ran no test: its filter matched nothing"},
      {"another test", kExit0, report_of(test_case("Other", "RUN", "COMPLETED")), Outcome::kFailed,
       "ran Suite.Other instead of this test alone"},
      {"more tests", kExit0, report_of(test_case("Test", "RUN", "COMPLETED") + ", " + test_case("Other", "RUN", "COMPLETED")),
       Outcome::kFailed, "ran Suite.Test, Suite.Other instead of this test alone"},
      {"a failure with status 0", kExit0, report_of(test_case("Test", "RUN", "COMPLETED", failure)), Outcome::kFailed,
       "ended with exit status 0 but reported the test failed"},
      {"not run", kExit0, report_of(test_case("Test", "NOTRUN", "SUPPRESSED")), Outcome::kFailed,
       "listed the test as not run"},
  };
  for (const Case& c : cases) {
    // A case without report text stands for a missing file and hands nullopt straight to the
    // judge. Any text goes through the real parser, so cut-short and non-JSON texts also reach the
    // judge as nullopt.
    const std::optional<testkit::TestReport> report = c.report ? testkit::read_test_report(*c.report) : std::nullopt;
    const testkit::OwnRunVerdict verdict = testkit::judge_own_run("Suite.Test", {c.wait_status, "output"}, report);
    EXPECT_EQ(verdict.outcome, c.outcome) << c.what;
    EXPECT_EQ(verdict.why, c.why) << c.what;
  }
}

TEST(TestReport, NamesAreReadWithTheirEscapesAndAnythingButAWholeReportIsRefused) {
  const std::optional<testkit::TestReport> tests = testkit::read_test_report(
      R"({"testsuites": [{"name": "I\/P", "testsuite": [{"name": "T\/0", "value_param": "\"\u263A\"", "status": "RUN",
          "result": "COMPLETED", "classname": "I\/P", "failures": []}]}]})");
  ASSERT_TRUE(tests.has_value());
  ASSERT_EQ(tests->size(), 1u);
  EXPECT_EQ(tests->front().name, "I/P.T/0");
  EXPECT_EQ(tests->front().outcome, ReportedOutcome::kPassed);

  // Refused in turn are: empty text, a report cut short, an array at the top level, an object
  // without testsuites, testsuites that is not an array, a suite without testsuite, a case that is
  // not an object, and printed output.
  for (const char* broken : {"", R"({"testsuites": [)", "[]", R"({"tests": 0})", R"({"testsuites": {}})",
                             R"({"testsuites": [{"name": "Suite"}]})", R"({"testsuites": [{"testsuite": [1]}]})",
                             "[       OK ] Suite.Test (0 ms)"}) {
    EXPECT_FALSE(testkit::read_test_report(broken).has_value()) << broken;
  }
}

}  // namespace
