#include "platform/channel_core.hpp"

#include <algorithm>

namespace platform {
namespace {

// Claims `waiter` for a channel and wakes it. Called with that channel's mutex held: a waiter
// unregisters under the same mutex before it goes away, so it is still alive here.
bool claim_and_wake(ChannelCore::Waiter* waiter, int index) {
  int expected = -1;
  if (!waiter->claimed_by.compare_exchange_strong(expected, index, std::memory_order_acq_rel)) return false;
  { std::lock_guard pass_through(waiter->mutex); }  // the waiter checks `claimed_by` under this mutex
  waiter->wakeup.notify_one();
  return true;
}

}  // namespace

void ChannelCore::add_sender() {
  std::lock_guard lock(mutex);
  ++senders;
}

void ChannelCore::remove_sender() {
  std::lock_guard lock(mutex);
  if (--senders > 0) return;
  // Disconnected: every waiter must look again and see it.
  for (const Registration& r : waiters_) claim_and_wake(r.waiter, r.index);
}

void ChannelCore::add_receiver() {
  std::lock_guard lock(mutex);
  ++receivers;
}

void ChannelCore::wake_one_waiter_locked() {
  for (const Registration& r : waiters_) {
    if (claim_and_wake(r.waiter, r.index)) return;
  }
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
  }
  if (ready_now) return ready_now;
  // Read after unregistering: a claim that raced with the timeout still counts.
  int claimed_by = waiter.claimed_by.load(std::memory_order_acquire);
  if (claimed_by < 0) return std::nullopt;
  return static_cast<size_t>(claimed_by);
}

}  // namespace platform
