// The program run again as a child: its arguments, both of its streams, and how it ended.

#include "selfrun/run_this_program.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kChildVariable = "SELFRUN_TEST_CHILD";

// Started again with the variable set, this program plays the child before any test runs: it writes
// its arguments to standard output, a line to standard error, as many bytes as asked, and ends as
// asked ("exit N" or "abort").
[[maybe_unused]] const bool kPlayedChild = [] {
  const char* how = ::getenv(kChildVariable);
  if (how == nullptr) return false;
  std::ifstream cmdline("/proc/self/cmdline");
  std::string args{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
  for (char& c : args) c = c == '\0' ? ' ' : c;
  std::printf("args:%s\n", args.substr(args.find(' ')).c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "to stderr\n");
  const std::string mode = how;
  if (mode.starts_with("bulk ")) {
    const std::string bulk(std::stoul(mode.substr(5)), 'x');
    std::fwrite(bulk.data(), 1, bulk.size(), stdout);
    std::fflush(stdout);
  }
  if (mode == "abort") ::abort();
  std::_Exit(mode.starts_with("exit ") ? std::stoi(mode.substr(5)) : 0);
}();

selfrun::ChildEnd run_child(const std::string& how, const std::vector<std::string>& arguments) {
  ::setenv(kChildVariable, how.c_str(), 1);
  selfrun::ChildEnd end = selfrun::run_this_program(arguments);
  ::unsetenv(kChildVariable);
  return end;
}

TEST(RunThisProgram, PassesTheArgumentsAndGathersBothStreamsAndTheEnd) {
  struct Case {
    std::string how;
    bool zero;
    std::string described;
  } cases[] = {
      {"exit 0", true, "exit status 0"},
      {"exit 3", false, "exit status 3"},
      {"abort", false, "signal " + std::to_string(SIGABRT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const selfrun::ChildEnd end = run_child(c.how, {"--first", "two words"});
    EXPECT_EQ(end.exited_with_zero(), c.zero);
    EXPECT_EQ(end.describe(), c.described);
    EXPECT_EQ(end.output, "args: --first two words \nto stderr\n");
  }
}

// More than a pipe holds (64 KiB) is read while the child writes it, so the child does not block.
TEST(RunThisProgram, AChildThatWritesMuchIsReadToTheEnd) {
  const selfrun::ChildEnd end = run_child("bulk 1000000", {});
  EXPECT_TRUE(end.exited_with_zero()) << end.describe();
  EXPECT_EQ(end.output.size(), std::string("args: \nto stderr\n").size() + 1000000);
}

}  // namespace
