/*
 * Tests GpuCell, a copyable handle to an object guarded by a lock, and the helpers that run GPU
 * work on the main thread. The cases cover when the closures passed to with, with_sync and
 * with_async run and how long they hold the lock. They also cover handle identity, on which thread
 * the object is released, and how a throwing closure poisons the cell. Last come spawn_gpu_task
 * and run_gpu_closure_on_main_thread on the first thread and from other threads. The futures are
 * driven either by poll_once with a counting waker or by futures::block_on.
 */
#include "frescoline/gpu_cell.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "../../panewright/tests/main_thread_fixture.hpp"
#include "ferrybell/continuation.hpp"
#include "frescoline/gpu_tasks.hpp"
#include "futures/async.hpp"
#include "futures/block_on.hpp"
#include "ledgerline/context.hpp"
#include "panewright/sys.hpp"
#include "panewright_host/panewright_host.h"
#include "testkit/counting_waker.hpp"

namespace frescoline {
namespace {

// A payload that reports the thread it is released on.
struct ReleaseProbe {
  // Shared, so the recorded thread id outlives the probe and the cell that owns it.
  std::shared_ptr<std::optional<std::thread::id>> released_on = std::make_shared<std::optional<std::thread::id>>();
  ReleaseProbe() = default;
  // Moving takes the pointer and leaves the source with a null one, so only the last object
  // records its release.
  ReleaseProbe(ReleaseProbe&& other) noexcept : released_on(std::move(other.released_on)) {}
  ~ReleaseProbe() {
    if (released_on) *released_on = std::this_thread::get_id();
  }
};

// Ready on its first poll.
futures::Async<int> ready_int(int value) { co_return value; }

// Pending until the continuation's sender sends; the value sent is ignored.
futures::Async<int> double_when_sent(ferrybell::ContinuationFuture<int> sent, int value) {
  co_await std::move(sent);
  co_return value * 2;
}

// Polls once; the answer, if it was ready.
template <class F>
std::optional<futures::poll_output_t<F>> poll_once(F& future) {
  testkit::CountingWaker waker;
  auto answer = future.poll(waker.waker());
  // A pending future yields nullopt; a ready one hands over its output through take().
  if (answer.is_pending()) return std::nullopt;
  return answer.take();
}

TEST(GpuCellTest, WithRunsAtOnceInAChildOfTheCallersContext) {
  auto cell = GpuCell<int>::create(41);
  ledgerline::Context before = ledgerline::current_context();
  std::optional<ledgerline::Context> seen;
  // The closure runs inside with() itself, so seen is set before the future is polled.
  auto answer = cell.with([&](int& value) {
    seen = ledgerline::current_context();
    return value + 1;
  });
  ASSERT_TRUE(seen.has_value());  // ran before the first poll
  EXPECT_EQ(poll_once(answer), std::optional<int>(42));
  // The closure runs in a new context one level deeper than the caller's, and the caller's context
  // is back in place afterwards.
  EXPECT_EQ(seen->depth(), before.depth() + 1);
  EXPECT_FALSE(seen->same_as(before));
  EXPECT_TRUE(ledgerline::current_context().same_as(before));
}

TEST(GpuCellTest, HandlesCompareByIdentity) {
  auto cell = GpuCell<int>::create(7);
  GpuCell<int> copy = cell;
  EXPECT_EQ(cell, copy);
  // A separate cell holding an equal value is still unequal, so equality is by identity, not by
  // value.
  EXPECT_NE(cell, GpuCell<int>::create(7));
  EXPECT_EQ(platform::debug_string(cell), "GpuCell");
}

TEST(GpuCellTest, NewOnThreadOffTheFirstThreadHasRunWhenItFirstReturns) {
  auto existing = GpuCell<int>::create(1);
  std::optional<GpuCell<int>> made;
  std::thread worker([&] {
    // Off the first thread, creation runs the task while spawning, so one poll is expected to be
    // enough.
    auto creating = GpuCell<int>::new_on_thread([] { return ready_int(5); });
    made = poll_once(creating);  // the GPU task ran inside the spawn
  });
  worker.join();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->with_sync([](int& value) { return value; }), 5);
  EXPECT_NE(*made, existing);
  GpuCell<int> copy = *made;
  EXPECT_EQ(copy, *made);
}

TEST(GpuCellTest, WithAsyncAnswersWithTheClosuresFutureHoldingTheLock) {
  auto cell = GpuCell<int>::create(3);
  std::future<int> contender;
  bool contender_got_in = true;
  int answer = 0;
  std::thread worker([&] {
    answer = futures::block_on(cell.with_async([&](int& value) {
      // The contender asks for the same lock from another thread while the closure runs; after 50
      // ms it must still be waiting.
      contender = std::async(std::launch::async, [&] { return cell.with_sync([](int& v) { return v; }); });
      contender_got_in = contender.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready;
      return ready_int(value * 2);
    }));
  });
  worker.join();
  EXPECT_EQ(answer, 6);
  EXPECT_FALSE(contender_got_in);
  // The contender reads 3, because the closure doubled a copy and did not change the stored value.
  EXPECT_EQ(contender.get(), 3);  // and got in once the task let go
}

TEST(GpuCellTest, TheLastHandleReleasesTheObjectOnItsThread) {
  auto cell = GpuCell<ReleaseProbe>::create(ReleaseProbe{});
  // Copies out the shared pointer so the release can be checked after the cell is gone.
  auto released_on = cell.with_sync([](ReleaseProbe& probe) { return probe.released_on; });
  GpuCell<ReleaseProbe> other = cell;
  // Assigning an empty handle drops this reference only; other still holds the object.
  cell = GpuCell<ReleaseProbe>();
  EXPECT_FALSE(released_on->has_value());  // another handle still refers to it
  std::thread::id releasing_thread;
  std::thread([&, last = std::move(other)]() mutable {
    releasing_thread = std::this_thread::get_id();
    // Dropping the last handle inside the thread releases the object there.
    last = GpuCell<ReleaseProbe>();
  }).join();
  EXPECT_EQ(*released_on, std::optional(releasing_thread));
}

TEST(GpuCellDeathTest, AnEscapeWhileHoldingTheLockPoisonsTheCell) {
  auto cell = GpuCell<int>::create(1);
  // The exception reaches the caller through with_sync; the next locking is then expected to stop
  // fatally.
  EXPECT_THROW(cell.with_sync([](int&) -> int { throw std::runtime_error("closure failed"); }), std::runtime_error);
  EXPECT_DEATH(cell.with_sync([](int& value) { return value; }), "GpuCell lock poisoned");
  EXPECT_DEATH(GpuCell<int>().lock(), "GpuCell handle without a cell");
}

TEST(GpuTasksDeathTest, WorkForTheFirstThreadBeforeItRunsIsFatal) {
  // The empty pattern matches any message; only the death itself is checked.
  EXPECT_DEATH(std::thread([] { (void)run_gpu_closure_on_main_thread([] { return 1; }); }).join(), "");
}

futures::Async<futures::Unit> await_doubled(GpuCell<int> cell, ferrybell::ContinuationFuture<int> input,
                                            std::optional<int>* answer) {
  // The closure's future waits on input, so the lock stays held until another thread sends.
  auto doubling = cell.with_async([input = std::move(input)](int& value) mutable {
    return double_when_sent(std::move(input), value);
  });
  *answer = co_await doubling;
  // Ends the main-thread loop only after the answer is in, so run_on_main_thread returns with
  // every flag set.
  PanewrightHost_StopMainThread();
  co_return futures::Unit{};
}

// On the first thread a GPU task is queued on the main-thread executor instead of holding the thread
// until it ends; a closure for the first thread runs before the call returns there and is carried there
// from elsewhere.
TEST(GpuTasksTest, OnTheFirstThread) {
  bool spawn_returned_while_waiting = false;
  std::optional<int> answer;
  std::optional<int> inline_answer;
  bool carried_to_first_thread = false;
  panewright_test::run_on_main_thread([&] {
    // On the first thread the closure runs during the call, so a single poll gives 1.
    auto here = run_gpu_closure_on_main_thread([] { return panewright::sys::is_main_thread() ? 1 : 0; });
    inline_answer = poll_once(here);

    auto [sender, input] = ferrybell::continuation<int>();
    spawn_gpu_task("waits for another thread", await_doubled(GpuCell<int>::create(20), std::move(input), &answer));
    spawn_returned_while_waiting = !answer.has_value();
    // The detached thread blocks until its closure has run on the first thread, then sends 1,
    // which lets the task finish with 20 x 2 = 40.
    std::thread([&, sender = std::move(sender)]() mutable {
      carried_to_first_thread =
          futures::block_on(run_gpu_closure_on_main_thread([] { return panewright::sys::is_main_thread(); }));
      std::move(sender).send(1);
    }).detach();
  });
  EXPECT_EQ(inline_answer, std::optional<int>(1));
  EXPECT_TRUE(spawn_returned_while_waiting);
  EXPECT_TRUE(carried_to_first_thread);
  EXPECT_EQ(answer, std::optional<int>(40));
}

}  // namespace
}  // namespace frescoline
