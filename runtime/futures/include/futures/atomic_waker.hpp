#pragma once
// A slot for one waker that a poller registers and another thread takes and wakes, without a lock.
//
// The slot's state word is a tiny lock owned by whoever moved it out of kIdle: a registration
// (kRegistering) or a take (kTaking). A take that arrives during a registration leaves its mark
// (kRegistering | kTaking), and the registration, on finishing, wakes the waker it just stored, so a
// wake racing a registration is never lost. A registration that finds a take in progress wakes the
// new waker at once for the same reason.
//
// One poller registers at a time (the one polling the future that owns the slot); any number of
// threads may take and wake.

#include <atomic>

#include "futures/waker.hpp"

namespace futures {

class AtomicWaker {
 public:
  AtomicWaker() = default;
  AtomicWaker(const AtomicWaker&) = delete;
  AtomicWaker& operator=(const AtomicWaker&) = delete;

  // Stores `waker` in place of a different one; keeps a stored waker that wakes the same poller.
  void register_waker(const Waker& waker) {
    unsigned state = kIdle;
    if (state_.compare_exchange_strong(state, kRegistering, std::memory_order_acquire, std::memory_order_acquire)) {
      if (!waker_.will_wake(waker)) waker_ = waker;
      unsigned expected = kRegistering;
      if (!state_.compare_exchange_strong(expected, kIdle, std::memory_order_acq_rel, std::memory_order_acquire)) {
        // A take came in while we stored the waker: it could not take it, so wake it here.
        Waker stored = std::move(waker_);
        state_.exchange(kIdle, std::memory_order_acq_rel);
        std::move(stored).wake();
      }
    } else if (state == kTaking) {
      // A take is in progress and will not see this waker: wake it now.
      waker.wake_by_ref();
    }
    // kRegistering (| kTaking): a concurrent registration. Registrations come from the single poller,
    // so this only happens when that rule is broken; the other registration wins.
  }

  // Takes the stored waker out, if any. Empty when a registration or another take is in progress
  // (the registration then wakes its own waker).
  Waker take() {
    if (state_.fetch_or(kTaking, std::memory_order_acq_rel) == kIdle) {
      Waker taken = std::move(waker_);
      state_.fetch_and(~kTaking, std::memory_order_release);
      return taken;
    }
    return Waker();
  }

  void wake() {
    if (Waker taken = take()) std::move(taken).wake();
  }

 private:
  static constexpr unsigned kIdle = 0;
  static constexpr unsigned kRegistering = 1;
  static constexpr unsigned kTaking = 2;
  std::atomic<unsigned> state_{kIdle};
  Waker waker_;
};

}  // namespace futures
