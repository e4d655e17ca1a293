#pragma once
// Whether a test run again alone in a process of its own passed there, decided from the child's exit
// status and the JSON report it wrote: never from its printed output, whose form the user's GoogleTest
// settings change.

#include <optional>
#include <string>
#include <string_view>

#include "selfrun/run_this_program.hpp"
#include "test_report.hpp"

namespace testkit {

struct OwnRunVerdict {
  enum class Outcome { kPassed, kSkipped, kFailed };
  Outcome outcome = Outcome::kFailed;
  std::string why;  // for a failure: what went wrong, to follow "<test> in a process of its own "
};

// `test` is "<suite>.<test>"; `tests` the child's report, nullopt when it wrote no whole one.
// It passed only when it ended with status 0 and its report lists this one test, run and passed; a
// filter that matched nothing is a failure, and a test that skipped itself there is skipped.
OwnRunVerdict judge_own_run(std::string_view test, const selfrun::ChildEnd& end, const std::optional<TestReport>& tests);

}  // namespace testkit
