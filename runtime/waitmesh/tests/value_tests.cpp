/*
 * Tests for waitmesh::Value and its observers. A fresh observer counts as changed. changed() takes
 * the new value in, while is_dirty() only looks. Every set() wakes each listed waiter once, even
 * when the value is equal, and then leaves the lists empty. add_waiter hands the waiter back
 * instead of listing it when the observer is already behind. Hanging up, whether by hang_up() or
 * by destroying the Value, wakes waiters and leaves observers reporting Hungup.
 */
#include "waitmesh/value.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "testkit/counting_waker.hpp"

namespace {

using waitmesh::ActiveObservation;
using waitmesh::ObservationShared;

// The waker is registered in the observation's shared state, so any wake of this observation shows
// up in `waker`'s count.
ActiveObservation new_waiter(const testkit::CountingWaker& waker) {
  auto shared = std::make_shared<ObservationShared>();
  shared->waker.register_waker(waker.waker());
  return ActiveObservation{shared};
}

TEST(ValueTest, AFreshObserverSeesAChangeOnceThenNothingUntilTheNextSet) {
  waitmesh::Value<uint16_t> value(3);
  auto observer = value.observer();
  EXPECT_TRUE(observer.is_dirty());
  EXPECT_TRUE(observer.changed());
  EXPECT_FALSE(observer.changed());
  EXPECT_FALSE(observer.is_dirty());
  // set returns the previous value: 3 here, not the 4 it stores.
  EXPECT_EQ(value.set(4), 3);
  EXPECT_TRUE(observer.is_dirty());
  EXPECT_TRUE(observer.is_dirty());  // is_dirty never takes the new value in
  EXPECT_TRUE(observer.changed());
  EXPECT_FALSE(observer.changed());
  EXPECT_EQ(observer.observe().value(), 4);
}

TEST(ValueTest, ASetWakesEveryWaiterOnceEvenWhenTheValueIsEqual) {
  waitmesh::Value<int32_t> value(1);
  auto first = value.observer();
  auto second = value.observer();
  ASSERT_TRUE(first.changed());
  ASSERT_TRUE(second.changed());
  testkit::CountingWaker a, b;
  auto waiter_a = new_waiter(a);
  auto waiter_b = new_waiter(b);
  // An empty optional means the waiter was listed; both observers took in the first value above,
  // so neither is behind.
  EXPECT_FALSE(first.add_waiter(waiter_a).has_value());
  EXPECT_FALSE(second.add_waiter(waiter_b).has_value());

  value.set(1);
  EXPECT_EQ(a.wakes(), 1);
  EXPECT_EQ(b.wakes(), 1);
  EXPECT_TRUE(waiter_a.shared->is_ready());
  // The equal set still woke the waiters, but the observer reports no change.
  EXPECT_FALSE(first.changed());  // equal value: no change

  value.set(2);  // the lists were emptied by the first set
  // Still one wake each: nothing re-registered after the first set.
  EXPECT_EQ(a.wakes(), 1);
  EXPECT_EQ(b.wakes(), 1);
}

TEST(ValueTest, AddWaiterHandsTheWaiterBackWhenAlreadyBehind) {
  waitmesh::Value<int32_t> value(1);
  auto observer = value.observer();
  testkit::CountingWaker waker;
  auto handed_back = observer.add_waiter(new_waiter(waker));  // never observed: counts as a change
  ASSERT_TRUE(handed_back.has_value());
  // The hand-back above left the observer caught up, so this waiter is listed, and set(5) wakes
  // it.
  EXPECT_FALSE(observer.add_waiter(new_waiter(waker)).has_value());
  value.set(5);
  value.set(6);
  // Two sets later the observer is behind again, so the waiter comes back, and observe sees only
  // the latest value.
  EXPECT_TRUE(observer.add_waiter(new_waiter(waker)).has_value());
  EXPECT_EQ(observer.observe().value(), 6);
}

TEST(ValueTest, HangingUpWakesWaitersAndObserversSeeHungup) {
  // Held in a unique_ptr so that reset() destroys the Value, which hangs it up just as hang_up()
  // does.
  auto value = std::make_unique<waitmesh::Value<int32_t>>(1);
  auto observer = value->observer();
  ASSERT_TRUE(observer.changed());
  testkit::CountingWaker waker;
  ASSERT_FALSE(observer.add_waiter(new_waiter(waker)).has_value());
  value.reset();
  EXPECT_EQ(waker.wakes(), 1);
  auto observed = observer.observe();
  ASSERT_FALSE(observed.is_ok());
  EXPECT_EQ(platform::debug_string(observed.error()), "Hungup");
  // After a hang-up the observer stays dirty and changed, and add_waiter always hands back, since
  // no set can come to wake a listed waiter.
  EXPECT_TRUE(observer.changed());
  EXPECT_TRUE(observer.is_dirty());
  EXPECT_TRUE(observer.add_waiter(new_waiter(waker)).has_value());
}

TEST(ValueTest, TheLastHolderGoingWakesWaitersStillListed) {
  testkit::CountingWaker waker;
  {
    waitmesh::Value<int32_t> value(1);
    auto observer = value.observer();
    ASSERT_TRUE(observer.changed());
    ASSERT_FALSE(observer.add_waiter(new_waiter(waker)).has_value());
    value.hang_up();
    // The explicit hang_up does the single wake; destroying the hung-up value at the end of the
    // scope adds none.
    EXPECT_EQ(waker.wakes(), 1);
  }
  EXPECT_EQ(waker.wakes(), 1);
}

// A waiter left behind in a value that never changes (its wait ended through another value) is
// dropped by the next registration instead of piling up.
TEST(ValueTest, WaitersThatAreAlreadyReadyArePrunedOnRegistration) {
  waitmesh::Value<int32_t> value(1);
  auto observer = value.observer();
  ASSERT_TRUE(observer.changed());
  testkit::CountingWaker waker;
  std::vector<std::weak_ptr<ObservationShared>> finished;
  for (int i = 0; i < 5; ++i) {
    auto waiter = new_waiter(waker);
    finished.push_back(waiter.shared);
    ASSERT_FALSE(observer.add_waiter(waiter).has_value());
    waiter.shared->ready = true;  // its wait completed elsewhere
  }
  // `finished` holds only weak pointers, so their expiry shows this registration dropped every
  // ready waiter the value still held.
  ASSERT_FALSE(observer.add_waiter(new_waiter(waker)).has_value());
  for (auto& weak : finished) EXPECT_TRUE(weak.expired());
}

TEST(ValueTest, DebugForm) {
  waitmesh::Value<int32_t> value(7);
  auto observer = value.observer();
  // `observed: None` because the observer has not yet taken anything in.
  EXPECT_EQ(platform::debug_string(observer), "Observer { shared: Shared { value: Some(7), active_observations: [] }, observed: None }");
  EXPECT_EQ(platform::debug_string(value), "Value { shared: Shared { value: Some(7), active_observations: [] } }");
  value.hang_up();
  EXPECT_EQ(platform::debug_string(value), "Value { shared: Shared { value: None, active_observations: [] } }");
}

// Setting after a hang-up stops the process with this message.
TEST(ValueDeathTest, SettingAHungUpValueIsFatal) {
  EXPECT_DEATH(
      {
        waitmesh::Value<int32_t> value(1);
        value.hang_up();
        value.set(2);
      },
      "Value is hungup");
}

}  // namespace
