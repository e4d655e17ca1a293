#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "brightmoor/program_main.hpp"
#include "burrowcast/jrpc.hpp"
#include "captured_stderr.hpp"
#include "ledgerline/log.hpp"
#include "tool_server.hpp"

namespace brightmoor {
namespace {

// The program's own proxy, on the tool server's fixed port (the test holds its lock).
TEST(LogCaptureTest, TheServerHearsOfTheCaptureFirstAndThenEveryRecord) {
  burrowcast::test_support::ToolServer server(1985);
  server.listen();
  ledgerline_test::CapturedStderr captured;
  open_log_capture();
  ledgerline::warn("capture probe ", 42);
  const std::string written = captured.finish();
  ASSERT_TRUE(server.accept());

  EXPECT_EQ(server.read_frame(), R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/new","params":null})");
  std::optional<std::string> frame = server.read_frame();
  ASSERT_TRUE(frame);
  burrowcast::Json record = burrowcast::Json::parse(*frame);
  EXPECT_EQ(record["method"], "burrowcast/ledgerline/record");
  EXPECT_THAT(record["params"].get<std::string>(), testing::EndsWith("] capture probe 42"));
  // Standard error has the line first, then the record the standard-error logger wrote.
  EXPECT_THAT(written, testing::StartsWith("Ledgerline capture started\n"));
  EXPECT_THAT(written, testing::HasSubstr(record["params"].get<std::string>() + "\n"));
}

}  // namespace
}  // namespace brightmoor
