/*
 * Checks that the task-local slots read through taskloom::task_local (label, id, priority,
 * cancellation, executor) hold the polled task's values only while its poll runs, and go back to
 * their earlier contents afterwards. A Snapshot records all five slots at one moment, and the
 * futures push snapshots from inside their polls for the test to compare later. The first test
 * polls a static task inside the outer task's poll, so the slots must be set and restored like a
 * stack. The second test checks that a pending poll restores them just as a ready one does.
 */
#include "taskloom/task_locals.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "taskloom/static_last_resort.hpp"
#include "taskloom/task.hpp"
#include "test_support.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using taskloom::Hint;
using taskloom::Priority;

// What a future saw in the task-locals at one moment.
struct Snapshot {
  std::optional<std::string> label;
  std::optional<taskloom::TaskID> id;
  std::optional<Priority> priority;
  std::optional<taskloom::TaskCancellation> cancellation;
  std::string executor;

  static Snapshot take() {
    return Snapshot{taskloom::task_local::label(), taskloom::task_local::id(), taskloom::task_local::priority(),
                    taskloom::task_local::cancellation(), taskloom_test::name_of(taskloom::task_local::executor())};
  }
  // True only when every slot is unset and name_of reported "none" for a missing executor, which
  // is the state outside any poll.
  bool empty() const { return !label && !id && !priority && !cancellation && executor == "none"; }
};

TEST(TaskLocalsTest, NestedInPlacePollsRestoreTheSlotsInOrder) {
  std::vector<Snapshot> seen;
  std::optional<taskloom::TaskID> inner_id;

  auto outer_task = taskloom::make_task(
      "outer", Hint::Unknown, Priority::Background, nullptr,
      taskloom_test::FnFuture<int>([&seen, &inner_id](const futures::Waker&) -> futures::Poll<int> {
        // Entry 0 holds the outer task's values, taken before the inner task runs.
        seen.push_back(Snapshot::take());
        auto inner_task = taskloom::make_static_task(
            "inner", Hint::Unknown, Priority::UserInteractive, nullptr,
            taskloom_test::FnFuture<int>([&seen](const futures::Waker&) -> futures::Poll<int> {
              seen.push_back(Snapshot::take());
              return 2;
            }));
        inner_id = inner_task.task_id();
        // The inner future's snapshot must land at index 1, between the outer's two, so this call
        // polls the inner task before returning.
        auto inner_observer = taskloom::run_static_last_resort(std::move(inner_task));
        // Entry 2 is taken after the inner task finished, and the test expects the outer's values
        // to be back.
        seen.push_back(Snapshot::take());
        // The inner future returned 2, so the outer task completes with 2, as checked after the
        // poll.
        return *inner_observer.observe().value;
      }));
  const taskloom::TaskID outer_id = outer_task.task_id();
  auto [outer, observer] = std::move(outer_task).into_spawned(std::make_unique<taskloom_test::NamedExecutor>("outer pool"));

  // Establishes that nothing is set before any poll, so the later empty checks prove restoration
  // and not a default.
  ASSERT_TRUE(Snapshot::take().empty());
  testkit::CountingWaker waker;
  ASSERT_TRUE(outer.poll(waker.waker()).is_ready());
  EXPECT_TRUE(Snapshot::take().empty());
  EXPECT_EQ(*observer.observe().value, 2);

  ASSERT_EQ(seen.size(), 3u);
  // Entries 0 and 2 must match exactly, which proves the inner poll undid its own values.
  for (size_t at : {0u, 2u}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(seen[at].label, "outer");
    EXPECT_EQ(seen[at].id, outer_id);
    EXPECT_EQ(seen[at].priority, Priority::Background);
    ASSERT_TRUE(seen[at].cancellation);
    EXPECT_TRUE(seen[at].cancellation->same_flag(outer.cancellation()));
    EXPECT_EQ(seen[at].executor, "outer pool");
  }
  EXPECT_EQ(seen[1].label, "inner");
  EXPECT_EQ(seen[1].id, inner_id);
  EXPECT_EQ(seen[1].priority, Priority::UserInteractive);
  ASSERT_TRUE(seen[1].cancellation);
  // The inner task gets its own cancellation flag, not the outer one's.
  EXPECT_FALSE(seen[1].cancellation->same_flag(outer.cancellation()));
  // Thread-bound work carries no executor: the enclosing task's stays.
  EXPECT_EQ(seen[1].executor, "outer pool");
}

TEST(TaskLocalsTest, TheSlotsAreRestoredAfterAPendingPollToo) {
  int polls = 0;
  auto task = taskloom::make_task("twice", Hint::Unknown, Priority::Utility, nullptr,
                                  taskloom_test::FnFuture<int>([&polls](const futures::Waker&) -> futures::Poll<int> {
                                    EXPECT_EQ(taskloom::task_local::label(), "twice");
                                    // The first poll is pending and the second is ready, so the
                                    // label check runs in both polls.
                                    if (++polls == 1) return futures::pending;
                                    return 1;
                                  }));
  auto [spawned, observer] = std::move(task).into_spawned(nullptr);
  testkit::CountingWaker waker;
  ASSERT_TRUE(spawned.poll(waker.waker()).is_pending());
  // Even after a pending poll, no slot may keep the task's values.
  EXPECT_TRUE(Snapshot::take().empty());
  ASSERT_TRUE(spawned.poll(waker.waker()).is_ready());
  EXPECT_TRUE(Snapshot::take().empty());
}

}  // namespace
