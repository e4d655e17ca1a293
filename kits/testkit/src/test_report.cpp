/*
 * Parses a GoogleTest JSON report into one ReportedTest per test case, in the report's order,
 * without throwing. Any shape it does not expect refuses the whole report with nullopt instead of
 * a partial list: a parse error, a top level that is not an object, a missing or non-array
 * testsuites or testsuite, or a case that is not an object. A missing string field reads as empty.
 */
#include "test_report.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace testkit {

namespace {

using nlohmann::json;

// The value of `key` when the object has one of that type, else nullptr.
const json* member(const json& object, const char* key, json::value_t type) {
  const auto found = object.find(key);
  return found != object.end() && found->type() == type ? &*found : nullptr;
}

std::string text_of(const json& object, const char* key) {
  const json* value = member(object, key, json::value_t::string);
  return value ? value->get<std::string>() : std::string();
}

}  // namespace

std::optional<TestReport> read_test_report(std::string_view text) {
  const json report = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!report.is_object()) return std::nullopt;  // also what a parse error gives
  const json* suites = member(report, "testsuites", json::value_t::array);
  if (!suites) return std::nullopt;
  TestReport tests;
  for (const json& suite : *suites) {
    const json* cases = suite.is_object() ? member(suite, "testsuite", json::value_t::array) : nullptr;
    if (!cases) return std::nullopt;
    for (const json& test_case : *cases) {
      if (!test_case.is_object()) return std::nullopt;
      ReportedTest test;
      test.name = text_of(test_case, "classname") + "." + text_of(test_case, "name");
      const json* failures = member(test_case, "failures", json::value_t::array);
      // Status is checked first, so a case that did not run is kNotRun whatever else it holds. A
      // recorded failure then wins over SKIPPED, so a test that failed before skipping counts as
      // failed.
      if (text_of(test_case, "status") != "RUN") {
        test.outcome = ReportedOutcome::kNotRun;
      } else if (failures && !failures->empty()) {
        test.outcome = ReportedOutcome::kFailed;
      } else if (text_of(test_case, "result") == "SKIPPED") {
        test.outcome = ReportedOutcome::kSkipped;
      } else {
        test.outcome = ReportedOutcome::kPassed;
      }
      tests.push_back(std::move(test));
    }
  }
  return tests;
}

std::optional<TestReport> read_test_report_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives nullopt, just as a broken report does.
  if (!file) return std::nullopt;
  return read_test_report(std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

}  // namespace testkit
