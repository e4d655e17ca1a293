// The frame benchmarks' GPU-library-alone side and their wait for the GPU.

#include "raw_port_frame.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "frame/port_internal.hpp"
#include "frame/prepared_pass.hpp"
#include "frescoline/gpu_objects.hpp"
#include "futures/block_on.hpp"
#include "imp/library_text.hpp"
#include "imp/queue_work.hpp"
#include "imp/webgpu_library.hpp"
#include "raw_render_pass.hpp"
#include "submitted_work.hpp"

namespace frescoline::bench {
namespace {

using imp::Owned;

// Makes a render-attachment texture of the given pixel size with one layer. The device is borrowed
// through with_sync only while the texture is created.
Owned<imp::Texture> target(const BoundDevice& device, PixelSize size, imp::TextureFormat format) {
  imp::TextureDescriptor descriptor;
  descriptor.usage = imp::TextureUsage::RenderAttachment;
  descriptor.size = imp::Extent3D{size.width, size.height, 1};
  descriptor.format = format;
  return device.device().with_sync([&](Owned<imp::Device>& gpu) {
    return Owned<imp::Texture>(imp::webgpu().device_create_texture(gpu.get(), &descriptor));
  });
}

}  // namespace

// The work-done callback forwards the queue's status into a continuation. It is registered before
// the trigger wakes the polling thread, so the poll that follows can deliver it. The call blocks
// until the status arrives and returns true only for Success.
bool wait_for_submitted_work(imp::Queue queue, const imp::PollTrigger& trigger) {
  auto [sender, done] = ferrybell::continuation<imp::QueueWorkDoneStatus>();
  imp::on_submitted_work_done(queue, [sender = std::move(sender)](imp::QueueWorkDoneStatus status,
                                                                  std::string_view) mutable {
    std::move(sender).send(status);
  });
  trigger.trigger();
  return futures::block_on(std::move(done)) == imp::QueueWorkDoneStatus::Success;
}

// The raw queue handle is taken out of with_sync, so the blocking wait below does not run inside
// it. The wait uses the device's own poll trigger.
bool wait_for_submitted_work(const BoundDevice& device) {
  imp::Queue queue = device.queue().with_sync([](Owned<imp::Queue>& held) { return held.get(); });
  return wait_for_submitted_work(queue, device.poll_trigger());
}

// The count comes from the port's internal list of prepared passes.
size_t prepared_pass_count(const Port& port) { return port.internal()->prepared_passes.size(); }

// Replays the port's prepared passes with the GPU library alone. It makes fresh colour and depth
// targets of the given size, opens one encoder and one render pass, and records each pass's
// pipeline, bind group 0, vertex buffers and draw. It then finishes and submits.
void record_raw_frame(const BoundDevice& device, const Port& port, PixelSize size) {
  const std::vector<PreparedPass>& passes = port.internal()->prepared_passes;
  const imp::WebGpu& api = imp::webgpu();
  Owned<imp::Texture> colour = target(device, size, imp::TextureFormat::Bgra8UnormSrgb);
  Owned<imp::TextureView> colour_view(api.texture_create_view(colour.get(), nullptr));
  Owned<imp::Texture> depth = target(device, size, kDepthFormat);
  Owned<imp::TextureView> depth_view(api.texture_create_view(depth.get(), nullptr));
  Owned<imp::CommandEncoder> encoder = device.device().with_sync([](Owned<imp::Device>& gpu) {
    return Owned<imp::CommandEncoder>(imp::webgpu().device_create_command_encoder(gpu.get(), nullptr));
  });

  // The depth view is attached even when the port has no prepared passes.
  const RawRenderPass render_pass(colour_view.get(), depth_view.get());
  {
    Owned<imp::RenderPassEncoder> pass_encoder(api.command_encoder_begin_render_pass(encoder.get(), &render_pass.descriptor));
    imp::RenderPassEncoder recording = pass_encoder.get();
    for (const PreparedPass& pass : passes) {
      api.render_pass_push_debug_group(recording, imp::library_text(pass.descriptor.label));
      api.render_pass_set_pipeline(recording, borrowed_object(pass.pipeline));
      api.render_pass_set_bind_group(recording, 0, borrowed_object(pass.bind_group), 0, nullptr);
      // Static vertex buffers are bound first, then dynamic ones, each at its slot's pass index
      // over the buffer's whole size. A dynamic one binds the device buffer its guard currently
      // holds.
      for (const auto& [slot, cell] : pass.static_vertex_buffers) {
        imp::Buffer buffer = borrowed_object(cell);
        api.render_pass_set_vertex_buffer(recording, slot.pass_index, buffer, 0, api.buffer_get_size(buffer));
      }
      for (const auto& [slot, guard] : pass.dynamic_vertex_buffers) {
        imp::Buffer buffer = borrowed_object(guard->gpu().device_buffer());
        api.render_pass_set_vertex_buffer(recording, slot.pass_index, buffer, 0, api.buffer_get_size(buffer));
      }
      // With an index buffer, draw_count counts Uint16 indices; without one it counts vertices.
      // Either way one instance is drawn.
      if (pass.index_buffer) {
        imp::Buffer buffer = borrowed_object(*pass.index_buffer);
        api.render_pass_set_index_buffer(recording, buffer, imp::IndexFormat::Uint16, 0, api.buffer_get_size(buffer));
        api.render_pass_draw_indexed(recording, pass.draw_count, 1, 0, 0, 0);
      } else {
        api.render_pass_draw(recording, pass.draw_count, 1, 0, 0);
      }
      api.render_pass_pop_debug_group(recording);
    }
    api.render_pass_end(recording);
  }
  Owned<imp::CommandBuffer> commands(api.command_encoder_finish(encoder.get(), nullptr));
  const imp::CommandBuffer submitted[] = {commands.get()};
  // The submit runs under the queue's with_sync and passes the device's poll trigger.
  device.queue().with_sync([&](Owned<imp::Queue>& queue) { imp::submit(queue.get(), submitted, device.poll_trigger()); });
}

}  // namespace frescoline::bench
