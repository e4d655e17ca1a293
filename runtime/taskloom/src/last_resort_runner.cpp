#include "taskloom/last_resort_runner.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>

namespace taskloom::detail {

namespace {
constexpr uint8_t kIdle = 0;     // the runner waits or is about to wait
constexpr uint8_t kPolling = 1;  // the runner polls
constexpr uint8_t kWoken = 2;    // woken since the state was last idle or polling
constexpr const char* kMutexPoisoned = "Mutex poisoned";
}  // namespace

struct LastResortRunner::WakeSignal final : futures::WakeTarget {
  std::condition_variable condvar;
  platform::PoisonMutex mutex;
  std::atomic<uint8_t> state{kIdle};

  void wake_by_ref() override {
    if (state.exchange(kWoken, std::memory_order_acq_rel) != kIdle) return;  // the runner polls again anyway
    // The runner checks the state and starts its wait under the mutex, so it is waiting by now.
    auto guard = mutex.lock(kMutexPoisoned);
    condvar.notify_one();
  }
};

LastResortRunner::LastResortRunner() : signal_(new WakeSignal), waker_(futures::Waker::adopt(signal_)) {}

platform::PoisonMutex::Guard LastResortRunner::begin_poll() {
  platform::PoisonMutex::Guard turn = signal_->mutex.lock(kMutexPoisoned);
  signal_->state.store(kPolling, std::memory_order_release);
  return turn;
}

void LastResortRunner::wait_for_wake(platform::PoisonMutex::Guard& turn) {
  if (signal_->state.exchange(kIdle, std::memory_order_acq_rel) == kWoken) return;  // woken during the poll
  do {
    signal_->condvar.wait(turn.native());
    if (signal_->mutex.is_poisoned()) platform::fatal("Condvar poisoned");
  } while (signal_->state.load(std::memory_order_acquire) != kWoken);
}

}  // namespace taskloom::detail
