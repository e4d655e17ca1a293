#pragma once
// Observer: the caller's handle to a spawned task's result. It can be observed without waiting,
// awaited as a future whose value is the task's value (none when the task was cancelled), or asked
// for the task's id. Dropping it tells the task that nobody wants the result, unless it was
// detached first: fire-and-forget spawners detach the observer they get back.
//
// The executor interfaces return the type-erased form, ErasedObserver, whose value is an AnyValue.

#include <memory>
#include <optional>
#include <utility>

#include "futures/any_value.hpp"
#include "futures/poll.hpp"
#include "futures/waker.hpp"
#include "platform/fatal.hpp"
#include "taskloom/cancel_hook.hpp"
#include "taskloom/observation.hpp"
#include "taskloom/observer_shared.hpp"
#include "taskloom/task_id.hpp"

namespace taskloom {

template <class T>
class Observer {
 public:
  using Output = std::optional<T>;

  Observer(detail::ObserverShared<T>* shared, TaskID task_id, std::unique_ptr<CancelHook> cancel_hook)
      : shared_(shared), task_id_(task_id), cancel_hook_(std::move(cancel_hook)) {}
  Observer(Observer&& other) noexcept
      : shared_(std::exchange(other.shared_, nullptr)),
        task_id_(other.task_id_),
        cancel_hook_(std::move(other.cancel_hook_)),
        detached_(other.detached_) {}
  Observer& operator=(Observer&& other) noexcept {
    if (this != &other) {
      drop();
      shared_ = std::exchange(other.shared_, nullptr);
      task_id_ = other.task_id_;
      cancel_hook_ = std::move(other.cancel_hook_);
      detached_ = other.detached_;
    }
    return *this;
  }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  ~Observer() { drop(); }

  // Looks without waiting. A Ready answer hands the value out; later looks answer Done.
  Observation<T> observe() {
    auto guard = live().lock.lock(detail::kObserverLockPoisoned);
    Observation<T> answer;
    answer.state = shared_->state;
    if (shared_->state == ObservationState::Ready) {
      answer.value = std::move(shared_->value);
      shared_->value.reset();
      shared_->state = ObservationState::Done;
    }
    return answer;
  }

  // The value once the task delivered it; none, on this and every later poll, when the task was
  // cancelled. Polling after the value was handed out is a fatal stop.
  futures::Poll<std::optional<T>> poll(const futures::Waker& waker) {
    // Register first: a delivery between the look below and the return then still wakes us.
    live().waker.register_waker(waker);
    Observation<T> answer = observe();
    switch (answer.state) {
      case ObservationState::Pending: return futures::pending;
      case ObservationState::Ready: return std::optional<T>(std::move(answer.value));
      case ObservationState::Cancelled: return std::optional<T>();
      case ObservationState::Done: break;
    }
    platform::fatal("Observer should not be polled after completion");
  }

  TaskID task_id() const { return task_id_; }

  // Lets the task run to its end although nobody will look at its result. Dropping the observer
  // afterwards cancels nothing; the value, if any, is released with the block.
  void detach() { detached_ = true; }

 private:
  detail::ObserverShared<T>& live() {
    if (!shared_) platform::fatal("Observer used after it was moved from");
    return *shared_;
  }

  void drop() {
    if (!shared_) return;
    if (!detached_) {
      shared_->mark_observer_dropped();
      shared_->cancel();
      if (auto hook = std::move(cancel_hook_)) hook->on_cancel();
    }
    std::exchange(shared_, nullptr)->release_party();
    cancel_hook_.reset();  // detached: released uncalled
  }

  detail::ObserverShared<T>* shared_;
  TaskID task_id_;
  std::unique_ptr<CancelHook> cancel_hook_;
  bool detached_ = false;
};

using ErasedObserver = Observer<futures::AnyValue>;

}  // namespace taskloom
