#include "platform/channel_core.hpp"

#include <algorithm>

namespace platform {

// Called with the channel's mutex held: a waiter unregisters under the same mutex, so it is still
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

ChannelCore::PendingWake ChannelCore::claim_waiter_locked() {
  if (searching_ > 0) return PendingWake();  // that one takes the message, and wakes the next
  for (const Registration& r : waiters_) {
    if (claim_locked(r)) return PendingWake(r.waiter);
  }
  return PendingWake();
}

void ChannelCore::PendingWake::deliver() {
  Waiter* waiter = std::exchange(waiter_, nullptr);
  if (!waiter) return;
  // Notified under the waiter's mutex: once it is released the waiter may go away.
  waiter->wakeup.notify_one();
  waiter->mutex.unlock();
}

void ChannelCore::add_sender() {
  std::lock_guard lock(mutex);
  ++senders;
}

void ChannelCore::remove_sender() {
  std::vector<PendingWake> wakes;
  {
    std::lock_guard lock(mutex);
    if (--senders > 0) return;
    // Disconnected: every waiter must look again and see it.
    for (const Registration& r : waiters_) {
      if (claim_locked(r)) wakes.push_back(PendingWake(r.waiter));
    }
  }
}

void ChannelCore::add_receiver() {
  std::lock_guard lock(mutex);
  ++receivers;
}

std::optional<size_t> wait_for_any(std::span<ChannelCore* const> cores,
                                   std::optional<std::chrono::steady_clock::time_point> deadline) {
  ChannelCore::Waiter waiter;
  size_t registered = 0;
  std::optional<size_t> ready_now;
  for (; registered < cores.size(); ++registered) {
    ChannelCore* core = cores[registered];
    std::lock_guard lock(core->mutex);
    if (core->ready_locked()) {
      ready_now = registered;
      break;
    }
    core->waiters_.push_back({&waiter, static_cast<int>(registered)});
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
  for (size_t i = 0; i < registered; ++i) {
    ChannelCore* core = cores[i];
    std::lock_guard lock(core->mutex);
    auto& list = core->waiters_;
    list.erase(std::find_if(list.begin(), list.end(), [&](const ChannelCore::Registration& r) { return r.waiter == &waiter; }));
    if (waiter.claimed_by.load(std::memory_order_acquire) == static_cast<int>(i)) --core->searching_;
  }
  // A sender that claimed this waiter holds its mutex until the wake is delivered.
  { std::lock_guard pass_through(waiter.mutex); }
  if (ready_now) return ready_now;
  // Read after unregistering: a claim that raced with the timeout still counts.
  int claimed_by = waiter.claimed_by.load(std::memory_order_acquire);
  if (claimed_by < 0) return std::nullopt;
  return static_cast<size_t>(claimed_by);
}

}  // namespace platform
