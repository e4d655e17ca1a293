#pragma once
// The part of a channel that does not depend on its message type: end counts and the list of
// receivers waiting for it. A waiting receiver registers one Waiter in every channel it waits on;
// a sender claims a waiter with one compare-and-swap, so a wait on two channels is woken once and
// the other channel's sender moves on to another waiter.
//
// Wakes are cheap for a stream of messages: while one claimed waiter is still on its way to the
// queue ("searching"), a send wakes nobody else; the receiver that takes a message and leaves more
// behind wakes the next waiter. The wake itself (a futex call) happens after the channel's lock is
// released, so the woken receiver does not run into a held lock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

class ChannelCore {
 public:
  struct Waiter {
    std::mutex mutex;
    std::condition_variable wakeup;
    std::atomic<int> claimed_by{-1};  // index, in the waiter's own list, of the channel that woke it
  };

  // A claimed waiter whose wake is still to be delivered: taken with the channel's mutex held,
  // delivered (by the destructor, or `deliver`) after it was released. It holds the waiter's own
  // mutex meanwhile, which keeps the waiter from going away.
  class PendingWake {
   public:
    PendingWake() = default;
    PendingWake(PendingWake&& other) noexcept : waiter_(std::exchange(other.waiter_, nullptr)) {}
    PendingWake& operator=(PendingWake&& other) noexcept {
      deliver();
      waiter_ = std::exchange(other.waiter_, nullptr);
      return *this;
    }
    ~PendingWake() { deliver(); }
    void deliver();

   private:
    friend class ChannelCore;
    explicit PendingWake(Waiter* waiter) : waiter_(waiter) {}
    Waiter* waiter_ = nullptr;
  };

  std::mutex mutex;
  size_t senders = 0;
  size_t receivers = 0;
  size_t queued = 0;  // messages in the typed queue, kept in step by the typed ends

  void add_sender();
  void remove_sender();
  void add_receiver();

  // With `mutex` held: claims one registered waiter that no other channel has claimed yet, unless
  // a waiter this channel woke is still searching. Release `mutex` before the wake is delivered.
  [[nodiscard]] PendingWake claim_waiter_locked();

 private:
  friend std::optional<size_t> wait_for_any(std::span<ChannelCore* const>,
                                            std::optional<std::chrono::steady_clock::time_point>);
  struct Registration {
    Waiter* waiter;
    int index;  // this channel's place in the waiter's list
  };
  bool ready_locked() const { return queued > 0 || senders == 0; }
  bool claim_locked(const Registration& registration);
  std::vector<Registration> waiters_;
  size_t searching_ = 0;  // waiters this channel claimed that have not unregistered yet
};

// Blocks until one of `cores` has a message or is disconnected, and answers its index; none when the
// deadline passes first. The answer is a hint: another receiver may take the message first. A
// caller that then looks at several channels looks at the answered one first, so that the message
// whose sender woke it is the one it takes.
std::optional<size_t> wait_for_any(std::span<ChannelCore* const> cores,
                                   std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace platform
