/*
 * Tests the option parser directly, then through the built program. The parse helper supplies its
 * own argv[0] and two string streams, so each case can check both the result and what was written
 * to each stream. A refused command line or a help request comes back as an exit status rather
 * than a CommandLine: refusals write an error and the usage to the error stream, while help writes
 * only to standard output. A valid command line writes nothing, and its optional auto-terminate
 * value holds the seconds given.
 */
#include "brightmoor/command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.hpp"

namespace brightmoor {
namespace {

using testing::HasSubstr;

// Either the parsed options, or the status the program should exit with without starting.
struct Parsed {
  std::variant<CommandLine, int> result;
  std::string out;
  std::string err;
};

// Taken by value so the argv[0] insert leaves the caller's vector alone; the pointers in argv
// point into `arguments`, so it must not change after the loop, and both live until the parse
// returns.
Parsed parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/some/where/brightmoor");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  auto result = parse_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
  return {std::move(result), out.str(), err.str()};
}

// Command lines the program refuses: each must exit with status 2 before anything starts.
const std::vector<std::vector<std::string>> kRejected = {
    {"--auto-terminate", "abc"},
    {"--auto-terminate", "-1"},
    {"--auto-terminate", "1.5"},
    {"--auto-terminate", "18446744073709551616"},
    {"--auto-terminate", "99999999999999999999999"},
    {"--auto-terminate", "0x10"},
    {"--auto-terminate", "+5"},
    {"--auto-terminate", " 5"},
    {"--auto-terminate", ""},
    {"--auto-terminate"},
    {"--auto-terminate", "1", "--auto-terminate", "2"},
    {"--unknown"},
    {"-a", "5"},
    {"positional"},
    {"--auto-terminate", "5", "positional"},
};

// Each case gets its own stream pair through parse, so output from one case cannot leak into the
// next.
TEST(CommandLineTest, RejectedCommandLinesWriteTheErrorAndUsageAndExitWithTwo) {
  for (const auto& arguments : kRejected) {
    const std::string shown = testing::PrintToString(arguments);
    Parsed parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<int>(parsed.result)) << shown;
    EXPECT_EQ(std::get<int>(parsed.result), kRejectedExitStatus) << shown;
    EXPECT_THAT(parsed.err, HasSubstr("ERROR")) << shown;
    EXPECT_THAT(parsed.err, HasSubstr("Usage: brightmoor [OPTIONS]")) << shown;
    EXPECT_EQ(parsed.out, "") << shown;
  }
}

// The largest uint64_t is accepted here, while kRejected refuses the next number up,
// 18446744073709551616.
TEST(CommandLineTest, AcceptsEveryUnsignedSixtyFourBitDecimalNumber) {
  const std::pair<std::vector<std::string>, std::optional<uint64_t>> cases[] = {
      {{}, std::nullopt},
      {{"--auto-terminate", "0"}, 0},
      {{"--auto-terminate", "3"}, 3},
      {{"--auto-terminate=7"}, 7},
      {{"--auto-terminate", "007"}, 7},  // decimal, not octal
      {{"--auto-terminate", "18446744073709551615"}, std::numeric_limits<uint64_t>::max()},
  };
  for (const auto& [arguments, seconds] : cases) {
    Parsed parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed.result)) << testing::PrintToString(arguments) << parsed.err;
    EXPECT_EQ(std::get<CommandLine>(parsed.result).auto_terminate, seconds) << testing::PrintToString(arguments);
    // Out and err are joined, so any text on either stream fails the case.
    EXPECT_EQ(parsed.out + parsed.err, "");
  }
}

TEST(CommandLineTest, HelpGoesToStandardOutputAndExitsWithZero) {
  for (const char* help : {"--help", "-h"}) {
    Parsed parsed = parse({help});
    ASSERT_TRUE(std::holds_alternative<int>(parsed.result));
    EXPECT_EQ(std::get<int>(parsed.result), kHelpExitStatus);
    EXPECT_THAT(parsed.out, HasSubstr("Brightmoor Engine"));
    EXPECT_THAT(parsed.out, HasSubstr("Usage: brightmoor [OPTIONS]"));
    EXPECT_THAT(parsed.out, HasSubstr("--auto-terminate AUTO_TERMINATE"));
    EXPECT_THAT(parsed.out, HasSubstr("Auto-terminate after N seconds (for testing/debugging)"));
    EXPECT_EQ(parsed.err, "");
  }
}

// The variable is removed before any assertion runs, so a failure here cannot leave it set for
// later tests in the process.
TEST(CommandLineTest, TheEnvironmentDoesNotSetTheOption) {
  ::setenv("AUTO_TERMINATE", "1", 1);
  Parsed parsed = parse({});
  ::unsetenv("AUTO_TERMINATE");
  ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed.result));
  EXPECT_EQ(std::get<CommandLine>(parsed.result).auto_terminate, std::nullopt);
}

// The program itself: refused command lines end it before the log capture opens (no window, no
// connection to the tool server, no "Ledgerline capture started").
TEST(ProgramCommandLineTest, TheProgramExitsBeforeStartingAnything) {
  // The same refused lines, now run as real processes, which must exit with 2 and write nothing to
  // standard output.
  for (const auto& arguments : kRejected) {
    const std::string shown = testing::PrintToString(arguments);
    test_support::RunningProgram program(arguments);
    test_support::ProgramEnd end = program.wait(std::chrono::seconds(20));
    EXPECT_EQ(end.exit_status, 2) << shown << end.err;
    EXPECT_EQ(end.out, "") << shown;
    EXPECT_THAT(end.err, HasSubstr("Usage: brightmoor [OPTIONS]")) << shown;
    EXPECT_THAT(end.err, testing::Not(HasSubstr("Ledgerline capture started"))) << shown;
  }
  // Help run as a real process exits with 0 and writes nothing to standard error.
  test_support::RunningProgram help({"--help"});
  test_support::ProgramEnd end = help.wait(std::chrono::seconds(20));
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_THAT(end.out, HasSubstr("--auto-terminate AUTO_TERMINATE"));
  EXPECT_EQ(end.err, "");
}

}  // namespace
}  // namespace brightmoor
