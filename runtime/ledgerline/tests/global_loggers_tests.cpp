/*
 * Tests the process-wide logger list: it starts with the standard-error logger, every logger gets
 * its own copy of each dispatched record in list order, loggers run without the list lock held,
 * and concurrent threads keep their own order. The shown list has no way to remove a logger, so
 * loggers added here remain for later tests; checks look at the tail of a snapshot rather than its
 * size.
 */
#include "ledgerline/global_loggers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ledgerline/log.hpp"
#include "platform/debug_format.hpp"
#include "recording_logger.hpp"

namespace {

using ledgerline::LogLevel;
using ledgerline::LogRecord;
using ledgerline_test::RecordingLogger;
using testing::ElementsAre;

// Changes the record it is given, so that a shared record would show up in the next logger.
class ScribblingLogger final : public ledgerline::Logger {
 public:
  void fmt(platform::DebugFormatter& f) const override { f.write("ScribblingLogger"); }
  void log_record(LogRecord record) override {
    // Replacing the parts would show up in the loggers after this one if they shared its record.
    record.parts.assign(1, "scribbled");
    seen += 1;
  }
  int seen = 0;
};

TEST(GlobalLoggers, StartsWithTheStandardErrorLogger) {
  auto loggers = ledgerline::snapshot_global_loggers();
  ASSERT_FALSE(loggers.empty());
  EXPECT_EQ(platform::debug_string(loggers.front()), "StdErrorLogger");
}

TEST(GlobalLoggers, EveryLoggerGetsItsOwnCopyInListOrder) {
  RecordingLogger& first = RecordingLogger::global();
  auto scribbler = std::make_shared<ScribblingLogger>();
  auto second = std::make_shared<RecordingLogger>("second");
  ledgerline::add_global_logger(scribbler);
  ledgerline::add_global_logger(second);
  auto names = ledgerline::snapshot_global_loggers();
  // At least the standard-error logger, RecordingLogger::global(), the scribbler and the second
  // logger.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(platform::debug_string(names[names.size() - 3]), "RecordingLogger");
  EXPECT_EQ(platform::debug_string(names[names.size() - 1]), "second");

  ledgerline::dispatch_log_record(LogRecord{{"a", "b"}, LogLevel::Warn});
  ledgerline::dispatch_log_record(LogRecord{{"c"}, LogLevel::Error});
  // Both recording loggers sit around the scribbler and still see the full text, so each got its
  // own copy.
  EXPECT_THAT(first.lines(), ElementsAre("ab", "c"));
  EXPECT_THAT(second->lines(), ElementsAre("ab", "c"));
  EXPECT_EQ(second->records()[1].level, LogLevel::Error);
  // Two dispatches, so two records.
  EXPECT_EQ(scribbler->seen, 2);
}

// A logger that logs again must not wait on the list's lock: dispatch releases it first.
class ReentrantLogger final : public ledgerline::Logger {
 public:
  void fmt(platform::DebugFormatter& f) const override { f.write("ReentrantLogger"); }
  void log_record(LogRecord record) override {
    // Adding a logger takes the list's write lock; if dispatch still held the read lock this would
    // wait on itself.
    if (record.text() == "outer") ledgerline::add_global_logger(std::make_shared<RecordingLogger>("late"));
  }
};

TEST(GlobalLoggers, LoggersRunWithoutTheListLock) {
  ledgerline::add_global_logger(std::make_shared<ReentrantLogger>());
  const size_t before = ledgerline::snapshot_global_loggers().size();
  ledgerline::dispatch_log_record(LogRecord{{"outer"}, LogLevel::Warn});
  // Exactly the logger added while logging "outer".
  EXPECT_EQ(ledgerline::snapshot_global_loggers().size(), before + 1);
}

TEST(GlobalLoggers, ThreadsLogAndAddLoggersTogether) {
  RecordingLogger& logger = RecordingLogger::global();
  constexpr int kThreads = 8;
  constexpr int kRecordsEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kRecordsEach; ++i) {
        ledgerline::dispatch_log_record(LogRecord{{std::to_string(t), ":", std::to_string(i)}, LogLevel::Warn});
        // Thread 0 adds four loggers, at i = 0, 50, 100 and 150, while the others keep
        // dispatching.
        if (t == 0 && i % 50 == 0) ledgerline::add_global_logger(std::make_shared<RecordingLogger>("extra"));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  auto lines = logger.lines();
  // 8 threads times 200 records: 1600 lines, none lost or doubled.
  EXPECT_EQ(lines.size(), size_t{kThreads * kRecordsEach});
  // Each thread's records arrive in the order it logged them.
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    // Each line reads "thread:index", so the text before and after the colon gives the thread and
    // its counter.
    int t = std::stoi(line.substr(0, line.find(':')));
    int i = std::stoi(line.substr(line.find(':') + 1));
    EXPECT_EQ(i, next[t]++);
  }
}

}  // namespace
