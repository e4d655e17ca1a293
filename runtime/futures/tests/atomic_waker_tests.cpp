#include "futures/atomic_waker.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testkit/counting_waker.hpp"

namespace {

TEST(AtomicWakerTest, WakesTheLastRegisteredWakerOnce) {
  futures::AtomicWaker slot;
  testkit::CountingWaker first, second;
  slot.wake();  // nothing registered: nothing happens
  slot.register_waker(first.waker());
  slot.register_waker(second.waker());
  slot.wake();
  slot.wake();
  EXPECT_EQ(first.wakes(), 0);
  EXPECT_EQ(second.wakes(), 1);
}

TEST(AtomicWakerTest, KeepsAnEquivalentWakerAndTakeEmptiesTheSlot) {
  futures::AtomicWaker slot;
  testkit::CountingWaker counting;
  futures::Waker copy = counting.waker();
  slot.register_waker(counting.waker());
  slot.register_waker(copy);
  futures::Waker taken = slot.take();
  EXPECT_TRUE(taken.will_wake(counting.waker()));
  EXPECT_FALSE(slot.take());
}

// The pattern every user of the slot follows: the poller registers, then looks at a flag; the other
// side sets the flag, then wakes. Whatever the interleaving, a set flag is never missed: either the
// poller sees it or its waker is woken.
TEST(AtomicWakerStressTest, AWakeRacingARegistrationIsNotLost) {
  constexpr int kRounds = 20000;
  for (int round = 0; round < kRounds; ++round) {
    futures::AtomicWaker slot;
    std::atomic<bool> flag{false};
    testkit::CountingWaker counting;
    std::thread waker_thread([&] {
      flag.store(true, std::memory_order_seq_cst);
      slot.wake();
    });
    slot.register_waker(counting.waker());
    bool seen = flag.load(std::memory_order_seq_cst);
    waker_thread.join();
    ASSERT_TRUE(seen || counting.wakes() == 1) << "round " << round;
  }
}

}  // namespace
