// Runs the demo program and compares its standard error with the golden copy, with every measured
// time masked as <time> (the first stamp of a process is always 0ns and stays unmasked).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string run_and_capture_stderr(const std::string& program) {
  std::string command = "'" + program + "' 2>&1 >/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "popen failed";
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  int status = ::pclose(pipe);
  if (status != 0) text += "exit status " + std::to_string(status) + "\n";
  return text;
}

std::string mask_times(const std::string& text) {
  // Durations directly inside the stamp or interval brackets, and after a statistics name.
  static const std::regex duration(R"(((?:\[|\[interval took |: ))(?!0ns\] )[0-9]+(?:\.[0-9]+)?(?:ns|µs|ms|s)([\],]))");
  return std::regex_replace(text, duration, "$1<time>$2");
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogDemo, StandardErrorMatchesTheGoldenCopy) {
  const std::string actual = mask_times(run_and_capture_stderr(LEDGERLINE_DEMO_PROGRAM));
  const std::string golden_path = LEDGERLINE_GOLDEN_DIR "/log_demo.stderr";
  if (std::getenv("LEDGERLINE_UPDATE_GOLDEN")) std::ofstream(golden_path, std::ios::binary) << actual;
  EXPECT_EQ(actual, read_file(golden_path)) << "set LEDGERLINE_UPDATE_GOLDEN=1 to rewrite " << golden_path;
}

}  // namespace
