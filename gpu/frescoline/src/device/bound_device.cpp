/*
 * Turns an entry point and a view into a working GPU device. UnboundDevice::pick requests a Vulkan
 * adapter, made compatible with the view's GPU surface when it has one. BoundDevice::bind then
 * opens the device and queue with the required limits inside a spawned "create device" GPU task,
 * receives them through a continuation, and starts a device-polling thread on a handle of the
 * device. All of this is gathered in one shared Resources record, so the device, queue, adapter
 * and poller live until the last BoundDevice handle goes. pick needs a view that has already been
 * given its GPU side.
 */
#include "frescoline/bound_device.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "device/gpu_creation.hpp"
#include "ferrybell/continuation.hpp"
#include "frescoline/gpu_tasks.hpp"
#include "imp/device_poller.hpp"
#include "imp/device_setup.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline {
namespace {

using imp::Owned;

// What the middleware asks of a device. Limits this library does not know (inter-stage components,
// non-sampler bindings, binding arrays, subgroups, ray tracing) are left out; the ones it knows but
// we do not set stay undefined, which means the library's default.
imp::Limits required_limits() {
  // All ones marks a 32-bit limit as undefined, which per the comment above means the library's
  // default.
  constexpr uint32_t kUndefined32 = 0xFFFFFFFFu;
  imp::Limits limits;
  limits.max_texture_dimension_1d = 4096;
  limits.max_texture_dimension_2d = 4096;
  limits.max_texture_dimension_3d = 256;
  limits.max_texture_array_layers = 256;
  limits.max_bind_groups = 4;
  limits.max_bind_groups_plus_vertex_buffers = kUndefined32;
  limits.max_bindings_per_bind_group = 1000;
  limits.max_dynamic_uniform_buffers_per_pipeline_layout = 8;
  limits.max_dynamic_storage_buffers_per_pipeline_layout = 0;
  limits.max_sampled_textures_per_shader_stage = 16;
  limits.max_samplers_per_shader_stage = 16;
  limits.max_storage_buffers_per_shader_stage = 0;
  limits.max_storage_textures_per_shader_stage = 0;
  limits.max_uniform_buffers_per_shader_stage = 11;
  limits.max_uniform_buffer_binding_size = 16384;
  limits.max_storage_buffer_binding_size = 0;
  limits.min_uniform_buffer_offset_alignment = 256;
  limits.min_storage_buffer_offset_alignment = 256;
  limits.max_vertex_buffers = 8;
  // 268435456 is 2^28 bytes, 256 MiB.
  limits.max_buffer_size = 268435456;
  limits.max_vertex_attributes = 16;
  limits.max_vertex_buffer_array_stride = 255;
  limits.max_inter_stage_shader_variables = kUndefined32;
  limits.max_color_attachments = 4;
  limits.max_color_attachment_bytes_per_sample = 32;
  limits.max_compute_workgroup_storage_size = 0;
  limits.max_compute_invocations_per_workgroup = 0;
  limits.max_compute_workgroup_size_x = 0;
  limits.max_compute_workgroup_size_y = 0;
  limits.max_compute_workgroup_size_z = 0;
  limits.max_compute_workgroups_per_dimension = 0;
  limits.max_immediate_size = 0;
  limits.max_storage_buffers_in_vertex_stage = kUndefined32;
  limits.max_storage_textures_in_vertex_stage = kUndefined32;
  limits.max_storage_buffers_in_fragment_stage = kUndefined32;
  limits.max_storage_textures_in_fragment_stage = kUndefined32;
  return limits;
}

// Takes a second handle of the instance out of its cell, so bind can give one to the device task
// and keep one for the poller.
Owned<imp::Instance> shared_instance(const EntryPoint& entry_point) {
  return entry_point.instance().with_sync([](Owned<imp::Instance>& instance) { return instance.share(); });
}

// The library answers an adapter request inside the call; the future is ready at its first poll.
futures::Async<AdapterCell> request_adapter(imp::Instance instance, imp::Surface compatible_surface) {
  // A refused adapter request stops the program with the library's message. There is no retry and
  // no other backend.
  auto adapter = imp::request_vulkan_adapter(instance, compatible_surface);
  if (!adapter) platform::fatal_error_value(adapter.error().message);
  co_return AdapterCell::create(std::move(adapter).value());
}

struct DeviceAndQueue {
  DeviceCell device;
  QueueCell queue;
};

futures::Async<DeviceAndQueue> open_device(imp::Instance instance, imp::Adapter adapter) {
  imp::Limits limits = required_limits();
  // limits lives in the coroutine frame, so the pointer stays valid for the whole request.
  auto device = imp::request_device(instance, adapter, imp::DeviceRequest{kBoundDeviceLabel, &limits});
  if (!device) {
    platform::fatal("failed to create device: " +
                    platform::debug_string(RequestDeviceError{std::move(device).error().message}));
  }
  // The queue is read from the device before the device moves into its cell.
  Owned<imp::Queue> queue(imp::webgpu().device_get_queue(device.value().get()));
  co_return DeviceAndQueue{DeviceCell::create(std::move(device).value()), QueueCell::create(std::move(queue))};
}

// The work of the "create device" task: holds the adapter's cell while the device is requested.
futures::Async<futures::Unit> bind_device_task(AdapterCell adapter, Owned<imp::Instance> instance,
                                               ferrybell::Sender<DeviceAndQueue> sender) {
  // The adapter cell stays held while open_device runs. The raw instance it uses is kept alive by
  // this task's own instance handle.
  auto opening = adapter.with_async_inline(
      [instance = instance.get()](Owned<imp::Adapter>& gpu) { return open_device(instance, gpu.get()); });
  DeviceAndQueue opened = co_await opening;
  // Sending completes the co_await in BoundDevice::bind.
  std::move(sender).send(std::move(opened));
  co_return futures::Unit{};
}

}  // namespace

