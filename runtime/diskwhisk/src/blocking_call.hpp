#pragma once
// BlockingCall<T>: a future for one call run on the blocking-call threads. The call and the future
// share a small block whose state says who is done with it:
//   queued -> running -> finished -> taken        (the normal path)
//   queued -> abandoned                            (the future was dropped first: the call never runs)
//   running -> abandoned                           (dropped while running: the result is discarded)
// The result is written before `finished` is published and read only after it is seen.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "futures/atomic_waker.hpp"
#include "futures/poll.hpp"
#include "platform/blocking_pool.hpp"
#include "platform/fatal.hpp"
#include "platform/unique_function.hpp"

namespace diskwhisk::detail {

template <class T>
class BlockingCall {
 public:
  explicit BlockingCall(platform::UniqueFunction<T()> call) : shared_(std::make_shared<Shared>()) {
    platform::run_blocking([shared = shared_, call = std::move(call)]() mutable {
      uint8_t state = kQueued;
      if (!shared->state.compare_exchange_strong(state, kRunning, std::memory_order_acq_rel)) return;  // abandoned
      shared->result.emplace(call());
      state = kRunning;
      if (shared->state.compare_exchange_strong(state, kFinished, std::memory_order_acq_rel)) shared->waker.wake();
    });
  }
  BlockingCall(BlockingCall&&) noexcept = default;
  BlockingCall& operator=(BlockingCall&&) = delete;
  ~BlockingCall() {
    if (shared_) shared_->state.exchange(kAbandoned, std::memory_order_acq_rel);
  }

  futures::Poll<T> poll(const futures::Waker& waker) {
    if (!shared_) platform::fatal("BlockingCall polled after it was moved from");
    shared_->waker.register_waker(waker);
    uint8_t state = kFinished;
    if (shared_->state.compare_exchange_strong(state, kTaken, std::memory_order_acq_rel)) {
      return std::move(*shared_->result);
    }
    if (state == kTaken) platform::fatal("BlockingCall polled after completion");
    return futures::pending;
  }

 private:
  enum : uint8_t { kQueued, kRunning, kFinished, kTaken, kAbandoned };
  struct Shared {
    std::atomic<uint8_t> state{kQueued};
    futures::AtomicWaker waker;
    std::optional<T> result;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace diskwhisk::detail
