/*
 * Tests of MainThreadExecutor, the static executor of the first thread. Spawning polls the task
 * once before returning, a spawn made inside a poll gets a nested pass at once, each wake from any
 * thread leads to one more poll on the first thread, and spawning elsewhere is fatal. Tasks go in
 * through spawn_here, and Probe shows how often a future was polled and which waker it last saw.
 * Runs start with run_on_main_thread and end when a posted closure or the task itself calls
 * PanewrightHost_StopMainThread.
 */
#include "panewright/main_thread_executor.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "futures/async.hpp"
#include "main_thread_fixture.hpp"
#include "recording_logger.hpp"
#include "panewright/sys.hpp"
#include "panewright_host/panewright_host.h"
#include "taskloom/erasing_wrappers.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task.hpp"
#include "testkit/own_process.hpp"

namespace {

using ledgerline_test::RecordingLogger;
using panewright_test::count_containing;
using panewright_test::run_on_main_thread;
using taskloom::Hint;
using taskloom::Priority;

// Spawns `future` on the calling thread's static executor (on the first thread: this executor).
template <futures::Pollable F>
taskloom::ErasedObserver spawn_here(std::string label, F future) {
  return taskloom::spawn_on_thread_executor(
      taskloom::make_static_task(std::move(label), Hint::Unknown, Priority::Unknown, nullptr, std::move(future)));
}

// Pending until released; counts its polls and keeps the last waker.
struct Probe {
  struct State {
    int polls = 0;
    bool release = false;
    futures::Waker waker;
  };
  // The state sits behind a shared_ptr because the Probe is passed by value, so the task's copy
  // and the test's copy count into the same State.
  std::shared_ptr<State> state = std::make_shared<State>();
  futures::Poll<futures::Unit> poll(const futures::Waker& waker) {
    ++state->polls;
    // The waker is replaced on every poll, so it is always the one from the latest poll.
    state->waker = waker;
    if (state->release) return futures::Unit{};
    return futures::pending;
  }
};

futures::Async<int> answer(int value) { co_return value; }

TEST(MainThreadExecutorTest, SpawnPollsTheTaskOnceBeforeReturningAndTheObserverReportsCancelled) {
  if (testkit::ran_in_own_process()) return;
  Probe pending_probe;
  int polls_at_return = -1;
  taskloom::ObservationState finished_state{}, pending_state{};
  run_on_main_thread([&] {
    auto finished = spawn_here("finishes at once", answer(7));
    finished_state = finished.observe().state;
    auto waiting = spawn_here("waits", pending_probe);
    // Read just after spawn_here returns; a count of 1 shows the spawn polled the pending task
    // once by itself.
    polls_at_return = pending_probe.state->polls;
    pending_state = waiting.observe().state;
    waiting.detach();
    PanewrightHost_StopMainThread();
  });
  EXPECT_EQ(finished_state, taskloom::ObservationState::Cancelled);
  EXPECT_EQ(pending_state, taskloom::ObservationState::Cancelled);
  EXPECT_EQ(polls_at_return, 1);
}

futures::Async<futures::Unit> inner_task(std::vector<std::string>* trace) {
  trace->push_back("inner polled");
  co_return {};
}

futures::Async<futures::Unit> outer_task(std::vector<std::string>* trace) {
  trace->push_back("outer begins");
  // This spawn happens during outer's poll, and the expected trace puts inner's poll before outer
  // continues.
  spawn_here("inner", inner_task(trace)).detach();
  trace->push_back("outer ends");
  co_return {};
}

TEST(MainThreadExecutorTest, ASpawnInsideAPollRunsANestedPassForTheNewTask) {
  if (testkit::ran_in_own_process()) return;
  std::vector<std::string> trace;
  run_on_main_thread([&] {
    spawn_here("outer", outer_task(&trace)).detach();
    PanewrightHost_StopMainThread();
  });
  EXPECT_EQ(trace, (std::vector<std::string>{"outer begins", "inner polled", "outer ends"}));
}

TEST(MainThreadExecutorTest, EveryWakeGivesOnePollOnTheFirstThread) {
  if (testkit::ran_in_own_process()) return;
  Probe probe;
  run_on_main_thread([&] {
    spawn_here("probe", probe).detach();
    // Taken from the poll the spawn made, so it exists before any wake.
    futures::Waker waker = probe.state->waker;
    // Two wakes from another thread; each must lead to its own poll on the first thread rather
    // than being merged.
    std::thread other([waker] {
      waker.wake_by_ref();
      waker.wake_by_ref();
    });
    other.join();
    panewright::on_main_thread("release", [&] {
      probe.state->release = true;
      probe.state->waker.wake_by_ref();
      // The stop is posted only after the release and its wake.
      panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
    });
  });
  EXPECT_EQ(probe.state->polls, 4);  // the spawn's pass, two wakes, the releasing wake
}

futures::Async<futures::Unit> await_reply(ferrybell::ContinuationFuture<int> reply, int* received, bool* on_first_thread) {
  *received = co_await std::move(reply);
  *on_first_thread = panewright::sys::is_main_thread();
  // The task stops the loop itself, so run_on_main_thread returns only after the reply has
  // arrived.
  PanewrightHost_StopMainThread();
  co_return {};
}

TEST(MainThreadExecutorTest, ATaskAwaitsAContinuationSentFromAnotherThread) {
  if (testkit::ran_in_own_process()) return;
  int received = 0;
  bool resumed_on_first_thread = false;
  run_on_main_thread([&] {
    auto [sender, reply] = ferrybell::continuation<int>();
    spawn_here("waiter", await_reply(std::move(reply), &received, &resumed_on_first_thread)).detach();
    // The sender moves into a detached thread, and send(42) there is what resumes the waiting
    // task.
    std::thread([s = std::move(sender)]() mutable { std::move(s).send(42); }).detach();
  });
  EXPECT_EQ(received, 42);
  EXPECT_TRUE(resumed_on_first_thread);
}

// A task that finishes in the spawn's own pass leaves one follow-up pass, which finds the queue empty
// and posts nothing: exactly one "main_executor_iter" item runs.
TEST(MainThreadExecutorTest, APassWithAnEmptyQueuePostsNothing) {
  if (testkit::ran_in_own_process()) return;
  RecordingLogger& logger = RecordingLogger::global();
  run_on_main_thread([] {
    spawn_here("quick", answer(1)).detach();
    panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
  });
  EXPECT_EQ(count_containing(logger.lines(), "Finished task `main_executor_iter`"), 1u);
  EXPECT_EQ(count_containing(logger.lines(), "Finished task `quick`"), 1u);
}

TEST(MainThreadExecutorTest, DebugFormsAndTheWrappersClone) {
  taskloom::OwnedTaskloomStaticExecutorErasingNotifier<panewright::MainThreadExecutor> wrapper{panewright::MainThreadExecutor()};
  EXPECT_EQ(platform::debug_string(wrapper), "OwnedTaskloomStaticExecutorErasingNotifier { executor: MainThreadExecutor }");
  // clone_box yields the bare executor, so its debug form lacks the wrapper's name.
  EXPECT_EQ(platform::debug_string(*wrapper.clone_box()), "MainThreadExecutor");
}

TEST(MainThreadExecutorDeathTest, SpawningOffTheFirstThreadIsFatal) {
  auto spawn_elsewhere = [] {
    std::thread other([] {
      // The executor is built and used on another thread, where spawning must stop the process.
      panewright::MainThreadExecutor executor;
      executor.spawn_static(
          taskloom::make_static_task("off", Hint::Unknown, Priority::Unknown, nullptr, Probe{}).into_type_erased());
    });
    other.join();
  };
  EXPECT_DEATH(spawn_elsewhere(), "MainThreadExecutor can only spawn on the first thread");
}

}  // namespace
