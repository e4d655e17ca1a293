#include "imp/device_poller.hpp"

#include <string>
#include <utility>

#include "imp/wait_any.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline::imp {
namespace {

// What the polling thread owns. Members go in reverse order: the queue, then the device, then the
// instance.
struct PollerResources {
  Owned<Instance> instance;
  Owned<Device> device;
  Owned<Queue> queue;
};

}  // namespace

void poll_device(Instance instance, Queue queue, const std::atomic<bool>& shutdown) {
  const WebGpu& api = webgpu();
  QueueWorkDoneCallbackInfo work_done;
  work_done.mode = CallbackMode::WaitAnyOnly;
  work_done.callback = [](QueueWorkDoneStatus, StringView, void*, void*) {};
  Future submitted_work = api.queue_on_submitted_work_done(queue, work_done);
  for (;;) {
    WaitStatus status = wait_any_one(instance, submitted_work, kPollWaitSlice);
    if (status == WaitStatus::Success) break;
    if (status != WaitStatus::TimedOut) fatal_failed_wait("the GPU's submitted work", status);
    // Left unfinished at shutdown, the future is cancelled with the instance.
    if (shutdown.load(std::memory_order_relaxed)) return;
  }
  api.instance_process_events(instance);
}

DevicePoller::DevicePoller(const Owned<Instance>& instance, const Owned<Device>& device)
    : state_(std::make_shared<State>()) {
  auto [sender, triggers] = platform::channel<PollRequest>();
  trigger_ = std::move(sender);
  PollerResources gpu{instance.share(), device.share(), Owned<Queue>(webgpu().device_get_queue(device.get()))};
  auto spawned = platform::spawn_thread(
      kDevicePollerThreadName, [gpu = std::move(gpu), triggers = std::move(triggers), state = state_]() mutable {
        state->thread_id.store(platform::current_thread_id(), std::memory_order_relaxed);
        while (!state->shutdown.load(std::memory_order_relaxed)) {
          // Kept to the end of its poll: a request that waits for an answer gets it when it goes.
          platform::Received<PollRequest> request = triggers.recv();
          if (request.status == platform::RecvStatus::Disconnected) break;
          if (state->shutdown.load(std::memory_order_relaxed)) break;  // the wake-up of the destructor
          poll_device(gpu.instance.get(), gpu.queue.get(), state->shutdown);
          state->polls_done.fetch_add(1, std::memory_order_release);
        }
      });
  if (!spawned.is_ok()) {
    platform::fatal(std::string("failed to spawn the GPU device-polling thread: ") + spawned.error().message);
  }
  thread_ = std::move(spawned).value();
}

DevicePoller::~DevicePoller() {
  if (!thread_.joinable()) return;  // moved from
  state_->shutdown.store(true, std::memory_order_relaxed);
  trigger_.send(PollRequest{});  // leaves the wait for a trigger
  // Only the polling thread itself can see its own id here: it stored it before running any callback.
  if (state_->thread_id.load(std::memory_order_relaxed) == platform::current_thread_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

}  // namespace frescoline::imp
