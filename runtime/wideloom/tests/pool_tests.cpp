#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "futures/async.hpp"
#include "futures/block_on.hpp"
#include "futures/thread_parker.hpp"
#include "platform/debug_format.hpp"
#include "platform/instant.hpp"
#include "platform/thread.hpp"
#include "recording_logger.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task.hpp"
#include "taskloom/task_locals.hpp"
#include "testkit/own_process.hpp"
#include "wideloom/executor.hpp"

namespace {

using namespace std::chrono_literals;
using taskloom::Hint;
using taskloom::Priority;

template <futures::Pollable F>
auto task_of(F future) {
  return taskloom::make_task("test task", Hint::Unknown, Priority::Unknown, nullptr, std::move(future));
}

// Ready at once with what the poll saw of its thread and executor.
struct WhereAmI {
  struct Answer {
    std::string thread_name;
    std::string executor;
  };
  futures::Poll<Answer> poll(const futures::Waker&) {
    return Answer{platform::current_thread_name(), platform::debug_string(*taskloom::current_executor())};
  }
};

// Sleeps on the drain notifier until the pool has no running task.
void wait_until_drained(const wideloom::Executor& pool) {
  futures::ThreadParker parker;
  for (;;) {
    pool.drain_notify().waker.register_waker(parker.waker());
    if (pool.drain_notify().running_tasks.load() == 0) return;
    parker.park();
  }
}

TEST(Pool, WorkerCountIsAtLeastOneAndWorkersAreNamedAfterThePool) {
  for (size_t requested : {size_t{0}, size_t{1}}) {
    auto pool = wideloom::Executor::create("default", requested);
    EXPECT_EQ(pool.requested_threads(), 1u);
    auto answer = futures::block_on(pool.spawn(task_of(WhereAmI{})));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->thread_name, "wideloom default-0");
  }
  auto pool = wideloom::Executor::create("render", 3);
  EXPECT_EQ(pool.requested_threads(), 3u);
  EXPECT_THAT(futures::block_on(pool.spawn(task_of(WhereAmI{})))->thread_name,
              testing::MatchesRegex("wideloom render-[012]"));
}

TEST(Pool, TasksSeeThePoolAsTheirExecutorAndSpawnOntoIt) {
  auto pool = wideloom::Executor::create("default", 2);
  auto answer = futures::block_on(pool.spawn(task_of(WhereAmI{})));
  EXPECT_THAT(answer->executor, testing::StartsWith("Executor { imp: Executor { inner: Inner { threadpool:"));

  // The erased spawn boxes the value; spawn_async spawns on its first poll.
  taskloom::SpawnFuture spawning = pool.spawn_async(task_of(WhereAmI{}).into_type_erased());
  taskloom::ErasedObserver observer = futures::block_on(*spawning);
  auto boxed = futures::block_on(std::move(observer));
  ASSERT_TRUE(boxed.has_value());
  EXPECT_THAT(boxed->get<WhereAmI::Answer>().thread_name, testing::StartsWith("wideloom default-"));
}

TEST(Pool, DebugFormShowsTheHandleThePoolAndItsDrainCounter) {
  auto pool = wideloom::Executor::create("default", 1);
  EXPECT_EQ(platform::debug_string(pool),
            "Executor { imp: Executor { inner: Inner { threadpool: Threadpool { vec: Mutex { data: [Thread { .. }], "
            "poisoned: false, .. }, requested_threads: 1, thread_sender: Sender { .. }, thread_receiver: Receiver { .. "
            "}, task_receiver: Receiver { .. }, task_sender: Sender { .. }, drain_notify: DrainNotify { "
            "running_tasks: 0, waker: AtomicWaker { .. } }, name: \"default\" } } }, name: \"default\" }");
}

