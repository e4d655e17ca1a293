/*
 * Tests of taskloom tasks: drawing ids, conversion to a type-erased task, debug formatting, the
 * poll_after guard, completion hooks, and the order in which a spawned task's parts are released.
 * Each test builds a task with make_task or make_static_task, splits it with into_spawned into a
 * spawned task and its observer, polls the task with a CountingWaker and reads the result through
 * the observer. Death tests check the fatal stops.
 */
#include "taskloom/task.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/debug_format.hpp"
#include "test_support.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using taskloom::Hint;
using taskloom::Priority;
using taskloom::TaskID;
using taskloom_test::ReadyFuture;

// Runs in a fresh process (a death-test child), so no other test has drawn an id before it.
TEST(TaskIdDeathTest, TheFirstTaskOfTheProcessIsNumberZero) {
  // std::_Exit ends the child without running destructors or exit handlers, so stderr holds only
  // the printed line that the expectation matches.
  EXPECT_EXIT(
      {
        auto task = taskloom_test::plain_task(1);
        std::fprintf(stderr, "first id %llu\n", static_cast<unsigned long long>(task.task_id().value));
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "first id 0\n");
}

TEST(TaskIdDeathTest, DrawingTheLargestValueIsFatal) {
  // Starting at max-1, the first draw returns max-1 itself, so next_from hands out the counter's
  // current value; the draw that would hand out the largest value must stop with "TaskID
  // overflow".
  std::atomic<uint64_t> counter{std::numeric_limits<uint64_t>::max() - 1};
  EXPECT_EQ(TaskID::next_from(counter).value, std::numeric_limits<uint64_t>::max() - 1);
  EXPECT_DEATH(TaskID::next_from(counter), "TaskID overflow");
}

TEST(TaskTest, TheTypeErasedTaskDrawsANewHigherIdAndKeepsEverythingElse) {
  auto typed = taskloom::make_task("resize", Hint::IO, Priority::Utility, nullptr, ReadyFuture(3));
  const TaskID typed_id = typed.task_id();
  const platform::Instant poll_after = typed.poll_after();
  // Erasing the type draws a fresh id, greater than the typed task's, and keeps the label, hint,
  // priority and poll_after.
  auto erased = std::move(typed).into_type_erased();
  EXPECT_GT(erased.task_id(), typed_id);
  EXPECT_EQ(erased.label(), "resize");
  EXPECT_EQ(erased.hint(), Hint::IO);
  EXPECT_EQ(erased.priority(), Priority::Utility);
  EXPECT_EQ(erased.poll_after(), poll_after);

  auto [spawned, observer] = std::move(erased).into_spawned(nullptr);
  // The observer reports the same id as the task it watches.
  EXPECT_EQ(observer.task_id(), spawned.task_id());
  testkit::CountingWaker waker;
  ASSERT_TRUE(spawned.poll(waker.waker()).is_ready());
  auto observation = observer.observe();
  ASSERT_TRUE(observation.is_ready());
  // The erased result is taken back as an int: 3, from ReadyFuture(3).
  EXPECT_EQ(observation.value->take<int>(), 3);
}

TEST(TaskTest, DebugFormListsTheFieldsInOrder) {
  auto task = taskloom::make_static_task("render", Hint::CPU, Priority::Background, nullptr, ReadyFuture(0));
  // Instant{12, 34} prints as secs 12 and nanos 34 in both expected strings.
  task.set_poll_after(platform::Instant{12, 34});
  const std::string id = std::to_string(task.task_id().value);
  auto [spawned, observer] = std::move(task).into_spawned();
  // The compact form lists poll_after, hint, label, priority and task_id in that order. The pretty
  // form (true) puts each field on its own line, indents four spaces per level and ends every
  // field with a comma.
  EXPECT_EQ(platform::debug_string(spawned),
            "SpawnedTask { poll_after: Instant { secs: 12, nanos: 34 }, hint: CPU, label: Some(\"render\"), "
            "priority: Background, task_id: TaskID(" + id + ") }");
  EXPECT_EQ(platform::debug_string(spawned, true),
            "SpawnedTask {\n"
            "    poll_after: Instant {\n        secs: 12,\n        nanos: 34,\n    },\n"
            "    hint: CPU,\n"
            "    label: Some(\"render\"),\n"
            "    priority: Background,\n"
            "    task_id: TaskID(" + id + "),\n"
            "}");
}

TEST(TaskDeathTest, PollingBeforePollAfterIsFatal) {
  auto task = taskloom_test::plain_task(1);
  // poll_after is set one hour ahead, so polling now comes too early; checked_add yields an
  // optional that is dereferenced here.
  task.set_poll_after(*platform::Instant::now().checked_add(std::chrono::hours(1)));
  auto [spawned, observer] = std::move(task).into_spawned(nullptr);
  testkit::CountingWaker waker;
  EXPECT_DEATH(spawned.poll(waker.waker()), "Conforming executors should not poll tasks before the poll_after time\\.");
}

// Records the value it is called with, and the observer's view of the block at that moment.
struct RecordingHook final : taskloom::CompletionHook<int> {
  explicit RecordingHook(std::vector<int>* seen) : seen(seen) {}
  // Each completion appends its value to the shared vector, so both tasks' values land there in
  // the order they finish.
  void on_complete(const int& value) override { seen->push_back(value); }
  std::vector<int>* seen;
};

TEST(TaskTest, TheCompletionHookSeesTheValueOfTypedAndErasedTasks) {
  std::vector<int> seen;
  testkit::CountingWaker waker;
  {
    auto task = taskloom::make_task("typed", Hint::Unknown, Priority::Unknown, std::make_unique<RecordingHook>(&seen),
                                    ReadyFuture(5));
    auto [spawned, observer] = std::move(task).into_spawned(nullptr);
    ASSERT_TRUE(spawned.poll(waker.waker()).is_ready());
    EXPECT_EQ(*observer.observe().value, 5);
  }
  {
    auto task = taskloom::make_task("erased", Hint::Unknown, Priority::Unknown, std::make_unique<RecordingHook>(&seen),
                                    ReadyFuture(6));
    // The hook attached to the typed task still fires after into_type_erased, with the int value.
    auto [spawned, observer] = std::move(task).into_type_erased().into_spawned(nullptr);
    ASSERT_TRUE(spawned.poll(waker.waker()).is_ready());
    EXPECT_EQ(observer.observe().value->take<int>(), 6);
  }
  // 5 comes before 6 because each block's task completes before the next task is made.
  EXPECT_EQ(seen, (std::vector<int>{5, 6}));
}

// Releasing a spawned task releases its future, then its side of the result block (which wakes a
// waiting observer), then the completion hook, then the executor copy.
TEST(TaskTest, ReleaseOfASpawnedTaskFollowsItsOrder) {
  struct Events {
    std::vector<std::string> list;
  } events;
  // Logs its name on destruction. The move constructor clears the source's events pointer, so each
  // tracked object logs once, from its final owner.
  struct Tracked {
    Events* events;
    std::string name;
    Tracked(Events* e, std::string n) : events(e), name(std::move(n)) {}
    Tracked(Tracked&& other) noexcept : events(std::exchange(other.events, nullptr)), name(std::move(other.name)) {}
    ~Tracked() {
      if (events) events->list.push_back(name);
    }
  };
  struct TrackedFuture {
    Tracked tracked;
    futures::Poll<int> poll(const futures::Waker&) { return futures::pending; }
  };
  struct TrackedHook final : taskloom::CompletionHook<int> {
    explicit TrackedHook(Events* e) : tracked(e, "hook") {}
    void on_complete(const int&) override {}
    Tracked tracked;
  };
  struct TrackedExecutor final : taskloom::TaskloomExecutor {
    explicit TrackedExecutor(Events* e) : tracked(e, "executor") {}
    void fmt(platform::DebugFormatter& f) const override { f.write("TrackedExecutor"); }
    taskloom::ErasedObserver spawn(taskloom::ErasedTask) override { platform::fatal("unused"); }
    taskloom::SpawnFuture spawn_async(taskloom::ErasedTask) override { platform::fatal("unused"); }
    std::unique_ptr<taskloom::TaskloomExecutor> clone_box() const override {
      // Clones get a null Events pointer, so only the executor passed to into_spawned logs
      // "executor".
      return std::make_unique<TrackedExecutor>(nullptr);
    }
    std::unique_ptr<taskloom::CancelHook> executor_notifier() override { return nullptr; }
    Tracked tracked;
  };
  struct LoggingWaker final : futures::WakeTarget {
    explicit LoggingWaker(Events* e) : events(e) {}
    // Logs the observer's wake into the same list, so its place among the destructions is checked.
    void wake_by_ref() override { events->list.push_back("observer woken"); }
    Events* events;
  };

  auto task = taskloom::make_task("tracked", Hint::Unknown, Priority::Unknown, std::make_unique<TrackedHook>(&events),
                                  TrackedFuture{Tracked(&events, "future")});
  auto [spawned, observer] = std::move(task).into_spawned(std::make_unique<TrackedExecutor>(&events));
  futures::Waker observer_waker = futures::make_waker<LoggingWaker>(&events);
  // Polling the observer first registers observer_waker, which the release can then wake.
  ASSERT_TRUE(observer.poll(observer_waker).is_pending());
  testkit::CountingWaker task_waker;
  // TrackedFuture is always pending, so the task is still unfinished when it is released.
  ASSERT_TRUE(spawned.poll(task_waker.waker()).is_pending());
  { auto released = std::move(spawned); }
  // Releasing the task drops the future first, then wakes the observer, then drops the hook, then
  // the executor.
  EXPECT_EQ(events.list, (std::vector<std::string>{"future", "observer woken", "hook", "executor"}));
  // A task released before finishing leaves its observer with the Cancelled state.
  EXPECT_EQ(observer.observe().state, taskloom::ObservationState::Cancelled);
}

}  // namespace
