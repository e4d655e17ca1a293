/*
 * Checks Aggregate::wait_any over observers of two value types: it completes at once when an
 * observer is already behind, sleeps until a change, keeps waiting after a set to an equal value,
 * ends on a hang-up, and never misses a wake from a writer thread. Fixture calls changed() on each
 * fresh observer before pushing it, so the aggregate's copies start out holding the current
 * values.
 */
#include "waitmesh/aggregate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "futures/async.hpp"
#include "futures/block_on.hpp"
#include "testkit/counting_waker.hpp"
#include "waitmesh/value.hpp"

namespace {

struct Fixture {
  waitmesh::Value<uint16_t> small{1};
  waitmesh::Value<std::vector<std::string>> names{{"a"}};
  waitmesh::Aggregate aggregate;
  Fixture() {
    auto small_observer = small.observer();
    auto names_observer = names.observer();
    // A fresh observer has seen nothing, so changed() is true and it takes in the current value;
    // the copies that push makes carry it.
    EXPECT_TRUE(small_observer.changed());
    EXPECT_TRUE(names_observer.changed());
    aggregate.push(small_observer);
    aggregate.push(names_observer);
  }
};

TEST(AggregateTest, CompletesAtOnceWhenAnObserverIsAlreadyBehind) {
  Fixture f;
  // Setting before the wait means add_waiter finds the names observer behind, so the first poll
  // returns ready without registering a waker, which is why the count stays 0.
  f.names.set({"b"});
  testkit::CountingWaker waker;
  auto wait = f.aggregate.wait_any();
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());
  EXPECT_EQ(waker.wakes(), 0);
}

TEST(AggregateTest, SleepsUntilAnyValueChanges) {
  Fixture f;
  testkit::CountingWaker waker;
  auto wait = f.aggregate.wait_any();
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
  // set takes the registered block out of the list and wakes it exactly once.
  f.small.set(2);
  EXPECT_EQ(waker.wakes(), 1);
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());

  // The observers now hold what they compared with: a new wait sleeps again.
  auto next = f.aggregate.wait_any();
  // The observers now hold 2, so a new wait finds nothing behind.
  EXPECT_TRUE(next.poll(waker.waker()).is_pending());
}

TEST(AggregateTest, ASetToAnEqualValueWakesButTheWaitGoesOn) {
  Fixture f;
  testkit::CountingWaker waker;
  auto wait = f.aggregate.wait_any();
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
  // A set to an equal value still wakes the waiter, but changed() is false for every observer, so
  // the poll starts a new block and stays pending.
  f.names.set({"a"});
  EXPECT_EQ(waker.wakes(), 1);
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
  f.names.set({"c"});
  EXPECT_EQ(waker.wakes(), 2);
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());
}

TEST(AggregateTest, AHangUpEndsTheWait) {
  Fixture f;
  testkit::CountingWaker waker;
  auto wait = f.aggregate.wait_any();
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
  // After the hang-up the value is absent, and the comparison counts that as a change.
  f.small.hang_up();
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());
}

TEST(AggregateStressTest, AWriterThreadAlwaysWakesTheWaitingTask) {
  constexpr int kChanges = 2000;
  waitmesh::Value<int32_t> counter(0);
  waitmesh::Aggregate aggregate;
  auto observer = counter.observer();
  ASSERT_TRUE(observer.changed());
  aggregate.push(observer);
  std::atomic<int> seen{0};
  std::thread writer([&] {
    for (int i = 1; i <= kChanges; ++i) {
      while (seen.load() < i - 1) std::this_thread::yield();  // one change per wait
      counter.set(i);
    }
  });
  auto waits = [](waitmesh::Aggregate* aggregate, std::atomic<int>* seen, int changes) -> futures::Async<int> {
    for (int i = 0; i < changes; ++i) {
      co_await aggregate->wait_any();
      ++*seen;
    }
    co_return changes;
  };
  // block_on returns only after all 2000 waits have completed, so a lost wake would leave this
  // call blocked.
  EXPECT_EQ(futures::block_on(waits(&aggregate, &seen, kChanges)), kChanges);
  writer.join();
}

}  // namespace
