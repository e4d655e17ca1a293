#include "platform/channel_core.hpp"

#include <algorithm>

#include "platform/fatal.hpp"

namespace platform {

// Called with the waiters' mutex held: a waiter unregisters under the same mutex, so it is still
// alive here, and once its own mutex is taken it stays alive until the wake is delivered (the
// waiter passes through its mutex before it goes away).
bool ChannelCore::claim_locked(const Registration& registration) {
  int expected = -1;
  if (!registration.waiter->claimed_by.compare_exchange_strong(expected, registration.index,
                                                              std::memory_order_acq_rel)) {
    return false;
  }
  registration.waiter->mutex.lock();
  ++searching_;
  return true;
}

void ChannelCore::wake_one_waiter() {
  // Follows the sender's publishing store; see the header for why no wake is lost.
  if (registered_.load(std::memory_order_seq_cst) == 0) return;
  PendingWake wake;  // delivered after the lock is released
  std::lock_guard lock(waiters_mutex_);
  if (searching_ > 0) return;  // that one takes the message, and wakes the next
  for (const Registration& r : waiters_) {
    if (claim_locked(r)) {
      wake = PendingWake(r.waiter);
      return;
    }
  }
}

void ChannelCore::PendingWake::deliver() {
  Waiter* waiter = std::exchange(waiter_, nullptr);
  if (!waiter) return;
  // Notified under the waiter's mutex: once it is released the waiter may go away.
  waiter->wakeup.notify_one();
  waiter->mutex.unlock();
}

void ChannelCore::add_sender() { senders_.fetch_add(1, std::memory_order_relaxed); }

void ChannelCore::remove_sender() {
  if (senders_.fetch_sub(1, std::memory_order_seq_cst) != 1) return;
  // Disconnected: every waiter must look again and see it.
  if (registered_.load(std::memory_order_seq_cst) == 0) return;
  std::vector<PendingWake> wakes;  // delivered after the lock is released
  std::lock_guard lock(waiters_mutex_);
  for (const Registration& r : waiters_) {
    if (claim_locked(r)) wakes.push_back(PendingWake(r.waiter));
  }
}

void ChannelCore::add_receiver() { receivers_.fetch_add(1, std::memory_order_relaxed); }

bool ChannelCore::remove_receiver() { return receivers_.fetch_sub(1, std::memory_order_acq_rel) == 1; }

void ChannelCore::register_waiter(Waiter& waiter, int index) {
  std::lock_guard lock(waiters_mutex_);
  waiters_.push_back({&waiter, index});
  registered_.fetch_add(1, std::memory_order_seq_cst);
}

void ChannelCore::unregister_waiter(Waiter& waiter, int index) {
  std::lock_guard lock(waiters_mutex_);
  waiters_.erase(std::find_if(waiters_.begin(), waiters_.end(), [&](const Registration& r) { return r.waiter == &waiter; }));
  registered_.fetch_sub(1, std::memory_order_relaxed);
  if (waiter.claimed_by.load(std::memory_order_acquire) == index) --searching_;
}

std::optional<size_t> wait_for_any(std::span<ChannelCore* const> cores,
                                   std::optional<std::chrono::steady_clock::time_point> deadline) {
  // Nothing could wake such a wait.
  if (cores.empty() && !deadline) fatal("wait_for_any with no channel and no deadline would wait forever");
  ChannelCore::Waiter waiter;
  size_t registered = 0;
  std::optional<size_t> ready_now;
  // Registered first, looked at after: a sender that publishes meanwhile either sees the
  // registration or its message is seen here.
  while (registered < cores.size() && !ready_now) {
    ChannelCore* core = cores[registered];
    core->register_waiter(waiter, static_cast<int>(registered));
    if (core->ready()) ready_now = registered;
    ++registered;
  }
  if (!ready_now) {
    std::unique_lock lock(waiter.mutex);
    while (waiter.claimed_by.load(std::memory_order_acquire) < 0) {
      if (!deadline) {
        waiter.wakeup.wait(lock);
      } else if (waiter.wakeup.wait_until(lock, *deadline) == std::cv_status::timeout) {
        break;
      }
    }
  }
  for (size_t i = 0; i < registered; ++i) cores[i]->unregister_waiter(waiter, static_cast<int>(i));
  // A sender that claimed this waiter holds its mutex until the wake is delivered.
  { std::lock_guard pass_through(waiter.mutex); }
  if (ready_now) return ready_now;
  // Read after unregistering: a claim that raced with the timeout still counts.
  int claimed_by = waiter.claimed_by.load(std::memory_order_acquire);
  if (claimed_by < 0) return std::nullopt;
  return static_cast<size_t>(claimed_by);
}

}  // namespace platform
