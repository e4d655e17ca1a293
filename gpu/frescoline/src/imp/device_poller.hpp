#pragma once
// The device-polling thread. The library finishes buffer mappings and runs the callbacks of
// AllowProcessEvents mode only when somebody processes its events; this thread is that somebody, and
// the only one. Every map request and every submit sends it a trigger, and for each trigger it polls
// once:
//   1. register a queue work-done future (wait-any mode),
//   2. wait on it, in bounded slices so that a shutdown is noticed, until the GPU has finished the
//      work submitted so far,
//   3. process the instance's events, which runs the mapping and work-done callbacks that are due.
// Destroying the poller sets the shutdown flag, wakes the thread with one more trigger and joins it.
// Destroyed on the polling thread itself (its last owner went in one of the callbacks it runs), it
// cannot join: the thread is detached instead and ends after the poll in progress, releasing its own
// references to the instance and the device.

#include <atomic>
#include <cstdint>
#include <memory>

#include "frescoline/gpu_handles.hpp"
#include "imp/poll_trigger.hpp"
#include "platform/instant.hpp"
#include "platform/thread.hpp"

namespace frescoline::imp {

inline constexpr const char* kDevicePollerThreadName = "GPU device poller";

// How long one wait of a poll lasts before the thread looks at the shutdown flag again.
inline constexpr platform::Duration kPollWaitSlice = std::chrono::milliseconds(250);

// One poll, on the calling thread: returns once the work submitted so far is done and the callbacks
// that became due have run, or early (without running them) when `shutdown` is seen set.
void poll_device(Instance instance, Queue queue, const std::atomic<bool>& shutdown);

class DevicePoller {
 public:
  // Starts the thread with references of its own to the instance and the device. A thread the
  // operating system refuses is a fatal stop.
  DevicePoller(const Owned<Instance>& instance, const Owned<Device>& device);
  DevicePoller(DevicePoller&&) noexcept = default;
  DevicePoller& operator=(DevicePoller&&) = delete;
  DevicePoller(const DevicePoller&) = delete;
  DevicePoller& operator=(const DevicePoller&) = delete;
  ~DevicePoller();

  // A sending end for whoever maps buffers or submits work.
  PollTrigger trigger() const { return PollTrigger(trigger_); }

  // Polls finished so far.
  uint64_t polls_done() const { return state_->polls_done.load(std::memory_order_acquire); }

  // Set only by the destructor, before it wakes and joins the thread.
  bool shutdown_requested() const { return state_->shutdown.load(std::memory_order_relaxed); }

 private:
  struct State {
    std::atomic<bool> shutdown{false};  // relaxed: the channel orders everything else
    std::atomic<uint64_t> polls_done{0};
    std::atomic<uint64_t> thread_id{0};  // the polling thread's platform::current_thread_id
  };

  std::shared_ptr<State> state_;
  platform::Sender<PollRequest> trigger_;
  platform::Thread thread_;
};

}  // namespace frescoline::imp
