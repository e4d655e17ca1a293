/*
 * Checks that Waker copies share one wake target, which lives until the last copy is gone, and
 * that will_wake compares targets rather than copies.
 */
#include "futures/waker.hpp"

#include <gtest/gtest.h>

#include "testkit/counting_waker.hpp"

namespace {

struct Tracked final : futures::WakeTarget {
  explicit Tracked(bool* destroyed) : destroyed(destroyed) {}
  ~Tracked() override { *destroyed = true; }
  void wake_by_ref() override { ++wakes; }
  bool* destroyed;
  int wakes = 0;
};

TEST(WakerTest, TheTargetLivesAsLongAsAnyCopy) {
  bool destroyed = false;
  futures::Waker first = futures::make_waker<Tracked>(&destroyed);
  futures::Waker second = first;
  EXPECT_TRUE(second.will_wake(first));
  // Overwriting `first` with an empty waker drops its reference; `second` still keeps the Tracked
  // target alive.
  first = futures::Waker();
  EXPECT_FALSE(destroyed);
  // The consuming wake releases the last reference, so Tracked is destroyed and `second` is left
  // empty.
  std::move(second).wake();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(second);
}

TEST(WakerTest, WillWakeComparesTargetsNotCopies) {
  testkit::CountingWaker a, b;
  futures::Waker copy = a.waker();
  EXPECT_TRUE(copy.will_wake(a.waker()));
  EXPECT_FALSE(copy.will_wake(b.waker()));
  copy.wake_by_ref();
  copy.wake_by_ref();
  EXPECT_EQ(a.wakes(), 2);
  EXPECT_EQ(b.wakes(), 0);
}

}  // namespace
