/*
 * Tests the observer half of a spawned task against its runnable half, both polled by hand with
 * counting wakers and no executor. It covers delivery before and after the observer waits, observe
 * handing out Ready and then Done, and cancellation when the task side is released unfinished. It
 * also checks that polls are skipped or stopped once an undetached observer is dropped, and that
 * detach lets the task finish. A second delivery is fatal, and a value can cross to an observer on
 * another thread.
 */
#include "taskloom/observer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "futures/block_on.hpp"
#include "taskloom/task.hpp"
#include "test_support.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using taskloom::Hint;
using taskloom::ObservationState;
using taskloom::Priority;
using taskloom_test::PendingFuture;
using taskloom_test::ReadyFuture;

// A shared poll counter for the ready and pending test futures.
auto counter() { return std::make_shared<std::atomic<int>>(0); }

TEST(ObserverTest, AValueDeliveredBeforeTheFirstPollIsReturnedAtOnce) {
  // into_spawned with a null executor gives a runnable record and an observer that share one
  // result block.
  auto [spawned, observer] = taskloom_test::plain_task(8).into_spawned(nullptr);
  testkit::CountingWaker task_waker, observer_waker;
  ASSERT_TRUE(spawned.poll(task_waker.waker()).is_ready());
  auto answer = observer.poll(observer_waker.waker());
  ASSERT_TRUE(answer.is_ready());
  EXPECT_EQ(answer.value(), std::optional<int>(8));
  // Nothing was waiting when the value arrived, so the observer's waker is never woken.
  EXPECT_EQ(observer_waker.wakes(), 0);
}

// The observer polls first and leaves its waker. Delivery then wakes it exactly once, and its next
// poll returns the value.
TEST(ObserverTest, DeliveryWakesTheWaitingObserverOnce) {
  auto polls = counter();
  bool finish = false;
  auto task = taskloom::make_task("later", Hint::Unknown, Priority::Unknown, nullptr,
                                  taskloom_test::FnFuture<int>([&finish](const futures::Waker&) -> futures::Poll<int> {
                                    if (!finish) return futures::pending;
                                    return 4;
                                  }));
  auto [spawned, observer] = std::move(task).into_spawned(nullptr);
  testkit::CountingWaker task_waker, observer_waker;
  ASSERT_TRUE(observer.poll(observer_waker.waker()).is_pending());
  ASSERT_TRUE(spawned.poll(task_waker.waker()).is_pending());
  EXPECT_EQ(observer_waker.wakes(), 0);
  finish = true;
  ASSERT_TRUE(spawned.poll(task_waker.waker()).is_ready());
  EXPECT_EQ(observer_waker.wakes(), 1);
  EXPECT_EQ(observer.poll(observer_waker.waker()).value(), std::optional<int>(4));
}

// observe returns Pending before delivery, Ready with the value once, then Done with no value;
// polling after that is fatal.
TEST(ObserverDeathTest, ObserveHandsTheValueOutOnceThenPollingIsFatal) {
  auto [spawned, observer] = taskloom_test::plain_task(2).into_spawned(nullptr);
  testkit::CountingWaker waker;
  EXPECT_EQ(observer.observe().state, ObservationState::Pending);
  ASSERT_TRUE(spawned.poll(waker.waker()).is_ready());
  auto first = observer.observe();
  EXPECT_EQ(first.state, ObservationState::Ready);
  EXPECT_EQ(first.value, std::optional<int>(2));
  auto second = observer.observe();
  EXPECT_EQ(second.state, ObservationState::Done);
  EXPECT_FALSE(second.value.has_value());
  EXPECT_DEATH(observer.poll(waker.waker()), "Observer should not be polled after completion");
}

// Releasing the runnable half unfinished sets the cancellation flag and wakes the waiting observer
// once. After that, every poll is ready with an empty value, and observe reports Cancelled.
TEST(ObserverTest, ATaskReleasedUnfinishedCancelsTheResultForEveryLaterPoll) {
  auto polls = counter();
  auto task = taskloom::make_task("abandoned", Hint::Unknown, Priority::Unknown, nullptr, PendingFuture(polls));
  auto [spawned, observer] = std::move(task).into_spawned(nullptr);
  const taskloom::TaskCancellation cancellation = spawned.cancellation();
  testkit::CountingWaker task_waker, observer_waker;
  ASSERT_TRUE(spawned.poll(task_waker.waker()).is_pending());
  ASSERT_TRUE(observer.poll(observer_waker.waker()).is_pending());
  EXPECT_FALSE(cancellation.is_cancelled());
  { auto released = std::move(spawned); }
  EXPECT_TRUE(cancellation.is_cancelled());
  EXPECT_EQ(observer_waker.wakes(), 1);
  for (int i = 0; i < 3; ++i) {
    auto answer = observer.poll(observer_waker.waker());
    ASSERT_TRUE(answer.is_ready());
    EXPECT_EQ(answer.value(), std::nullopt);
  }
  EXPECT_EQ(observer.observe().state, ObservationState::Cancelled);
}

