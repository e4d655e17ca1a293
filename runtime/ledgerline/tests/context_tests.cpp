/*
 * Tests contexts: each thread's default task, child contexts that indent log lines by depth and
 * show the nearest task's id, scopes that restore the previous context in order, and the reports a
 * context logs when its last reference goes. A task reports statistics of interval time summed by
 * name, then "Finished task"; a thread's default task reports only its statistics. Lines are read
 * back through RecordingLogger::global().
 */
#include "ledgerline/context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ledgerline/log.hpp"
#include "ledgerline/perfwarn_interval.hpp"
#include "recording_logger.hpp"

namespace {

using ledgerline::Context;
using ledgerline::ContextScope;
using ledgerline::current_context;
using ledgerline::PerfwarnInterval;
using ledgerline_test::RecordingLogger;
using testing::ElementsAre;
using testing::StartsWith;

// Dereferences the nearest task's id, so it needs a task somewhere up the chain.
std::string id_text(const Context& context) { return std::to_string(*context.nearest_task().task_id()); }

TEST(Context, EachThreadStartsInItsOwnDefaultTask) {
  Context here = current_context();
  EXPECT_EQ(here.label(), "Default task");
  EXPECT_EQ(here.depth(), 0u);
  // same_as compares identity, so calling current_context twice must give the same context.
  EXPECT_TRUE(current_context().same_as(here)) << "the default context is made once per thread";

  RecordingLogger& logger = RecordingLogger::global();
  std::optional<uint64_t> other_id;
  std::thread([&] {
    // A new thread gets its own default task with a different id.
    other_id = current_context().task_id();
    ledgerline::warn("from another thread");
  }).join();
  ASSERT_TRUE(other_id.has_value());
  EXPECT_NE(*other_id, *here.task_id());
  // A depth-0 context puts one space before the id.
  EXPECT_THAT(logger.lines(), ElementsAre(StartsWith(" " + std::to_string(*other_id) + " WARN: ")));
}

TEST(Context, ChildContextsIndentAndShowTheNearestTaskId) {
  RecordingLogger& logger = RecordingLogger::global();
  Context task = Context::new_task("Indented");
  ContextScope in_task(task);
  ledgerline::warn("task");
  {
    ContextScope in_child(Context::new_child(current_context()));
    ledgerline::warn("child");
    {
      ContextScope in_grandchild(Context::new_child(current_context()));
      ledgerline::warn("grandchild");
      EXPECT_TRUE(current_context().nearest_task().same_as(task));
    }
  }
  ledgerline::warn("task again");
  const std::string id = id_text(task);
  // Each line starts with one space more than the context's depth: one for the task, two for the
  // child, three for the grandchild, and one again once the child scopes have gone.
  EXPECT_THAT(logger.lines(), ElementsAre(StartsWith(" " + id + " WARN: "), StartsWith("  " + id + " WARN: "),
                                          StartsWith("   " + id + " WARN: "), StartsWith(" " + id + " WARN: ")));
}

TEST(Context, ScopesRestoreThePreviousContextInOrder) {
  Context outer_before = current_context();
  Context first = Context::new_task("first");
  Context second = Context::new_task("second");
  {
    ContextScope a(first);
    EXPECT_TRUE(current_context().same_as(first));
    {
      ContextScope b(second);
      EXPECT_TRUE(current_context().same_as(second));
    }
    EXPECT_TRUE(current_context().same_as(first));
  }
  EXPECT_TRUE(current_context().same_as(outer_before));
}

TEST(Context, TaskContextIdsAreConsecutiveAndSeparateFromDepth) {
  Context parent = Context::new_task("parent");
  Context child_task = Context::new_task("child task", parent);
  // Task ids come from a counter: a task made right after its parent gets the parent's id plus
  // one. Depth counts every ancestor, while only tasks get ids.
  EXPECT_EQ(*child_task.task_id(), *parent.task_id() + 1);
  EXPECT_EQ(child_task.depth(), 1u);
  Context plain = Context::new_child(child_task);
  EXPECT_FALSE(plain.is_task());
  EXPECT_EQ(plain.task_id(), std::nullopt);
  EXPECT_EQ(plain.depth(), 2u);
  EXPECT_TRUE(plain.nearest_task().same_as(child_task));
}

TEST(ContextEndReports, ATaskWithoutIntervalsOnlyReportsItsEnd) {
  RecordingLogger& logger = RecordingLogger::global();
  std::string id;
  {
    Context task = Context::new_task("Quiet task");
    id = id_text(task);
    // A second reference must not produce a second report; the report comes once, when both have
    // gone.
    Context extra_reference = task;
  }
  auto records = logger.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text(), id + " Finished task `Quiet task`");
  EXPECT_EQ(records[0].level, ledgerline::LogLevel::TaskFinished);
  // The id part carries its trailing space and the label is a part of its own.
  EXPECT_THAT(records[0].parts, ElementsAre(id + " ", "Finished task `", "Quiet task", "`"));
}