// poller is declared before poll_trigger, so the constructor can read the already-built poller to
// fill poll_trigger. Reordering the two would read an empty optional.
struct BoundDevice::Resources {
  Resources(DeviceCell device, QueueCell queue, AdapterCell adapter, imp::DevicePoller poller);
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;
  // Stops and joins the polling thread first, then releases the device, the queue and the adapter.
  ~Resources();
  void fmt(platform::DebugFormatter& f) const;

  DeviceCell device;
  QueueCell queue;
  AdapterCell adapter;
  std::optional<imp::DevicePoller> poller;  // the thread, its shutdown flag and its trigger channel
  imp::PollTrigger poll_trigger;
};

futures::Async<UnboundDevice> UnboundDevice::pick(const View& view, EntryPoint entry_point) {
  switch (view.gpu_side()) {
    // platform::fatal ends the program here, so this case never falls into the next one.
    case View::GpuSide::NotProvided: platform::fatal("the view has no GPU side: provide it an entry point first");
    case View::GpuSide::WithSurface: {
      InstanceCell instance = entry_point.instance();
      // The surface cell is entered first and the instance cell inside it, so both are held while
      // the adapter is requested against the surface.
      auto requesting = view.gpu_surface()->with_async([instance](GpuSurface& surface) {
        return instance.with_async_inline([compatible = surface.surface.get()](Owned<imp::Instance>& gpu) {
          return request_adapter(gpu.get(), compatible);
        });
      });
      AdapterCell adapter = co_await requesting;
      co_return UnboundDevice(std::move(adapter));
    }
    // Leaves the switch for the request below, which passes no compatible surface.
    case View::GpuSide::WithoutSurface: break;
  }
  auto requesting = entry_point.instance().with_async_inline(
      [](Owned<imp::Instance>& gpu) { return request_adapter(gpu.get(), nullptr); });
  AdapterCell adapter = co_await requesting;
  co_return UnboundDevice(std::move(adapter));
}

futures::Async<BoundDevice> BoundDevice::bind(UnboundDevice unbound, EntryPoint entry_point) {
  Owned<imp::Instance> instance = shared_instance(entry_point);
  auto opened = ferrybell::continuation<DeviceAndQueue>();
  // The adapter cell is passed by value twice, once here and once into Resources below, so both
  // the task and the device record hold it.
  spawn_gpu_task(kCreateDeviceTaskLabel,
                 bind_device_task(unbound.adapter(), instance.share(), std::move(opened.first)));
  DeviceAndQueue device = co_await std::move(opened.second);

  auto copying = cell_async_step(device.device);
  // The poller gets its device handle from the device cell before that cell moves into Resources.
  Owned<imp::Device> for_polling = co_await copying;
  imp::DevicePoller poller(instance, for_polling);
  auto resources = std::make_shared<Resources>(std::move(device.device), std::move(device.queue),
                                               unbound.adapter(), std::move(poller));
  // The entry point is kept beside the resources, so every copy of the BoundDevice reaches both.
  co_return BoundDevice(std::make_shared<const Record>(Record{std::move(resources), std::move(entry_point)}));
}

BoundDevice::Resources::Resources(DeviceCell device, QueueCell queue, AdapterCell adapter, imp::DevicePoller poller)
    : device(std::move(device)),
      queue(std::move(queue)),
      adapter(std::move(adapter)),
      poller(std::move(poller)),
      poll_trigger(this->poller->trigger()) {}

// Resetting the optional stops and joins the polling thread before the device it polls is
// released. The cells then go in the order device, queue, adapter.
BoundDevice::Resources::~Resources() {
  poller.reset();
  device = DeviceCell();
  queue = QueueCell();
  adapter = AdapterCell();
}

void BoundDevice::Resources::fmt(platform::DebugFormatter& f) const {
  struct PollThread {
    void fmt(platform::DebugFormatter& f) const {
      platform::DebugStruct(f, "Thread").field("name", imp::kDevicePollerThreadName).finish();
    }
  };
  struct TriggerSender {
    void fmt(platform::DebugFormatter& f) const { platform::DebugStruct(f, "Sender").finish_non_exhaustive(); }
  };
  std::optional<PollThread> thread;
  // The thread is printed only while a poller exists; the trigger is printed as an opaque sender.
  if (poller) thread.emplace();
  platform::DebugStruct(f, "BoundDeviceResources")
      .field("device", device)
      .field("queue", queue)
      .field("adapter", adapter)
      .field("poll_thread", thread)
      .field("poll_shutdown", poller && poller->shutdown_requested())
      .field("poll_trigger", TriggerSender{})
      .finish();
}

const DeviceCell& BoundDevice::device() const { return record_->resources->device; }
const QueueCell& BoundDevice::queue() const { return record_->resources->queue; }
const AdapterCell& BoundDevice::adapter() const { return record_->resources->adapter; }
const imp::PollTrigger& BoundDevice::poll_trigger() const { return record_->resources->poll_trigger; }
// The poller is reset only in ~Resources, so it is present for the life of any handle.
uint64_t BoundDevice::polls_done() const { return record_->resources->poller->polls_done(); }

void BoundDevice::Record::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "BoundDevice").field("resources", resources).field("entry_point", entry_point).finish();
}

// The record is printed as the single field of a tuple named BoundDevice.
void BoundDevice::fmt(platform::DebugFormatter& f) const { platform::DebugTuple(f, "BoundDevice").field(*record_).finish(); }

}  // namespace frescoline