// Wakes itself during each of its first `self_wakes` polls, then completes with its poll count.
struct WakesItself {
  int self_wakes;
  int polls = 0;
  futures::Poll<int> poll(const futures::Waker& waker) {
    ++polls;
    if (polls > self_wakes) return polls;
    waker.wake_by_ref();
    return futures::pending;
  }
};

TEST(Pool, ATaskThatWakesItselfIsPolledAgainOncePerWake) {
  auto pool = wideloom::Executor::create("default", 2);
  EXPECT_EQ(futures::block_on(pool.spawn(task_of(WakesItself{5}))), 6);
}

// The first poll hands out its waker and waits until the test has woken it (the wake then lands
// while the task is being polled); the second poll completes.
struct WokenDuringPoll {
  std::shared_ptr<std::atomic<int>> polls;
  std::shared_ptr<ferrybell::Sender<futures::Waker>> hand_out;
  std::shared_ptr<std::atomic<bool>> woken;
  futures::Poll<int> poll(const futures::Waker& waker) {
    if (polls->fetch_add(1) > 0) return polls->load();
    std::move(*hand_out).send(waker);
    while (!woken->load()) std::this_thread::yield();
    return futures::pending;
  }
};

TEST(Pool, AWakeWhileTheTaskIsPolledRequeuesItAfterThePoll) {
  auto pool = wideloom::Executor::create("default", 1);
  auto [sender, handed_out] = ferrybell::continuation<futures::Waker>();
  auto polls = std::make_shared<std::atomic<int>>(0);
  auto woken = std::make_shared<std::atomic<bool>>(false);
  auto observer = pool.spawn(task_of(
      WokenDuringPoll{polls, std::make_shared<ferrybell::Sender<futures::Waker>>(std::move(sender)), woken}));
  futures::Waker waker = futures::block_on(std::move(handed_out));
  waker.wake_by_ref();
  waker.wake_by_ref();  // a second wake during the same poll adds nothing
  woken->store(true);
  EXPECT_EQ(futures::block_on(std::move(observer)), 2);
  wait_until_drained(pool);
  EXPECT_EQ(polls->load(), 2);
}

// Pending on its first poll after handing its waker out; ready on every later poll.
struct ParksOnce {
  std::shared_ptr<std::atomic<int>> polls;
  std::shared_ptr<ferrybell::Sender<futures::Waker>> hand_out;
  futures::Poll<int> poll(const futures::Waker& waker) {
    if (polls->fetch_add(1) > 0) return 0;
    std::move(*hand_out).send(waker);
    return futures::pending;
  }
};

TEST(Pool, WakesFromManyThreadsRequeueEachParkedTaskOnce) {
  auto pool = wideloom::Executor::create("default", 4);
  constexpr int kTasks = 200;
  std::vector<std::shared_ptr<std::atomic<int>>> polls;
  std::vector<taskloom::Observer<int>> observers;
  std::vector<ferrybell::ContinuationFuture<futures::Waker>> wakers;
  for (int i = 0; i < kTasks; ++i) {
    auto [sender, handed_out] = ferrybell::continuation<futures::Waker>();
    polls.push_back(std::make_shared<std::atomic<int>>(0));
    observers.push_back(pool.spawn(
        task_of(ParksOnce{polls.back(), std::make_shared<ferrybell::Sender<futures::Waker>>(std::move(sender))})));
    wakers.push_back(std::move(handed_out));
  }
  // Two threads wake every task, racing each other and the worker that parks it.
  std::vector<futures::Waker> taken;
  for (auto& handed_out : wakers) taken.push_back(futures::block_on(handed_out));
  auto wake_all = [&taken] {
    for (auto& waker : taken) waker.wake_by_ref();
  };
  std::thread first(wake_all), second(wake_all);
  first.join();
  second.join();
  for (auto& observer : observers) EXPECT_EQ(futures::block_on(observer), 0);
  wait_until_drained(pool);
  for (auto& count : polls) EXPECT_EQ(count->load(), 2);
}

