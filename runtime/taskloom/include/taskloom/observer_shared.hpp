#pragma once
// ObserverShared: the result block a spawned task shares with its observer, and ObserverSender, the
// task's end of it.

#include <cstdint>
#include <optional>
#include <utility>

#include "futures/atomic_waker.hpp"
#include "platform/fatal.hpp"
#include "platform/poison_mutex.hpp"
#include "taskloom/observation.hpp"
#include "taskloom/result_block.hpp"
#include "taskloom/task_cancellation.hpp"

namespace taskloom {

namespace detail {

inline constexpr const char* kObserverLockPoisoned = "Observer lock poisoned";

// The result block for a value of type T. Its lock orders delivery, observe and the release of the
// task side; the waker slot and the flags are read and written without it. An executor may build its
// own task record into a class derived from this one, with the handles that record needs.
template <class T>
class ObserverShared : public ResultBlock {
 public:
  explicit ObserverShared(uint32_t extra_handles = 0) : ResultBlock(extra_handles) {}

  platform::PoisonMutex lock;
  ObservationState state = ObservationState::Pending;  // guarded by lock
  std::optional<T> value;                              // guarded by lock; present only when Ready
  futures::AtomicWaker waker;

 protected:
  void release_value() override { value.reset(); }
};

}  // namespace detail

template <class T>
class ObserverSender {
 public:
  explicit ObserverSender(detail::ObserverShared<T>* shared) : shared_(shared) {}
  ObserverSender(ObserverSender&& other) noexcept
      : shared_(std::exchange(other.shared_, nullptr)), delivered_(other.delivered_) {}
  ObserverSender& operator=(ObserverSender&&) = delete;
  ObserverSender(const ObserverSender&) = delete;
  ~ObserverSender() { release(); }

  // True once the observer was dropped without being detached: nobody wants the value.
  bool observer_dropped() const { return shared_->observer_dropped(); }
  // A handle to the task's cancellation flag, which lives in the result block.
  TaskCancellation cancellation() const { return TaskCancellation(*shared_); }
  detail::ResultBlock& block() const { return *shared_; }

  // Stores the task's value and wakes the observer. A block gets at most one value.
  void deliver(T value) {
    auto guard = shared_->lock.lock(detail::kObserverLockPoisoned);
    switch (shared_->state) {
      case ObservationState::Pending:
        shared_->value.emplace(std::move(value));
        shared_->state = ObservationState::Ready;
        shared_->waker.wake();
        delivered_ = true;
        return;
      case ObservationState::Ready: platform::fatal("Observer already has a value");
      case ObservationState::Done: platform::fatal("Observer already completed");
      case ObservationState::Cancelled: platform::fatal("Observer cancelled");
    }
  }

 private:
  // The task side goes away, finished or not: a result still pending is cancelled. After a
  // delivery the result is Ready or Done for good, so there is nothing to look at under the lock.
  void release() {
    if (!shared_) return;
    shared_->cancel();
    if (!delivered_) {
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
    std::exchange(shared_, nullptr)->release_party();
  }

  detail::ObserverShared<T>* shared_;
  bool delivered_ = false;
};

}  // namespace taskloom
