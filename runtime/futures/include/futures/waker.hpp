#pragma once
// A Waker is a handle to the thing that polls a future (an executor's wake path, a parked thread).
// Whoever completes work the future waits for wakes the waker, and the future is polled again.
// Wakers are intrusively and atomically reference counted, so copies are cheap and may cross threads.

#include <atomic>
#include <cstddef>
#include <utility>

namespace futures {

// What a waker points at. Implementations override wake_by_ref; the object is deleted when the last
// waker referring to it goes away, unless it overrides last_waker_gone (a target that lives inside a
// larger block hands its share of the block back there instead).
class WakeTarget {
 public:
  virtual ~WakeTarget() = default;
  virtual void wake_by_ref() = 0;

 protected:
  virtual void last_waker_gone() { delete this; }

 private:
  friend class Waker;
  std::atomic<size_t> references_{1};
};

class Waker {
 public:
  Waker() = default;  // empty: refers to nothing
  Waker(const Waker& other) noexcept : target_(other.target_) {
    if (target_) target_->references_.fetch_add(1, std::memory_order_relaxed);
  }
  Waker(Waker&& other) noexcept : target_(std::exchange(other.target_, nullptr)) {}
  Waker& operator=(const Waker& other) noexcept {
    Waker copy(other);
    std::swap(target_, copy.target_);
    return *this;
  }
  Waker& operator=(Waker&& other) noexcept {
    Waker taken(std::move(other));
    std::swap(target_, taken.target_);
    return *this;
  }
  ~Waker() { release(); }

  // Takes over the one reference a freshly made target starts with.
  static Waker adopt(WakeTarget* fresh_target) noexcept {
    Waker waker;
    waker.target_ = fresh_target;
    return waker;
  }

  void wake_by_ref() const {
    if (target_) target_->wake_by_ref();
  }
  // Wakes and lets go of this reference.
  void wake() && {
    Waker consumed(std::move(*this));
    consumed.wake_by_ref();
  }
  // True when both refer to the same target, so that waking either wakes the same poller.
  bool will_wake(const Waker& other) const noexcept { return target_ == other.target_; }
  explicit operator bool() const noexcept { return target_ != nullptr; }

 private:
  void release() noexcept {
    if (target_ && target_->references_.fetch_sub(1, std::memory_order_acq_rel) == 1) target_->last_waker_gone();
    target_ = nullptr;
  }
  WakeTarget* target_ = nullptr;
};

// Makes a target of type T (a WakeTarget) and the first waker on it.
template <class T, class... Args>
Waker make_waker(Args&&... args) {
  return Waker::adopt(new T(std::forward<Args>(args)...));
}

}  // namespace futures
