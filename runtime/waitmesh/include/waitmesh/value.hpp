#pragma once
// waitmesh: values that change over time. A Value is the writing end; any number of Observers read
// it, remember the last value they saw, and can wait for the next change. Dropping the Value hangs
// it up: the value becomes absent and every waiter is woken.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/poison_mutex.hpp"
#include "platform/result.hpp"
#include "waitmesh/observation.hpp"

namespace waitmesh {

inline constexpr const char* kLockPoisoned = "waitmesh value lock poisoned";

// The block the writer and all observers share.
template <class T>
struct Shared {
  mutable platform::PoisonMutex mutex;
  std::optional<T> value;  // absent once hung up
  std::vector<ActiveObservation> active_observations;

  explicit Shared(T initial) : value(std::move(initial)) {}
  // The last holder is gone: nobody can change the value any more, so release every waiter.
  ~Shared() { wake_all(std::move(active_observations)); }

  static void wake_all(std::vector<ActiveObservation> waiters) {
    for (ActiveObservation& waiter : waiters) waiter.shared->mark_ready_and_wake();
  }

  void fmt(platform::DebugFormatter& f) const {
    auto guard = mutex.lock(kLockPoisoned);
    platform::DebugStruct(f, "Shared").field("value", value).field("active_observations", active_observations).finish();
  }
};

template <class T>
class Observer;

template <class T>
class Value {
 public:
  explicit Value(T initial) : shared_(std::make_shared<Shared<T>>(std::move(initial))) {}
  Value(Value&&) noexcept = default;
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      if (shared_) hang_up();
      shared_ = std::move(other.shared_);
    }
    return *this;
  }
  ~Value() {
    if (shared_) hang_up();
  }

  // Stores the new value, wakes every registered waiter (after unlocking) and returns the previous
  // value. Setting a value that was hung up is a fatal stop, after the store and the wakes.
  T set(T new_value) {
    std::optional<T> previous;
    std::vector<ActiveObservation> waiters;
    {
      auto guard = shared_->mutex.lock(kLockPoisoned);
      previous = std::exchange(shared_->value, std::move(new_value));
      waiters.swap(shared_->active_observations);
    }
    Shared<T>::wake_all(std::move(waiters));
    if (!previous) platform::fatal("Value is hungup");
    return std::move(*previous);
  }

  // Makes the value absent for good and wakes every waiter. Dropping the Value does this.
  void hang_up() {
    std::optional<T> dropped;
    std::vector<ActiveObservation> waiters;
    {
      auto guard = shared_->mutex.lock(kLockPoisoned);
      dropped.swap(shared_->value);
      waiters.swap(shared_->active_observations);
    }
    Shared<T>::wake_all(std::move(waiters));
  }

  Observer<T> observer() const { return Observer<T>(shared_); }

  // `Value { shared: Shared { value: Some(...), active_observations: [...] } }`
  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "Value").field("shared", shared_).finish(); }

 private:
  std::shared_ptr<Shared<T>> shared_;
};

template <class T>
class Observer final : public ErasedObserver {
 public:
  explicit Observer(std::shared_ptr<Shared<T>> shared) : shared_(std::move(shared)) {}
  Observer(const Observer&) = default;
  Observer(Observer&&) noexcept = default;

  // The current value (also remembered as the last one seen), or Hungup.
  platform::Result<T, Hungup> observe() {
    std::optional<T> current;
    {
      auto guard = shared_->mutex.lock(kLockPoisoned);
      current = shared_->value;
    }
    if (!current) return platform::Err{Hungup{}};
    observed_ = *current;
    return std::move(*current);
  }

  std::optional<ActiveObservation> add_waiter(ActiveObservation waiter) override {
    std::optional<platform::PoisonMutex::Guard> unchanged = compare();
    if (!unchanged) return waiter;
    auto& list = shared_->active_observations;
    // Waiters already marked ready finished their wait through another value; drop them so that a
    // value that never changes does not collect one per wait.
    std::erase_if(list, [](const ActiveObservation& entry) { return entry.shared->is_ready(); });
    list.push_back(std::move(waiter));
    return std::nullopt;
  }

  bool changed() override { return !compare(); }

  bool is_dirty() override {
    auto guard = shared_->mutex.lock(kLockPoisoned);
    return !shared_->value || !observed_ || !(*shared_->value == *observed_);
  }

  std::unique_ptr<ErasedObserver> clone_box() const override { return std::make_unique<Observer>(*this); }

  void fmt(platform::DebugFormatter& f) const override {
    platform::DebugStruct(f, "Observer").field("shared", shared_).field("observed", observed_).finish();
  }

 private:
  // The comparison behind add_waiter and changed. A change (the observer saw nothing yet, the value
  // was hung up, or it differs from the one last seen) answers none, with the new value taken in
  // where there is one. Unchanged answers the lock guard, still held, for the caller.
  std::optional<platform::PoisonMutex::Guard> compare() {
    if (!observed_) {
      (void)observe();
      return std::nullopt;
    }
    auto guard = shared_->mutex.lock(kLockPoisoned);
    if (!shared_->value) return std::nullopt;
    if (*shared_->value == *observed_) return std::optional<platform::PoisonMutex::Guard>(std::move(guard));
    observed_ = *shared_->value;
    return std::nullopt;
  }

  std::shared_ptr<Shared<T>> shared_;
  std::optional<T> observed_;
};

}  // namespace waitmesh
