// The program on the display: `brightmoor --auto-terminate 3` opens its window, reports to a tool
// server on 127.0.0.1:1985 when one listens, and ends by itself with status 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "burrowcast/jrpc.hpp"
#include "program_run.hpp"
#include "tool_server.hpp"

namespace brightmoor {
namespace {

using std::chrono::seconds;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// Generous: a first GPU start on a busy machine takes seconds.
constexpr auto kRunLimit = seconds(90);

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The size of the window titled "panewright" once it is there (xwininfo asks the display).
std::optional<WindowSize> wait_for_window(const test_support::RunningProgram& program) {
  const auto deadline = Clock::now() + kRunLimit;
  while (Clock::now() < deadline && program.running()) {
    std::string text;
    if (std::FILE* pipe = ::popen("xwininfo -name panewright 2>/dev/null", "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
      ::pclose(pipe);
    }
    std::smatch width;
    std::smatch height;
    if (std::regex_search(text, width, std::regex(R"(Width: (\d+))")) &&
        std::regex_search(text, height, std::regex(R"(Height: (\d+))"))) {
      return WindowSize{std::stoi(width[1]), std::stoi(height[1])};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

void expect_ended_by_the_timer(const test_support::ProgramEnd& end) {
  EXPECT_FALSE(end.timed_out);
  EXPECT_EQ(end.exit_status, 0) << end.err;
  EXPECT_THAT(end.out, HasSubstr("AUTO_TERMINATE: Terminating after 3 seconds\n"));
  EXPECT_THAT(end.err, HasSubstr("Ledgerline capture started\n"));
}

// AUTO_TERMINATE in the environment is ignored: the line names the command line's 3 seconds.
TEST(ProgramTest, WithAToolServerTheCaptureNoticeComesFirstAndRecordsFollow) {
  burrowcast::test_support::ToolServer server(1985);
  server.listen();
  const auto start = Clock::now();
  test_support::RunningProgram program({"--auto-terminate", "3"}, {"AUTO_TERMINATE=1"});
  ASSERT_TRUE(server.accept());
  EXPECT_EQ(server.read_frame(), R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/new","params":null})");

  std::optional<WindowSize> window = wait_for_window(program);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, 640);
  EXPECT_EQ(window->height, 480);

  // Until the program ends, everything it sends is a forwarded log record, each also on standard
  // error (the start-up logs at least the end of the GPU engine's first context task).
  std::vector<std::string> records;
  while (std::optional<std::string> frame = server.read_frame()) {
    burrowcast::Json message = burrowcast::Json::parse(*frame);
    EXPECT_EQ(message["method"], "burrowcast/ledgerline/record") << *frame;
    ASSERT_TRUE(message["params"].is_string()) << *frame;
    records.push_back(message["params"].get<std::string>());
  }
  test_support::ProgramEnd end = program.wait(kRunLimit);
  expect_ended_by_the_timer(end);
  EXPECT_FALSE(records.empty());
  for (const std::string& record : records) EXPECT_THAT(end.err, HasSubstr(record + "\n"));
  EXPECT_GE(Clock::now() - start, seconds(3));
}

TEST(ProgramTest, WithoutAToolServerTheProgramRunsTheSame) {
  test_support::RunningProgram program({"--auto-terminate", "3"});
  std::optional<WindowSize> window = wait_for_window(program);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, 640);
  EXPECT_EQ(window->height, 480);
  expect_ended_by_the_timer(program.wait(kRunLimit));
}

}  // namespace
}  // namespace brightmoor
