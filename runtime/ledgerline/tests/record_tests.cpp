// Record prefixes, message parts and the standard-error logger.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "captured_stderr.hpp"
#include "ledgerline/context.hpp"
#include "ledgerline/log.hpp"
#include "ledgerline/record_prefix.hpp"
#include "ledgerline/std_error_logger.hpp"
#include "platform/debug_format.hpp"
#include "recording_logger.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using ledgerline::Context;
using ledgerline::ContextScope;
using ledgerline::LogLevel;
using ledgerline::LogRecord;
using ledgerline_test::CapturedStderr;
using ledgerline_test::RecordingLogger;
using testing::ElementsAre;
using testing::MatchesRegex;

// A stamp as the prefix's last part, for example "[12.5µs] " with its trailing space.
constexpr const char* kStamp = "\\[[0-9.]+(ns|µs|ms|s)\\] ";

// The three prefix builders give the same six parts and differ only in the level and its text; the
// position 12, 9 renders as ":12:9 ".
TEST(RecordPrefix, HoldsMarkTaskIdLevelPositionAndStamp) {
  Context task = Context::new_task("Prefix");
  ContextScope in_task(task);
  const std::string id = std::to_string(*task.task_id()) + " ";
  struct Case {
    LogRecord record;
    LogLevel level;
    const char* level_text;
  };
  Case cases[] = {
      {ledgerline::warn_record_prefix("a/b", 12, 9), LogLevel::Warn, "WARN: "},
      {ledgerline::error_record_prefix("a/b", 12, 9), LogLevel::Error, "ERROR: "},
      {ledgerline::perfwarn_begin_record("a/b", 12, 9), LogLevel::Perfwarn, "PERFWARN: BEGIN "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.record.level, c.level);
    EXPECT_THAT(c.record.parts, ElementsAre(" ", id, c.level_text, "a/b", ":12:9 ", MatchesRegex(kStamp)));
  }
}

// Each path maps to its form relative to the repository root; one that is already relative, such
// as engine/src/main.cpp, comes back as it is.
TEST(RecordPrefix, PathsAreRelativeToTheRepository) {
  EXPECT_EQ(ledgerline::repository_relative_path(LEDGERLINE_GOLDEN_DIR "/x.txt"), "runtime/ledgerline/tests/golden/x.txt");
  EXPECT_EQ(ledgerline::repository_relative_path("engine/src/main.cpp"), "engine/src/main.cpp");
  EXPECT_EQ(ledgerline::repository_relative_path(std::source_location::current().file_name()),
            "runtime/ledgerline/tests/record_tests.cpp");
}

// Its fmt gives the debug text "Vehicle { id: 7 }" that the message check below expects.
struct Vehicle {
  int id;
  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "Vehicle").field("id", id).finish(); }
};

TEST(LogCall, TextStaysAsWrittenAndValuesBecomeTheirDebugText) {
  RecordingLogger& logger = RecordingLogger::global();
  // The warn call is on the next line, and the record's position must name it.
  const unsigned line = __LINE__ + 1;
  ledgerline::warn("took ", std::chrono::microseconds(1500), " for ", 3, " ", Vehicle{7}, std::string(" owned"), "\n");
  auto records = logger.records();
  ASSERT_EQ(records.size(), 1u);
  const auto& parts = records[0].parts;
  // Six prefix parts plus eight message parts: each argument stays one part, so 6 + 8 = 14.
  ASSERT_EQ(parts.size(), 14u);
  EXPECT_EQ(parts[3], "runtime/ledgerline/tests/record_tests.cpp");
  EXPECT_THAT(parts[4], MatchesRegex(":" + std::to_string(line) + ":[0-9]+ "));
  // Strings stay as written, including the trailing "\n"; the 1500 µs duration becomes "1.5ms" and
  // the int becomes "3".
  EXPECT_THAT(std::vector<std::string>(parts.begin() + 6, parts.end()),
              ElementsAre("took ", "1.5ms", " for ", "3", " ", "Vehicle { id: 7 }", " owned", "\n"));
}

TEST(LogCall, ErrorsCarryTheErrorLevel) {
  RecordingLogger& logger = RecordingLogger::global();
  // An empty optional's debug text is "None", as the joined text() shows.
  ledgerline::error("Failed to create systems: ", std::optional<int>());
  auto records = logger.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, LogLevel::Error);
  EXPECT_THAT(records[0].text(), MatchesRegex(" [0-9]+ ERROR: runtime/ledgerline/tests/record_tests.cpp:[0-9]+:[0-9]+ " +
                                              std::string(kStamp) + "Failed to create systems: None"));
}

// One newline is always appended, even after a message that already ends with one, and empty parts
// add nothing.
TEST(StdErrorLogger, WritesThePartsAndOneNewline) {
  struct Case {
    std::vector<std::string> parts;
    std::string written;
  };
  std::vector<std::string> many(2000, "ab");  // more pieces than one writev takes
  std::string many_written;
  for (const auto& part : many) many_written += part;
  const Case cases[] = {
      {{" ", "3 ", "WARN: ", "x"}, " 3 WARN: x\n"},
      {{"ends with a newline\n"}, "ends with a newline\n\n"},
      {{}, "\n"},
      {{"", "a", ""}, "a\n"},
      {many, many_written + "\n"},
  };
  // One logger serves every case, while each case captures standard error on its own.
  ledgerline::StdErrorLogger logger;
  for (const auto& c : cases) {
    CapturedStderr captured;
    logger.log_record(LogRecord{c.parts, LogLevel::Warn});
    EXPECT_EQ(captured.finish(), c.written);
  }
  // The logger's debug text is its bare type name.
  EXPECT_EQ(platform::debug_string(logger), "StdErrorLogger");
}

TEST(Logger, TheAsyncFormLogsOnItsFirstPollOnly) {
  auto logger = std::make_shared<RecordingLogger>();
  testkit::CountingWaker waker;
  {
    // Dropped without a poll, so "never" is not logged.
    auto unpolled = logger->log_record_async(LogRecord{{"never"}, LogLevel::Warn});
  }
  auto future = logger->log_record_async(LogRecord{{"once"}, LogLevel::Warn});
  // Creating the future logs nothing; the record is written on the first poll, which is ready at
  // once.
  EXPECT_TRUE(logger->lines().empty());
  EXPECT_TRUE(future->poll(waker.waker()).is_ready());
  EXPECT_THAT(logger->lines(), ElementsAre("once"));
  // A second poll of the finished future is a fatal stop.
  EXPECT_DEATH(future->poll(waker.waker()), "`async fn` resumed after completion");
}

}  // namespace