TEST(ContextEndReports, StatisticsComeBeforeTheEndAndSumByName) {
  RecordingLogger& logger = RecordingLogger::global();
  std::string id;
  {
    Context task = Context::new_task("Busy task");
    id = id_text(task);
    task.add_interval_time("Bake", {1, 0});
    task.add_interval_time("Bake", {0, 250'000'000});
    Context::new_child(task).add_interval_time("Load", {0, 1'500});
  }
  // The two "Bake" times sum to 1.25s, a child's interval time appears in its task's statistics,
  // and every entry ends with a comma.
  EXPECT_THAT(logger.lines(), ElementsAre(id + " PERFWARN: statistics[Bake: 1.25s,Load: 1.5µs,]",
                                          id + " Finished task `Busy task`"));
  EXPECT_EQ(logger.records()[0].level, ledgerline::LogLevel::Perfwarn);
}

TEST(ContextEndReports, ADefaultContextReportsOnlyItsStatisticsAtThreadExit) {
  RecordingLogger& logger = RecordingLogger::global();
  uint64_t id = 0;
  std::thread([&] {
    id = *current_context().task_id();
    current_context().add_interval_time("Read file", {0, 2'000'000});
  }).join();
  // The default task reports when its thread exits, and only its statistics.
  EXPECT_THAT(logger.lines(), ElementsAre(std::to_string(id) + " PERFWARN: statistics[Read file: 2ms,]"));
}

TEST(ContextEndReports, AParentReleasedByItsChildReportsFirst) {
  RecordingLogger& logger = RecordingLogger::global();
  std::string parent_id, child_id;
  {
    Context parent = Context::new_task("Parent");
    parent_id = id_text(parent);
    // The parent is moved into the child, so the child holds its last reference; the expected
    // order has the parent's report before any of the child's.
    Context child = Context::new_task("Child", std::move(parent));
    child_id = id_text(child);
    child.add_interval_time("Step", {0, 5});
  }
  EXPECT_THAT(logger.lines(), ElementsAre(parent_id + " Finished task `Parent`", child_id + " PERFWARN: statistics[Step: 5ns,]",
                                          child_id + " Finished task `Child`"));
}

TEST(ContextEndReports, SwappingTheLastReferenceOutOfTheSlotReportsAtOnce) {
  RecordingLogger& logger = RecordingLogger::global();
  Context previous = current_context();
  Context::set_current(Context::new_task("Slot only"));
  // The slot holds the only reference, so nothing is reported while the task is current.
  EXPECT_TRUE(logger.lines().empty());
  // Swapping the task out drops its last reference and reports at once.
  Context::set_current(previous);
  EXPECT_THAT(logger.lines(), ElementsAre(testing::EndsWith(" Finished task `Slot only`")));
}

TEST(ContextDeathTest, ReadingTheContextWhileTheThreadIsTornDownIsFatal) {
  EXPECT_DEATH(
      {
        struct LogsAtExit {
          ~LogsAtExit() { ledgerline::warn("too late"); }
        };
        std::thread([] {
          // Thread-locals end in reverse order: the context slot goes before this one.
          thread_local LogsAtExit logs_at_exit;
          (void)logs_at_exit;
          // logs_at_exit is constructed before the slot, so the slot is destroyed first and the
          // warning in ~LogsAtExit finds it gone.
          ledgerline::current_context();
        }).join();
      },
      "cannot access a Thread Local Storage value during or after destruction");
}

}  // namespace
