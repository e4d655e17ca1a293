#pragma once
// The part of a channel that does not depend on its message type: end counts and the list of
// receivers waiting for it. A waiting receiver registers one Waiter in every channel it waits on;
// a sender claims a waiter with one compare-and-swap, so a wait on two channels is woken once and
// the other channel's sender moves on to another waiter.
//
// Wakes are cheap for a stream of messages: while one claimed waiter is still on its way to the
// queue ("searching"), a send wakes nobody else; the receiver that takes a message and leaves more
// behind wakes the next waiter. The wake itself (a futex call) happens after the waiters' lock is
// released, so the woken receiver does not run into a held lock.
//
// A sender that finds nobody registered does not take the waiters' lock at all. No wake is lost:
//   sender:   publishes the message (seq_cst store)   -> loads `registered_` (seq_cst)
//   receiver: raises `registered_` (seq_cst RMW)      -> looks at the queue (seq_cst loads), then sleeps
// All four are in one total order, so whichever of the sender's load and the receiver's look comes
// later sees the other side's store: either the sender sees the registration and wakes (or leaves
// it to a searching waiter, which looks at the queue after it unregisters), or the receiver sees the
// message and does not sleep. The last sender's disconnection is ordered the same way, with its
// decrement of the sender count in place of the message.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/adaptive_mutex.hpp"

namespace platform {

class ChannelCore {
 public:
  struct Waiter {
    std::mutex mutex;
    std::condition_variable wakeup;
    std::atomic<int> claimed_by{-1};  // index, in the waiter's own list, of the channel that woke it
  };

  // A claimed waiter whose wake is still to be delivered: taken with the waiters' mutex held,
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

  // A channel starts with one end of each kind.
  void add_sender();
  // The last one disconnects the channel and wakes every waiter.
  void remove_sender();
  void add_receiver();
  // True for the last one: nobody can receive any more.
  [[nodiscard]] bool remove_receiver();
  // Every sender is gone; whatever they sent is visible to the caller by now.
  bool senders_gone() const { return senders_.load(std::memory_order_acquire) == 0; }

  // After a message was published, or taken with more left behind: wakes one registered waiter,
  // unless none is registered or one this channel woke is still searching.
  void wake_one_waiter();

 protected:
  ChannelCore() = default;
  ~ChannelCore() = default;
  // Whether the typed queue holds a message, with the queue's sequentially consistent looks.
  virtual bool has_message() = 0;

 private:
  friend std::optional<size_t> wait_for_any(std::span<ChannelCore* const>,
                                            std::optional<std::chrono::steady_clock::time_point>);
  struct Registration {
    Waiter* waiter;
    int index;  // this channel's place in the waiter's list
  };
  void register_waiter(Waiter& waiter, int index);
  void unregister_waiter(Waiter& waiter, int index);
  bool ready() { return senders_.load(std::memory_order_seq_cst) == 0 || has_message(); }
  bool claim_locked(const Registration& registration);

  // The ends, written only when a handle is copied or dropped.
  alignas(64) std::atomic<size_t> senders_{1};
  std::atomic<size_t> receivers_{1};

  // The waiters, on a line of their own; senders read `registered_` on every send.
  alignas(64) std::atomic<size_t> registered_{0};  // waiters_.size(), readable without the mutex
  AdaptiveMutex waiters_mutex_;
  std::vector<Registration> waiters_;
  size_t searching_ = 0;  // waiters this channel claimed that have not unregistered yet
};

// Blocks until one of `cores` has a message or is disconnected, and answers its index; none when the
// deadline passes first. The answer is a hint: another receiver may take the message first. A
// caller that then looks at several channels looks at the answered one first, so that the message
// whose sender woke it is the one it takes. No channel and no deadline could never end: a fatal
// stop ("wait_for_any with no channel and no deadline would wait forever").
std::optional<size_t> wait_for_any(std::span<ChannelCore* const> cores,
                                   std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace platform