// Waits for a value from another thread, so it parks, then completes with it.
futures::Async<int> relay(ferrybell::ContinuationFuture<int> input) { co_return co_await std::move(input) + 1; }

TEST(Pool, RunningTasksCountsSpawnedTasksUntilTheyFinish) {
  auto pool = wideloom::Executor::create("default", 3);
  std::vector<ferrybell::Sender<int>> inputs;
  std::vector<taskloom::Observer<int>> observers;
  for (int i = 0; i < 50; ++i) {
    auto [sender, input] = ferrybell::continuation<int>();
    inputs.push_back(std::move(sender));
    observers.push_back(pool.spawn(task_of(relay(std::move(input)))));
  }
  EXPECT_EQ(pool.drain_notify().running_tasks.load(), 50u);
  std::thread feeder([&inputs] {
    for (size_t i = 0; i < inputs.size(); ++i) std::move(inputs[i]).send(static_cast<int>(i));
  });
  feeder.join();
  for (size_t i = 0; i < observers.size(); ++i) EXPECT_EQ(futures::block_on(observers[i]), static_cast<int>(i) + 1);
  wait_until_drained(pool);
  EXPECT_EQ(pool.drain_notify().running_tasks.load(), 0u);
}

// Ready at once; counts its polls.
struct CountsPolls {
  std::shared_ptr<std::atomic<int>> polls;
  futures::Poll<int> poll(const futures::Waker&) { return polls->fetch_add(1); }
};

// Holds the worker that polls it inside that poll (a parked task would leave the worker free) until
// the test opens the gate, then completes.
struct HoldsItsWorker {
  std::shared_ptr<std::latch> started;
  std::shared_ptr<std::latch> gate;
  futures::Poll<int> poll(const futures::Waker&) {
    started->count_down();
    gate->wait();
    return 2;
  }
};

TEST(Pool, ADroppedObserverLetsTheTaskGoWithoutPollingIt) {
  auto pool = wideloom::Executor::create("default", 1);
  auto started = std::make_shared<std::latch>(1);
  auto gate = std::make_shared<std::latch>(1);
  auto blocker = pool.spawn(task_of(HoldsItsWorker{started, gate}));
  started->wait();  // the only worker is taken: the second task stays queued while its observer goes
  auto polls = std::make_shared<std::atomic<int>>(0);
  { auto dropped = pool.spawn(task_of(CountsPolls{polls})); }
  gate->count_down();
  EXPECT_EQ(futures::block_on(blocker), 2);
  wait_until_drained(pool);
  EXPECT_EQ(polls->load(), 0);
}

// Pending once, keeping its waker and its cancellation handle outside; ready with a counted value
// on the next poll.
struct LeavesHandlesBehind {
  struct Kept {
    std::mutex lock;
    std::optional<futures::Waker> waker;
    std::optional<taskloom::TaskCancellation> cancellation;
  };
  struct Value {
    std::shared_ptr<int> token;
  };
  std::shared_ptr<Kept> kept;
  std::shared_ptr<int> token;
  bool polled = false;
  futures::Poll<Value> poll(const futures::Waker& waker) {
    if (std::exchange(polled, true)) return Value{std::move(token)};
    std::lock_guard lock(kept->lock);
    kept->waker = waker;
    kept->cancellation = taskloom::task_local::cancellation();
    waker.wake_by_ref();
    return futures::pending;
  }
};

// A task, its result and its waker share one block: a waker and a cancellation handle kept after
// the task finished still work, and neither keeps the task's value alive.
TEST(Pool, HandlesKeptAfterTheTaskFinishedOutliveItWithoutKeepingItsValue) {
  auto pool = wideloom::Executor::create("default", 2);
  auto kept = std::make_shared<LeavesHandlesBehind::Kept>();
  auto token = std::make_shared<int>(5);
  std::weak_ptr<int> value_alive = token;
  auto observer = pool.spawn(task_of(LeavesHandlesBehind{kept, std::move(token)}));
  observer.detach();
  { auto dropped = std::move(observer); }
  wait_until_drained(pool);
  std::lock_guard lock(kept->lock);
  ASSERT_TRUE(kept->waker && kept->cancellation);
  EXPECT_TRUE(value_alive.expired());  // released with the task, although the block is still held
  EXPECT_TRUE(kept->cancellation->is_cancelled());
  kept->waker->wake_by_ref();  // a stray wake of a finished task does nothing
  kept->waker.reset();
  kept->cancellation.reset();
}

