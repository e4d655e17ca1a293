/*
 * Checks that an exception leaving a locked PoisonMutex's scope marks the mutex poisoned. Locking
 * a poisoned mutex then stops fatally with the message passed to lock.
 */
#include "platform/poison_mutex.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(PoisonMutexDeathTest, AnExceptionEscapingTheLockPoisonsIt) {
  platform::PoisonMutex mutex;
  { auto guard = mutex.lock("unused"); }
  EXPECT_FALSE(mutex.is_poisoned());
  try {
    auto guard = mutex.lock("unused");
    throw std::runtime_error("half-done update");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(mutex.is_poisoned());
  EXPECT_DEATH(mutex.lock("Mutex poisoned"), "Mutex poisoned");
}

}  // namespace
