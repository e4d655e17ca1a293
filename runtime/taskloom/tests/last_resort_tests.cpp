/*
 * Tests the two last-resort executors. The thread executor warns on every spawn and runs each task
 * on its own named thread. The static executor warns and runs a thread-bound task to completion on
 * the calling thread before returning its observer. Tasks report where they ran through
 * Whereabouts, and observers are awaited with block_on. The static tests cover a task that wakes
 * itself, wakes from other threads, nested spawns, and a coroutine that awaits another thread's
 * result.
 */
#include "taskloom/last_resort_executor.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "ferrybell/continuation.hpp"
#include "futures/async.hpp"
#include "futures/block_on.hpp"
#include "platform/thread.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/static_last_resort.hpp"
#include "test_support.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using taskloom::Hint;
using taskloom::Priority;

// This warning has two blanks after "in use." and the static one below has one; each must match
// the printed text exactly.
constexpr const char* kThreadWarning =
    "taskloom::LastResortExecutor is in use.  This is not intended for production code; investigate ways to use "
    "a production-quality executor.\n";
constexpr const char* kStaticWarning =
    "taskloom::StaticLastResortExecutor is in use. This is not intended for production code; investigate ways to "
    "use a production-quality executor.\n";

// Where a task ran: its thread's name and id, and the executor current_executor found there.
struct Whereabouts {
  std::string thread_name;
  uint64_t thread_id = 0;
  std::string executor;
};

// Builds a task that is ready on its first poll, holding the name and id of the thread that polled
// it and the name current_executor answers there.
auto whereabouts_task() {
  return taskloom::make_task("where", Hint::Unknown, Priority::Unknown, nullptr,
                             taskloom_test::FnFuture<Whereabouts>([](const futures::Waker&) -> futures::Poll<Whereabouts> {
                               return Whereabouts{platform::current_thread_name(), platform::current_thread_id(),
                                                  taskloom_test::name_of(taskloom::current_executor())};
                             }));
}

// block_on polls the observer on this thread until the task delivers, and take<Whereabouts> then
// moves the task's value out.
Whereabouts await_whereabouts(taskloom::ErasedObserver& observer) {
  std::optional<futures::AnyValue> value = futures::block_on(observer);
  return value->take<Whereabouts>();
}

TEST(LastResortExecutorTest, EverySpawnWarnsAndGetsAThreadOfItsOwn) {
  taskloom::LastResortExecutor executor;
  testing::internal::CaptureStderr();
  auto first = executor.spawn(whereabouts_task().into_type_erased());
  auto second = executor.spawn(whereabouts_task().into_type_erased());
  // Each spawn call prints the warning itself, before its task has run.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kThreadWarning) + kThreadWarning);

  Whereabouts a = await_whereabouts(first);
  Whereabouts b = await_whereabouts(second);
  EXPECT_EQ(a.thread_name, "taskloom::LastResortExecutor");
  EXPECT_EQ(b.thread_name, "taskloom::LastResortExecutor");
  // Different thread ids show that each spawn started its own thread rather than reusing one.
  EXPECT_NE(a.thread_id, b.thread_id);
  EXPECT_NE(a.thread_id, platform::current_thread_id());
  // The task carries the executor it was spawned on.
  EXPECT_EQ(a.executor, "LastResortExecutor");
  EXPECT_EQ(platform::debug_string(*executor.clone_box()), "LastResortExecutor");
}

TEST(LastResortExecutorTest, AThreadTaskWaitsForAWakeFromElsewhere) {
  // The task stays pending until send is called, so the runner thread has to wait and be woken
  // from the main thread.
  auto [sender, future] = ferrybell::continuation<int>();
  auto task = taskloom::make_task("wait", Hint::Unknown, Priority::Unknown, nullptr, std::move(future));
  auto observer = taskloom::LastResortExecutor().spawn(std::move(task).into_type_erased());
  // The sleep makes it likely the runner is already waiting when the value is sent; the expected
  // result is the same either way.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::move(sender).send(21);
  EXPECT_EQ(futures::block_on(observer)->take<int>(), 21);
}

TEST(LastResortExecutorDeathTest, TheAsyncSpawnSpawnsOnItsFirstPollOnly) {
  // The use count of this shared counter shows whether the future held by the task is still alive.
  auto polls = std::make_shared<std::atomic<int>>(0);
  {  // released before its first poll: nothing is spawned, nothing printed, the future is released
    testing::internal::CaptureStderr();
    auto spawn_future = taskloom::LastResortExecutor().spawn_async(
        taskloom::make_task("never", Hint::Unknown, Priority::Unknown, nullptr, taskloom_test::ReadyFuture(0, polls))
            .into_type_erased());
    // Resetting the future before its first poll releases the task without running it: nothing is
    // printed, and the counter's use count drops back to 1.
    spawn_future.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(polls.use_count(), 1);
  }
  auto spawn_future = taskloom::LastResortExecutor().spawn_async(
      taskloom::make_task("once", Hint::Unknown, Priority::Unknown, nullptr, taskloom_test::ReadyFuture(4, polls))
          .into_type_erased());
  testkit::CountingWaker waker;
  // The first poll starts the thread and is ready at once with the observer; block_on then waits
  // for the runner thread to finish.
  auto answer = spawn_future->poll(waker.waker());
  ASSERT_TRUE(answer.is_ready());
  EXPECT_EQ(futures::block_on(answer.value())->take<int>(), 4);
  EXPECT_DEATH(spawn_future->poll(waker.waker()), "Spawn future polled after completion");
}

