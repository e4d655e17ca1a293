/*
 * Checks perfwarn intervals through a recording logger: the BEGIN and END records each one logs,
 * and which task context's statistics are charged with its duration. Tests enter a task with
 * ContextScope before beginning an interval, because the charge goes to the context current when
 * the interval ends. Dropping an interval, or letting a moved-into one leave its scope, ends it
 * just as end() does.
 */
#include "ledgerline/perfwarn_interval.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ledgerline/context.hpp"
#include "recording_logger.hpp"

namespace {

using ledgerline::Context;
using ledgerline::ContextScope;
using ledgerline::LogLevel;
using ledgerline::PerfwarnInterval;
using ledgerline_test::RecordingLogger;
using testing::ElementsAre;
using testing::MatchesRegex;
using testing::SizeIs;

// Matches a rendered duration such as "1.5ms" or "0ns"; the tests wrap it in the brackets of a
// stamp or of "interval took".
constexpr const char* kDuration = "[0-9.]+(ns|µs|ms|s)";

// The task's id and a space, which is the second part of every record made in that task; task_id()
// is dereferenced, so this is only called on task contexts.
std::string id_part(const Context& task) { return std::to_string(*task.task_id()) + " "; }

TEST(PerfwarnInterval, BeginAndEndAtOnceLogsBothAndChargesTheTask) {
  RecordingLogger& logger = RecordingLogger::global();
  Context task = Context::new_task("Notice");
  ContextScope in_task(task);
  // The interval begins on the next line, and the BEGIN record's position must name that line.
  const unsigned line = __LINE__ + 1;
  // The returned interval is a temporary destroyed at the end of this statement, so it ends at
  // once and both records exist before records() is read.
  PerfwarnInterval::begin("diskwhisk uses blocking on this platform");

  auto records = logger.records();
  ASSERT_THAT(records, SizeIs(2));
  EXPECT_EQ(records[0].level, LogLevel::Perfwarn);
  EXPECT_THAT(records[0].parts,
              ElementsAre(" ", id_part(task), "PERFWARN: BEGIN ", "runtime/ledgerline/tests/perfwarn_interval_tests.cpp",
                          MatchesRegex(":" + std::to_string(line) + ":[0-9]+ "),
                          MatchesRegex("\\[" + std::string(kDuration) + "\\] "),
                          "diskwhisk uses blocking on this platform"));
  EXPECT_EQ(records[1].level, LogLevel::Perfwarn);
  EXPECT_THAT(records[1].parts,
              ElementsAre(" ", id_part(task), "PERWARN: END ", MatchesRegex("\\[" + std::string(kDuration) + "\\] "),
                          "diskwhisk uses blocking on this platform", " ",
                          MatchesRegex("\\[interval took " + std::string(kDuration) + "\\] ")));
  // The interval's name is the key of the task's statistics entry.
  auto statistics = task.statistics();
  ASSERT_THAT(statistics, SizeIs(1));
  EXPECT_EQ(statistics[0].first, "diskwhisk uses blocking on this platform");
}

TEST(PerfwarnInterval, IntervalsOfOneNameAddUpInTheNearestTaskContext) {
  RecordingLogger& logger = RecordingLogger::global();
  Context task = Context::new_task("Summing");
  ContextScope in_task(task);
  ledgerline::DurationParts measured{};
  {
    auto first = PerfwarnInterval::begin("Bake");
    std::move(first).end();
    // Copied after the first interval ends but before the second does, so the final total must be
    // at least this; totals compare in nanoseconds as secs times 10^9 plus nanos.
    measured = task.statistics().at(0).second;
    // The second interval begins and ends in a child context, when this block closes, yet its time
    // still goes to the task's "Bake" entry.
    ContextScope in_child(Context::new_child(task));
    auto second = PerfwarnInterval::begin("Bake");
  }
  auto statistics = task.statistics();
  // Both intervals share one entry rather than getting one each.
  ASSERT_THAT(statistics, SizeIs(1));
  EXPECT_GE(statistics[0].second.secs * 1'000'000'000ull + statistics[0].second.nanos,
            measured.secs * 1'000'000'000ull + measured.nanos);
  // The END record made in the child context is indented once more.
  auto lines = logger.lines();
  // BEGIN, END, BEGIN, END; the last is the child's END, whose leading " " becomes "  ".
  ASSERT_THAT(lines, SizeIs(4));
  EXPECT_THAT(lines[3], testing::StartsWith("  " + id_part(task) + "PERWARN: END "));
}

TEST(PerfwarnInterval, ChargesTheContextCurrentWhereItEnds) {
  Context began_in = Context::new_task("Began in");
  Context ended_in = Context::new_task("Ended in");
  std::optional<PerfwarnInterval> interval;
  {
    ContextScope scope(began_in);
    // Begun while began_in is current; emplace keeps it alive after this scope closes.
    interval.emplace(PerfwarnInterval::begin("Moved across"));
  }
  {
    ContextScope scope(ended_in);
    // The moved interval ends when this block closes, with ended_in current, so ended_in gets the
    // statistic.
    PerfwarnInterval moved = std::move(*interval);
    interval.reset();  // a moved-from interval ends nothing
  }
  EXPECT_TRUE(began_in.statistics().empty());
  EXPECT_THAT(ended_in.statistics(), SizeIs(1));
}

// Ending a second time stops the process with this message.
TEST(PerfwarnIntervalDeathTest, EndingTwiceIsFatal) {
  EXPECT_DEATH(
      {
        auto interval = PerfwarnInterval::begin("Twice");
        std::move(interval).end();
        std::move(interval).end();
      },
      "PerfwarnInterval ended twice");
}

}  // namespace
