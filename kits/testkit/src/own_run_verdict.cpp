/*
 * Turns a child's wait status and parsed report into a verdict through checks in a fixed order: an
 * end other than exit status 0, then a missing report, an empty one, one that does not name this
 * test alone, and last the test's own outcome. The first check that fails supplies `why`.
 */
#include "own_run_verdict.hpp"

namespace testkit {

OwnRunVerdict judge_own_run(std::string_view test, const selfrun::ChildEnd& end, const std::optional<TestReport>& tests) {
  using Outcome = OwnRunVerdict::Outcome;
  if (!end.exited_with_zero()) return {Outcome::kFailed, "ended with " + end.describe()};
  if (!tests) return {Outcome::kFailed, "ended with exit status 0 but wrote no whole test report"};
  if (tests->empty()) return {Outcome::kFailed, "ran no test: its filter matched nothing"};
  // Every listed name is joined into the reason, e.g. "ran Suite.Test, Suite.Other instead of this
  // test alone".
  if (tests->size() != 1 || tests->front().name != test) {
    std::string listed;
    for (const ReportedTest& other : *tests) listed += (listed.empty() ? "" : ", ") + other.name;
    return {Outcome::kFailed, "ran " + listed + " instead of this test alone"};
  }
  switch (tests->front().outcome) {
    case ReportedOutcome::kPassed:
      return {Outcome::kPassed, {}};
    case ReportedOutcome::kSkipped:
      return {Outcome::kSkipped, {}};
    case ReportedOutcome::kFailed:
      return {Outcome::kFailed, "ended with exit status 0 but reported the test failed"};
    case ReportedOutcome::kNotRun:
      break;
  }
  return {Outcome::kFailed, "listed the test as not run"};
}

}  // namespace testkit