TEST(StaticLastResortTest, ATaskReadyAtOnceIsReadyWhenTheSpawnReturns) {
  auto polls = std::make_shared<std::atomic<int>>(0);
  testing::internal::CaptureStderr();
  // The call returns only once the task has finished, so a single poll and a ready observation are
  // seen right after it.
  auto observer = taskloom::run_static_last_resort(
      taskloom::make_static_task("now", Hint::Unknown, Priority::Unknown, nullptr, taskloom_test::ReadyFuture(6, polls)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kStaticWarning);
  EXPECT_EQ(*polls, 1);
  auto observation = observer.observe();
  ASSERT_TRUE(observation.is_ready());
  EXPECT_EQ(observation.value, std::optional<int>(6));
}

// Each of the first three polls wakes twice, once by reference and once through a consumed copy.
// The runner treats both as one wake and polls again without waiting, so the fourth poll returns
// 4.
TEST(StaticLastResortTest, ATaskThatWakesItselfIsPolledAgainWithoutBlocking) {
  int polls = 0;
  auto observer = taskloom::run_static_last_resort(taskloom::make_static_task(
      "self wake", Hint::Unknown, Priority::Unknown, nullptr,
      taskloom_test::FnFuture<int>([&polls](const futures::Waker& waker) -> futures::Poll<int> {
        if (++polls < 4) {
          waker.wake_by_ref();
          futures::Waker(waker).wake();  // a consumed copy as well
          return futures::pending;
        }
        return polls;
      })));
  EXPECT_EQ(*observer.observe().value, 4);
}

// Each poll hands the waker to another thread that wakes it at once, so wakes land anywhere around
// the runner's check and wait. A lost wake would hang the test.
TEST(StaticLastResortTest, WakesFromAnotherThreadAreNeverLost) {
  // Each round hands a copy of the waker to a new thread. All those threads are joined before the
  // result is checked.
  constexpr int kRounds = 2000;
  int polls = 0;
  std::vector<std::thread> wakers;
  auto observer = taskloom::run_static_last_resort(taskloom::make_static_task(
      "ping", Hint::Unknown, Priority::Unknown, nullptr,
      taskloom_test::FnFuture<int>([&polls, &wakers](const futures::Waker& waker) -> futures::Poll<int> {
        // The 2001st poll returns 2001, the value checked below, after 2000 pending polls that
        // were each woken from another thread.
        if (++polls > kRounds) return polls;
        wakers.emplace_back([w = waker]() mutable { std::move(w).wake(); });
        return futures::pending;
      })));
  for (auto& t : wakers) t.join();
  EXPECT_EQ(*observer.observe().value, kRounds + 1);
}

TEST(StaticLastResortTest, NestedStaticSpawnsEachWarnAndRunToCompletion) {
  testing::internal::CaptureStderr();
  auto observer = taskloom::run_static_last_resort(taskloom::make_static_task(
      "outer", Hint::Unknown, Priority::Unknown, nullptr,
      taskloom_test::FnFuture<int>([](const futures::Waker&) -> futures::Poll<int> {
        // The thread static slot is empty inside the outer task as well, so the inner spawn also
        // takes the static last-resort path: it warns a second time and finishes before returning.
        auto inner = taskloom::spawn_on_thread_executor(
            taskloom::make_static_task("inner", Hint::Unknown, Priority::Unknown, nullptr, taskloom_test::ReadyFuture(5)));
        return inner.observe().value->take<int>() + 1;
      })));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kStaticWarning) + kStaticWarning);
  EXPECT_EQ(*observer.observe().value, 6);
}

TEST(StaticLastResortTest, RunsACoroutineThatAwaitsWorkOfAnotherThread) {
  auto [sender, future] = ferrybell::continuation<int>();
  std::thread answering([s = std::move(sender)]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::move(s).send(40);
  });
  // co_await suspends the coroutine on the continuation and resumes it once the answering thread
  // sends 40, so the result is 42.
  auto plus_two = [](ferrybell::ContinuationFuture<int> input) -> futures::Async<int> { co_return co_await std::move(input) + 2; };
  auto observer = taskloom::run_static_last_resort(
      taskloom::make_static_task("coroutine", Hint::Unknown, Priority::Unknown, nullptr, plus_two(std::move(future))));
  answering.join();
  EXPECT_EQ(*observer.observe().value, 42);
}

}  // namespace