// The "thread shutdown" lines `logger` received so far, once there are `count` of them or ten seconds
// passed, so that a worker that never ends fails a test instead of hanging it.
std::vector<std::string> shutdown_lines(const ledgerline_test::RecordingLogger& logger, size_t count) {
  auto found = [&logger] {
    std::vector<std::string> lines;
    for (const auto& line : logger.lines()) {
      if (line.find("thread shutdown") != std::string::npos) lines.push_back(line);
    }
    return lines;
  };
  platform::Instant give_up = *platform::Instant::now().checked_add(10s);
  while (found().size() < count && platform::Instant::now() < give_up) std::this_thread::sleep_for(1ms);
  return found();
}

TEST(Pool, ReleasingTheLastHandleEndsEveryWorkerWithAWarning) {
  // Workers of the pools of earlier tests may still be logging their own shutdown: only a process
  // with no other pool counts this one's lines alone.
  if (testkit::ran_in_own_process()) return;
  auto& logger = ledgerline_test::RecordingLogger::global();  // cleared: only this test's records
  {
    auto pool = wideloom::Executor::create("default", 2);
    EXPECT_EQ(futures::block_on(pool.spawn(task_of(WakesItself{1}))), 2);
    wait_until_drained(pool);
  }
  auto lines = shutdown_lines(logger, 2);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_THAT(line, testing::MatchesRegex(" [0-9]+ WARN: runtime/wideloom/src/worker_loop.cpp:[0-9]+:[0-9]+ \\[.*\\] "
                                            "thread shutdown"));
  }
}

// Once the test sends, keeps a copy of its own executor outside and finishes.
struct KeepsItsExecutor {
  ferrybell::ContinuationFuture<int> input;
  std::shared_ptr<std::unique_ptr<taskloom::TaskloomExecutor>> kept;
  futures::Poll<int> poll(const futures::Waker& waker) {
    auto value = input.poll(waker);
    if (value.is_pending()) return futures::pending;
    *kept = taskloom::current_executor();
    return value.take();
  }
};

// A task's own handle counts nothing: the pool lives on for the tasks still running after the last
// outside handle is gone, and a copy a task makes of its executor owns the pool like any handle.
TEST(Pool, RunningTasksKeepThePoolAndTheCopiesTheyMakeOwnIt) {
  auto& logger = ledgerline_test::RecordingLogger::global();  // cleared: only this test's records
  auto [sender, input] = ferrybell::continuation<int>();
  auto kept = std::make_shared<std::unique_ptr<taskloom::TaskloomExecutor>>();
  taskloom::Observer<int> observer =
      wideloom::Executor::create("default", 2).spawn(task_of(KeepsItsExecutor{std::move(input), kept}));
  std::move(sender).send(4);
  EXPECT_EQ(futures::block_on(observer), 4);
  ASSERT_TRUE(*kept);
  auto& pool = dynamic_cast<wideloom::Executor&>(**kept);
  wait_until_drained(pool);  // no task runs any more: only the copy holds the pool
  EXPECT_THAT(futures::block_on(pool.spawn(task_of(WhereAmI{})))->thread_name, testing::StartsWith("wideloom default-"));
  wait_until_drained(pool);
  EXPECT_TRUE(shutdown_lines(logger, 0).empty());
  kept->reset();
  EXPECT_EQ(shutdown_lines(logger, 2).size(), 2u);
}

}  // namespace
