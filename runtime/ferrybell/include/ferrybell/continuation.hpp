#pragma once
// One-shot continuations: `continuation<T>()` makes a Sender, which delivers exactly one value from
// any thread, and a ContinuationFuture, which a task awaits. Every callback or thread that answers a
// waiting future does it through such a pair.
//
// The two sides share one block with a state byte changed only by atomic compare-and-swap or swap:
//   0 empty     nothing sent, the future is alive
//   1 resumed   a value was sent and waits in the block
//   2 taken     the future moved the value out and completed
//   3 dropped   the future is gone; a later value is destroyed at once by the sender
// The value field needs no lock: the sender writes it only before publishing it (0 -> 1), and the
// future reads it only after observing 1.

#include <atomic>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "futures/atomic_waker.hpp"
#include "futures/poll.hpp"
#include "futures/unit.hpp"
#include "futures/waker.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace ferrybell {

namespace detail {

enum : uint8_t { kEmpty = 0, kResumed = 1, kTaken = 2, kReceiverDropped = 3 };

template <class T>
struct ContinuationShared {
  std::atomic<uint32_t> references{2};
  std::atomic<uint8_t> state{kEmpty};
  futures::AtomicWaker waker;
  std::optional<T> value;

  void release() {
    if (references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
};

}  // namespace detail

template <class T>
class Sender;
template <class T>
class ContinuationFuture;

template <class T = futures::Unit>
std::pair<Sender<T>, ContinuationFuture<T>> continuation() {
  auto* shared = new detail::ContinuationShared<T>();
  return {Sender<T>(shared), ContinuationFuture<T>(shared)};
}

// The sending side. It must send before it is dropped, unless an exception is propagating.
template <class T>
class Sender {
 public:
  Sender(Sender&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      drop();
      shared_ = std::exchange(other.shared_, nullptr);
    }
    return *this;
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { drop(); }

  // Delivers the value and uses the sender up. Never blocks. When the future is already gone the
  // value is destroyed here, on the sending thread.
  void send(T value) && {
    if (!shared_) platform::fatal("send on a Sender that was moved from");
    detail::ContinuationShared<T>* shared = std::exchange(shared_, nullptr);
    shared->value.emplace(std::move(value));
    uint8_t old_state = detail::kEmpty;
    if (shared->state.compare_exchange_strong(old_state, detail::kResumed, std::memory_order_seq_cst)) {
      shared->waker.wake();
    } else if (old_state == detail::kReceiverDropped) {
      shared->value.reset();
    } else if (old_state == detail::kResumed || old_state == detail::kTaken) {
      platform::fatal_unreachable("Continuation already resumed");
    } else {
      platform::fatal_unreachable("Invalid state");
    }
    shared->release();
  }

  // For payload-free pairs: `std::move(sender).send()`.
  void send() &&
    requires std::is_same_v<T, futures::Unit>
  {
    std::move(*this).send(futures::Unit{});
  }

  void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "Sender").finish_non_exhaustive(); }

 private:
  friend std::pair<Sender<T>, ContinuationFuture<T>> continuation<T>();
  explicit Sender(detail::ContinuationShared<T>* shared) : shared_(shared) {}

  void drop() {
    if (!shared_) return;  // sent, or moved from
    // Abandoned while an exception propagates: the future stays pending for ever.
    if (!platform::is_unwinding()) platform::fatal("Sender dropped without sending data");
    std::exchange(shared_, nullptr)->release();
  }

  detail::ContinuationShared<T>* shared_;
};

// The receiving side: a future whose output is the sent value. It may be dropped at any time.
template <class T>
class ContinuationFuture {
 public:
  using Output = T;

  ContinuationFuture(ContinuationFuture&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  ContinuationFuture& operator=(ContinuationFuture&& other) noexcept {
    if (this != &other) {
      drop();
      shared_ = std::exchange(other.shared_, nullptr);
    }
    return *this;
  }
  ContinuationFuture(const ContinuationFuture&) = delete;
  ContinuationFuture& operator=(const ContinuationFuture&) = delete;
  ~ContinuationFuture() { drop(); }

  futures::Poll<T> poll(const futures::Waker& waker) {
    if (!shared_) platform::fatal("ContinuationFuture polled after it was moved from");
    if (take_if_sent()) return take_value();
    // Register before looking again: a send between the two looks either shows in the second look or
    // wakes this waker.
    shared_->waker.register_waker(waker);
    if (take_if_sent()) return take_value();
    return futures::pending;
  }

 private:
  friend std::pair<Sender<T>, ContinuationFuture<T>> continuation<T>();
  explicit ContinuationFuture(detail::ContinuationShared<T>* shared) : shared_(shared) {}

  // Moves the state from resumed to taken; false while nothing was sent. Stops on states a live
  // future cannot see.
  bool take_if_sent() {
    uint8_t old_state = detail::kResumed;
    if (shared_->state.compare_exchange_strong(old_state, detail::kTaken, std::memory_order_seq_cst)) return true;
    if (old_state == detail::kEmpty) return false;
    if (old_state == detail::kTaken) platform::fatal("Continuation already polled");
    platform::fatal_unreachable("Invalid state");
  }

  T take_value() {
    T value = std::move(*shared_->value);
    shared_->value.reset();
    return value;
  }

  void drop() {
    if (!shared_) return;
    uint8_t old_state = shared_->state.exchange(detail::kReceiverDropped, std::memory_order_seq_cst);
    if (old_state == detail::kResumed) {
      shared_->value.reset();  // sent but never read
    } else if (old_state != detail::kEmpty && old_state != detail::kTaken) {
      platform::fatal_unreachable("Invalid state");
    }
    std::exchange(shared_, nullptr)->release();
  }

  detail::ContinuationShared<T>* shared_;
};

}  // namespace ferrybell
