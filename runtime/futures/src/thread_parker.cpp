#include "futures/thread_parker.hpp"

namespace futures {

struct ThreadParker::State final : WakeTarget {
  static constexpr int kEmpty = 0;
  static constexpr int kParked = 1;
  static constexpr int kNotified = 2;

  std::atomic<int> state{kEmpty};
  std::mutex mutex;
  std::condition_variable wakeup;

  void wake_by_ref() override {
    if (state.exchange(kNotified, std::memory_order_release) != kParked) return;
    // The parker is asleep or about to be: pass through its mutex so the notify cannot fall between
    // its check and its wait.
    { std::lock_guard pass_through(mutex); }
    wakeup.notify_one();
  }
};

ThreadParker::ThreadParker() : state_(new State), waker_(Waker::adopt(state_)) {}

void ThreadParker::park() {
  State& s = *state_;
  int expected = State::kNotified;
  if (s.state.compare_exchange_strong(expected, State::kEmpty, std::memory_order_acquire)) return;
  std::unique_lock lock(s.mutex);
  expected = State::kEmpty;
  if (!s.state.compare_exchange_strong(expected, State::kParked, std::memory_order_acquire)) {
    // Woken between the first look and taking the mutex.
    s.state.store(State::kEmpty, std::memory_order_relaxed);
    return;
  }
  do {
    s.wakeup.wait(lock);
    expected = State::kNotified;
  } while (!s.state.compare_exchange_strong(expected, State::kEmpty, std::memory_order_acquire));
}

}  // namespace futures
