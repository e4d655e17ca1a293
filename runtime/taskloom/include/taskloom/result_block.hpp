#pragma once
// ResultBlock: what every spawned task's result block holds whatever its value type: the
// cancellation flag, the observer-dropped flag and the count that decides when the value and the
// block are released.
//
// Two parties use a block: the observer and the task side (its ObserverSender). Handles only keep
// the memory: every TaskCancellation copy is one, the two parties together are one, and an executor
// that builds its own task record into the block (see ObserverShared's extra handles) adds its own.
// When the second party goes the value is released at once, so a cancellation handle kept somewhere
// never keeps a task's value alive; when the last handle goes, the block.

#include <atomic>
#include <cstdint>

#include "platform/recycled_memory.hpp"

namespace taskloom::detail {

// Recycled memory: the spawning thread allocates a block and the thread that finishes the task
// usually releases it.
class ResultBlock : public platform::Recycled {
 public:
  ResultBlock(const ResultBlock&) = delete;
  ResultBlock& operator=(const ResultBlock&) = delete;

  bool is_cancelled() const { return cancelled_.load(std::memory_order_acquire); }
  void cancel() { cancelled_.store(true, std::memory_order_release); }

  // True once the observer was dropped without being detached: nobody wants the value.
  bool observer_dropped() const { return observer_dropped_.load(std::memory_order_acquire); }
  void mark_observer_dropped() { observer_dropped_.store(true, std::memory_order_release); }

  void retain_handle() { references_.fetch_add(1, std::memory_order_relaxed); }
  void release_handle() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  // The observer or the task side lets go. Whoever goes second releases the value (nobody else
  // touches it any more), then the parties' handle.
  void release_party() {
    if ((references_.fetch_sub(kParty, std::memory_order_acq_rel) >> kPartyShift) != 1) return;
    release_value();
    release_handle();
  }

 protected:
  explicit ResultBlock(uint32_t extra_handles) : references_(2 * kParty + 1 + extra_handles) {}
  virtual ~ResultBlock() = default;
  virtual void release_value() = 0;

 private:
  static constexpr unsigned kPartyShift = 32;
  static constexpr uint64_t kParty = uint64_t{1} << kPartyShift;

  std::atomic<uint64_t> references_;  // parties above kPartyShift, handles below
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> observer_dropped_{false};
};

}  // namespace taskloom::detail
