#pragma once
// A device on the machine's Vulkan driver (lavapipe where there is no GPU), for tests and benchmarks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ferrybell/continuation.hpp"
#include "frescoline/gpu_handles.hpp"
#include "imp/buffer_mapping.hpp"
#include "imp/device_setup.hpp"
#include "imp/library_text.hpp"
#include "imp/queue_work.hpp"
#include "imp/wait_any.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"
#include "platform/thread.hpp"

namespace frescoline::imp::testing {

struct TestGpu {
  Owned<Instance> instance = create_instance();
  Owned<Adapter> adapter = open_adapter(instance.get());
  Owned<Device> device = open_device(instance.get(), adapter.get());
  Owned<Queue> queue{webgpu().device_get_queue(device.get())};

  Owned<Buffer> create_buffer(std::string_view label, BufferUsage usage, uint64_t size) const {
    BufferDescriptor descriptor;
    descriptor.label = library_text(label);
    descriptor.usage = usage;
    descriptor.size = size;
    return Owned<Buffer>(webgpu().device_create_buffer(device.get(), &descriptor));
  }

  // Records one buffer-to-buffer copy and submits it.
  void copy_buffer(Buffer from, Buffer to, uint64_t size, const PollTrigger& poller) const {
    const WebGpu& api = webgpu();
    Owned<CommandEncoder> encoder(api.device_create_command_encoder(device.get(), nullptr));
    api.command_encoder_copy_buffer_to_buffer(encoder.get(), from, 0, to, 0, size);
    Owned<CommandBuffer> commands(api.command_encoder_finish(encoder.get(), nullptr));
    CommandBuffer submitted[] = {commands.get()};
    submit(queue.get(), submitted, poller);
  }

 private:
  static Owned<Adapter> open_adapter(Instance instance) {
    auto adapter = request_vulkan_adapter(instance);
    if (!adapter) platform::fatal(adapter.error().message);
    return std::move(adapter).value();
  }
  static Owned<Device> open_device(Instance instance, Adapter adapter) {
    auto device = request_device(instance, adapter, DeviceRequest{"test device"});
    if (!device) platform::fatal("failed to create device: " + device.error().message);
    return std::move(device).value();
  }
};

// A map requested in wait-any mode and awaited on the calling thread: the baseline of the polling
// thread's maps.
inline MapAsyncStatus map_and_wait(const TestGpu& gpu, Buffer buffer, MapMode mode, uint64_t size) {
  MapAsyncStatus status = MapAsyncStatus::Error;
  BufferMapCallbackInfo callback;
  callback.mode = CallbackMode::WaitAnyOnly;
  callback.callback = [](MapAsyncStatus status, StringView, void* userdata1, void*) {
    *static_cast<MapAsyncStatus*>(userdata1) = status;
  };
  callback.userdata1 = &status;
  wait_any_one(gpu.instance.get(), webgpu().buffer_map_async(buffer, mode, 0, size, callback));
  return status;
}

// Where and how a callback ended.
struct CallbackOutcome {
  uint32_t status = 0;
  std::string thread_name;
};

// A handler that reports its outcome through a continuation, and the future that receives it.
template <class StatusEnum>
auto reporting_handler() {
  auto [sender, outcome] = ferrybell::continuation<CallbackOutcome>();
  StatusHandler<StatusEnum> handler = [sender = std::move(sender)](StatusEnum status, std::string_view) mutable {
    std::move(sender).send(CallbackOutcome{static_cast<uint32_t>(status), platform::current_thread_name()});
  };
  return std::pair(std::move(handler), std::move(outcome));
}

}  // namespace frescoline::imp::testing
