#include <cstring>
#include <span>
#include <variant>

#include "frame/frame_task.hpp"
#include "imp/library_text.hpp"
#include "imp/webgpu_library.hpp"

namespace frescoline {
namespace {

constexpr const char* kFrameEncoderLabel = "WebGPU port";

bool binds_camera(const PassConfiguration& configuration) {
  for (const PassDescriptor& pass : configuration.passes) {
    for (const auto& entry : pass.bind_style.entries()) {
      if (std::holds_alternative<BoundResource::Camera>(entry.second.resource.kind)) return true;
    }
  }
  return false;
}

// The camera's matrix goes into the "Camera" buffer when the camera moved, but only when a pass binds
// the buffer and its last contents have been uploaded: a write waits for the upload of the previous
// one, and only this frame task uploads it, so writing then would wait for ever. The camera then
// stays marked and a later frame writes it.
bool camera_write_due(const PortInternal& internal) {
  std::shared_ptr<DirtySender> changed = internal.camera->changed();
  if (!changed->is_dirty() || !binds_camera(internal.pass_configuration)) return false;
  return internal.camera_buffer.shared()->multibuffer.tracker()->state() != TrackerState::PendingGpu;
}

futures::Async<futures::Unit> write_camera(const PortInternal* internal) {
  CameraMatrix copy = internal->camera->copy_matrix();
  auto access = internal->camera_buffer.access_write();
  CPUWriteGuard<MappableBuffer> writer = co_await access;
  writer.write(std::as_bytes(std::span(copy.matrix)), 0);
  co_return futures::Unit{};
}

imp::Owned<imp::CommandEncoder> create_frame_encoder(const DeviceCell& device) {
  imp::CommandEncoderDescriptor descriptor;
  descriptor.label = imp::library_text(kFrameEncoderLabel);
  return device.with_sync([&](imp::Owned<imp::Device>& gpu) {
    return imp::Owned<imp::CommandEncoder>(imp::webgpu().device_create_command_encoder(gpu.get(), &descriptor));
  });
}

// Drops the prepared passes one after another, in list order.
void drop_in_order(std::vector<PreparedPass>& passes) {
  std::vector<PreparedPass> dropping = std::move(passes);
  passes.clear();
  for (PreparedPass& pass : dropping) {
    PreparedPass released = std::move(pass);
  }
}

}  // namespace

futures::Async<PortInternal> render_frame_inner(PortInternal internal) {
  internal.frame_stats->set_frame_number(internal.frame_counter);
  FrameTiming timing = FrameTiming::start_now(internal.frame_stats);

  if (camera_write_due(internal)) {
    auto writing = write_camera(&internal);
    co_await writing;
  }

  imp::Owned<imp::CommandEncoder> encoder = create_frame_encoder(internal.bound_device.device());

  for (PreparedPass& pass : internal.prepared_passes) {
    auto acquiring = acquire_port_guards(pass.descriptor.bind_style, encoder.get(), internal.camera_buffer);
    AcquiredGuards guards = co_await acquiring;
    pass.acquired_guards = std::move(guards);  // the previous set goes once the new one is complete
  }

  if (!internal.built_configuration || !same_configuration(*internal.built_configuration, internal.pass_configuration)) {
    drop_in_order(internal.prepared_passes);
    const PassConfiguration& configuration = internal.pass_configuration;
    for (const PassDescriptor& descriptor : configuration.passes) {
      auto preparing = PreparedPass::create(descriptor, internal.bound_device, encoder.get(), internal.camera_buffer,
                                            internal.sampler, configuration.target_format, configuration.depth);
      PreparedPass prepared = co_await preparing;
      internal.prepared_passes.push_back(std::move(prepared));
    }
    internal.built_configuration = configuration;
  }

  auto measuring = internal.view.size();
  ViewSize view_size = co_await measuring;

  auto handing_over = request_animation_frame(
      [internal = std::move(internal), timing = std::move(timing), encoder = std::move(encoder), view_size]() mutable {
        return port_render(std::move(internal), std::move(timing), std::move(encoder), view_size);
      });
  co_return co_await handing_over;
}

}  // namespace frescoline
