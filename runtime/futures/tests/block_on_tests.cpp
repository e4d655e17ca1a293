/*
 * Runs a coroutine that awaits 200 flags, each pending until a second thread sets it and wakes its
 * stored waker, and checks that block_on returns their sum once every flag has been set.
 */
#include "futures/block_on.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "futures/async.hpp"
#include "futures/atomic_waker.hpp"

namespace {

// Pending until another thread sets the flag and wakes the stored waker.
struct CrossThreadFlag {
  struct State {
    std::atomic<bool> set{false};
    futures::AtomicWaker waker;
  };
  std::shared_ptr<State> state = std::make_shared<State>();

  futures::Poll<int> poll(const futures::Waker& waker) {
    // The waker is registered before the flag is read: a store and wake falling between a read and
    // a later registration would go unseen, leaving the poll pending with no wake to come.
    state->waker.register_waker(waker);
    if (state->set.load()) return 1;
    return futures::pending;
  }
};

futures::Async<int> count_flags(std::vector<CrossThreadFlag> flags) {
  int total = 0;
  // Each flag yields 1, so 200 flags sum to 200.
  for (auto& flag : flags) total += co_await flag;
  co_return total;
}

TEST(BlockOnTest, SleepsUntilWokenFromAnotherThread) {
  std::vector<CrossThreadFlag> flags(200);
  // The copied vector's flags share each State through the shared_ptr, so the setter reaches the
  // same flags that count_flags awaits.
  std::thread setter([flags] {
    for (const auto& flag : flags) {
      flag.state->set.store(true);
      flag.state->waker.wake();
    }
  });
  EXPECT_EQ(futures::block_on(count_flags(flags)), 200);
  setter.join();
}

}  // namespace
