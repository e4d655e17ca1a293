#pragma once
// ObserverShared: the result block a spawned task shares with its observer, and ObserverSender, the
// task's end of it.
//
// The block is counted by exactly two holders. Its lock orders delivery, observe and the release of
// the task side; the waker slot and the two flags are read and written without it.

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

#include "futures/atomic_waker.hpp"
#include "platform/fatal.hpp"
#include "platform/poison_mutex.hpp"
#include "platform/recycled_memory.hpp"
#include "taskloom/observation.hpp"
#include "taskloom/task_cancellation.hpp"

namespace taskloom {

namespace detail {

inline constexpr const char* kObserverLockPoisoned = "Observer lock poisoned";

// Recycled memory: the spawning thread allocates it, and the thread that finishes the task usually
// releases it.
template <class T>
struct ObserverShared : platform::Recycled {
  explicit ObserverShared(TaskCancellation flag) : cancellation(std::move(flag)) {}

  void release() {
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  std::atomic<uint32_t> references{2};
  TaskCancellation cancellation;
  platform::PoisonMutex lock;
  ObservationState state = ObservationState::Pending;  // guarded by lock
  std::optional<T> value;                              // guarded by lock; present only when Ready
  futures::AtomicWaker waker;
  std::atomic<bool> observer_dropped{false};
};

}  // namespace detail

template <class T>
class ObserverSender {
 public:
  explicit ObserverSender(detail::ObserverShared<T>* shared) : shared_(shared) {}
  ObserverSender(ObserverSender&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  ObserverSender& operator=(ObserverSender&&) = delete;
  ObserverSender(const ObserverSender&) = delete;
  ~ObserverSender() { release(); }

  // True once the observer was dropped without being detached: nobody wants the value.
  bool observer_dropped() const { return shared_->observer_dropped.load(std::memory_order_acquire); }

  // Stores the task's value and wakes the observer. A block gets at most one value.
  void deliver(T value) {
    auto guard = shared_->lock.lock(detail::kObserverLockPoisoned);
    switch (shared_->state) {
      case ObservationState::Pending:
        shared_->value.emplace(std::move(value));
        shared_->state = ObservationState::Ready;
        shared_->waker.wake();
        return;
      case ObservationState::Ready: platform::fatal("Observer already has a value");
      case ObservationState::Done: platform::fatal("Observer already completed");
      case ObservationState::Cancelled: platform::fatal("Observer cancelled");
    }
  }

 private:
  // The task side goes away, finished or not: a result still pending is cancelled.
  void release() {
    if (!shared_) return;
    shared_->cancellation.cancel();
    {
      auto guard = shared_->lock.lock(detail::kObserverLockPoisoned);
      switch (shared_->state) {
        case ObservationState::Pending:
          shared_->state = ObservationState::Cancelled;
          shared_->waker.wake();
          break;
        case ObservationState::Ready:
        case ObservationState::Done: break;
        case ObservationState::Cancelled: platform::fatal("Observer cancelled");
      }
    }
    std::exchange(shared_, nullptr)->release();
  }

  detail::ObserverShared<T>* shared_;
};

}  // namespace taskloom
