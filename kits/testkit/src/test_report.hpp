#pragma once
// What a test program's XML report (--gtest_output=xml:FILE) says of each test it ran. The report is
// written the same way whatever the user's GoogleTest settings: the printed output is not (colours,
// GTEST_BRIEF's missing OK lines, GTEST_PRINT_TIME's missing times).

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

// The tests the report lists, in its order; nullopt when the text is not a whole report (missing,
// cut short, or something else).
std::optional<std::vector<ReportedTest>> read_test_report(std::string_view xml);

}  // namespace testkit
