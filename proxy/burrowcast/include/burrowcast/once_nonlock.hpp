#pragma once
// A cell filled at most once that never makes anybody wait: one thread wins the right to fill it
// by a compare-and-swap; the others go on without the value. A failed fill empties the cell again
// so that a later caller can try.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/fatal.hpp"

namespace burrowcast {

template <class T>
class OnceNonLock {
 public:
  static constexpr uint8_t kEmpty = 0;
  static constexpr uint8_t kInitialising = 1;
  static constexpr uint8_t kReady = 2;

  // Runs `init` (returning std::optional<T>) when the cell is empty and nobody else is filling it.
  // An empty answer, or an exception, leaves the cell empty.
  template <class Init>
  void try_get_or_init(Init&& init) {
    uint8_t state = kEmpty;
    if (!state_.compare_exchange_strong(state, kInitialising, std::memory_order_acq_rel, std::memory_order_acquire)) {
      if (state == kInitialising || state == kReady) return;
      platform::fatal("OnceNonLock: try get_or_init with value " + std::to_string(state));
    }
    struct ResetUnlessFilled {
      std::atomic<uint8_t>& state;
      bool filled = false;
      ~ResetUnlessFilled() {
        if (!filled) state.store(kEmpty, std::memory_order_release);
      }
    } reset{state_};
    std::optional<T> value = init();
    if (!value) return;
    value_.emplace(std::move(*value));
    reset.filled = true;
    state_.store(kReady, std::memory_order_release);
  }

  // The value once the cell is ready; nothing while it is empty or being filled.
  T* get() {
    uint8_t state = state_.load(std::memory_order_acquire);
    if (state == kReady) return &*value_;
    if (state > kReady) platform::fatal("OnceNonLock: Invalid state on get");
    return nullptr;
  }

 private:
  std::atomic<uint8_t> state_{kEmpty};
  std::optional<T> value_;
};

}  // namespace burrowcast
