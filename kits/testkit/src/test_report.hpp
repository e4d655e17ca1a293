#pragma once
// What a test program's JSON report (--gtest_output=json:FILE) says of each test it ran. The report is
// written the same way whatever the user's GoogleTest settings: the printed output is not (colours,
// GTEST_BRIEF's missing OK lines, GTEST_PRINT_TIME's missing times).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

enum class ReportedOutcome {
  kPassed,   // ran, and no failure was recorded
  kFailed,   // ran, and at least one failure was recorded
  kSkipped,  // ran into GTEST_SKIP (and failed nothing before it)
  kNotRun,   // listed but not run (a disabled test)
};

struct ReportedTest {
  std::string name;  // "<suite>.<test>", as --gtest_filter names it
  ReportedOutcome outcome = ReportedOutcome::kNotRun;
};

using TestReport = std::vector<ReportedTest>;

// The tests the report lists, in its order; nullopt when the text is not a whole report (cut short,
// or something else).
std::optional<TestReport> read_test_report(std::string_view json);
// The same from a file; nullopt when it is missing too.
std::optional<TestReport> read_test_report_file(const std::filesystem::path& path);

}  // namespace testkit