// With no observer left before the first poll, that poll completes without running the future and
// without entering the task-local scope.
TEST(ObserverTest, AnObserverDroppedBeforeTheFirstPollMeansTheFutureNeverRuns) {
  auto polls = counter();
  auto task = taskloom::make_task("unwanted", Hint::Unknown, Priority::Unknown, nullptr, ReadyFuture(1, polls));
  auto [spawned, observer] = std::move(task).into_spawned(nullptr);
  { auto dropped = std::move(observer); }
  EXPECT_TRUE(spawned.cancellation().is_cancelled());
  testkit::CountingWaker waker;
  EXPECT_TRUE(spawned.poll(waker.waker()).is_ready());
  EXPECT_EQ(*polls, 0);
  EXPECT_FALSE(taskloom::task_local::label().has_value());  // the task-locals were not touched
}

// After one real poll, dropping the observer makes the next poll ready without polling the future
// again, so the count stays at 1.
TEST(ObserverTest, DroppingAnUndetachedObserverStopsFurtherPolls) {
  auto polls = counter();
  auto task = taskloom::make_task("stopped", Hint::Unknown, Priority::Unknown, nullptr, PendingFuture(polls));
  auto [spawned, observer] = std::move(task).into_spawned(nullptr);
  testkit::CountingWaker waker;
  ASSERT_TRUE(spawned.poll(waker.waker()).is_pending());
  { auto dropped = std::move(observer); }
  EXPECT_TRUE(spawned.poll(waker.waker()).is_ready());
  EXPECT_EQ(*polls, 1);
}

// Counts live instances: a delivered value nobody takes lives exactly as long as the block.
struct Payload {
  // Counts live instances across the test; the move constructor counts as well, so both the source
  // and the target of a move are tracked until they are destroyed.
  static inline int alive = 0;
  int value;
  explicit Payload(int v) : value(v) { ++alive; }
  Payload(Payload&& other) noexcept : value(other.value) { ++alive; }
  ~Payload() { --alive; }
};

// Detaching before the observer is dropped keeps the cancellation flag clear. The second poll
// therefore runs and delivers Payload(9) into the block, where it stays alive until the runnable
// half is released.
TEST(ObserverTest, ADetachedObserverLetsTheTaskFinishAndTheBlockReleaseTheValue) {
  bool second_poll = false;
  auto task = taskloom::make_task("fire and forget", Hint::Unknown, Priority::Unknown, nullptr,
                                  taskloom_test::FnFuture<Payload>([&second_poll](const futures::Waker&) -> futures::Poll<Payload> {
                                    if (!second_poll) {
                                      second_poll = true;
                                      return futures::pending;
                                    }
                                    return Payload(9);
                                  }));
  auto [spawned, observer] = std::move(task).into_spawned(nullptr);
  testkit::CountingWaker waker;
  ASSERT_TRUE(spawned.poll(waker.waker()).is_pending());
  observer.detach();
  { auto dropped = std::move(observer); }
  EXPECT_FALSE(spawned.cancellation().is_cancelled());
  ASSERT_TRUE(spawned.poll(waker.waker()).is_ready());
  EXPECT_TRUE(second_poll);
  // Exactly one Payload is alive: the temporaries from returning and moving are gone, leaving only
  // the one held by the block.
  EXPECT_EQ(Payload::alive, 1);
  const taskloom::TaskCancellation cancellation = spawned.cancellation();
  { auto released = std::move(spawned); }
  EXPECT_EQ(Payload::alive, 0);
  // The task side sets the flag whenever it goes, finished or not.
  EXPECT_TRUE(cancellation.is_cancelled());
}

// A broken executor that polls a finished task again.
TEST(ObserverDeathTest, ASecondDeliveryIsFatal) {
  // There are two cases, a value still waiting in the block or one already taken by observe, and
  // each gives its own fatal message on a second delivery.
  struct Case {
    bool take_first_value;
    const char* message;
  };
  for (const Case& c : {Case{false, "Observer already has a value"}, Case{true, "Observer already completed"}}) {
    auto task = taskloom::make_task("twice", Hint::Unknown, Priority::Unknown, nullptr, ReadyFuture(1));
    auto [spawned, observer] = std::move(task).into_spawned(nullptr);
    testkit::CountingWaker waker;
    ASSERT_TRUE(spawned.poll(waker.waker()).is_ready());
    // observe takes the value out, so the block goes from holding a value to completed.
    if (c.take_first_value) observer.observe();
    EXPECT_DEATH(spawned.poll(waker.waker()), c.message);
  }
}

TEST(ObserverTest, AnObserverOnAnotherThreadReceivesTheValue) {
  auto [spawned, observer] = taskloom_test::plain_task(77).into_spawned(nullptr);
  // The record is moved to another thread and polled there after a short sleep, while block_on
  // waits on this thread.
  std::thread executor([task = std::move(spawned)]() mutable {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    testkit::CountingWaker waker;
    ASSERT_TRUE(task.poll(waker.waker()).is_ready());
  });
  // block_on returns once the other thread's delivery has woken it.
  EXPECT_EQ(futures::block_on(observer), std::optional<int>(77));
  executor.join();
}

}  // namespace
