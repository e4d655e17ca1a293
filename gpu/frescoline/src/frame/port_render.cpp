/*
 * Records and submits one frame of a port: port_render turns the view size into a pixel size, gets
 * a colour target (the surface's current texture, or a fresh offscreen texture when there is no
 * surface) and a depth texture, then draws every prepared pass in order inside one render pass.
 * The pass handles and the guards acquired when the passes were built are handed to a queue
 * work-done handler, so they stay alive until the GPU has finished the frame. After the submit it
 * presents the surface, counts the frame, asks for dump mappings when dumping is on, and returns
 * the internal to its caller.
 */
#include <optional>
#include <string>
#include <vector>

#include "frame/frame_dump.hpp"
#include "frame/frame_task.hpp"
#include "frame/pass_configuration.hpp"
#include "imp/library_text.hpp"
#include "imp/queue_work.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace frescoline {
namespace {

using imp::Owned;

constexpr const char* kRenderPassLabel = "Port render";
constexpr const char* kSurfaceViewLabel = "surface texture view";
constexpr const char* kDummyTextureLabel = "dummy texture";
constexpr const char* kDummyViewLabel = "dummy view";
constexpr const char* kDepthTextureLabel = "depth texture";
constexpr const char* kDepthViewLabel = "depth view";
// The extra view format listed when the surface format is not sRGB, so that port_render can render
// through an sRGB view of a non-sRGB surface texture.
constexpr imp::TextureFormat kSrgbViewFormat = imp::TextureFormat::Bgra8UnormSrgb;

// What one pass of a frame uses on the GPU, kept alive until the GPU has done the frame.
struct RetainedPassReferences {
  // Each field is copied from a PreparedPass when the frame is submitted, so the frame keeps its
  // own references even if the pass is later rebuilt.
  std::optional<BufferCell> index_buffer;
  std::vector<std::shared_ptr<BufferGpuGuard>> buffer_guards;
  std::vector<std::shared_ptr<TextureGpuGuard>> texture_guards;
  std::vector<std::pair<BindSlot, BufferCell>> static_vertex_buffers;
  std::vector<std::pair<BindSlot, std::shared_ptr<BufferGpuGuard>>> dynamic_vertex_buffers;
  BindGroupCell bind_group;
};

// Scales the logical size to pixels. For example, 800 x 600 at scale 2 gives 1600 x 1200; a
// product outside the uint32_t range is saturated instead of wrapping.
PixelSize pixel_size_of(ViewSize view_size) {
  return PixelSize{platform::saturating_cast<uint32_t>(view_size.scale * view_size.width),
                   platform::saturating_cast<uint32_t>(view_size.scale * view_size.height)};
}

// CopySrc is added only when dumping, because the dump copies read both the colour and the depth
// texture.
imp::TextureUsage attachment_usage(bool dump) {
  return dump ? imp::TextureUsage::RenderAttachment | imp::TextureUsage::CopySrc : imp::TextureUsage::RenderAttachment;
}

void configure_surface(const DeviceCell& device, const SurfaceCell& surface, imp::TextureFormat format,
                       PixelSize size, bool dump) {
  // Used only for non-sRGB formats; an sRGB surface format needs no extra view format.
  const imp::TextureFormat srgb_view[] = {kSrgbViewFormat};
  // Locks the device cell first and then the surface cell while the surface is configured.
  device.with_sync([&](Owned<imp::Device>& gpu) {
    surface.with_sync([&](GpuSurface& target) {
      imp::SurfaceConfiguration configuration;
      configuration.device = gpu.get();
      configuration.format = format;
      configuration.usage = attachment_usage(dump);
      configuration.width = size.width;
      configuration.height = size.height;
      configuration.view_format_count = is_srgb_format(format) ? 0 : 1;
      configuration.view_formats = is_srgb_format(format) ? nullptr : srgb_view;
      configuration.alpha_mode = imp::CompositeAlphaMode::Opaque;
      configuration.present_mode = imp::PresentMode::Fifo;
      imp::webgpu().surface_configure(target.surface.get(), &configuration);
    });
  });
}

imp::SurfaceTexture current_surface_texture(const SurfaceCell& surface) {
  imp::SurfaceTexture texture;
  surface.with_sync([&](GpuSurface& target) { imp::webgpu().surface_get_current_texture(target.surface.get(), &texture); });
  return texture;
}

// A suboptimal texture is still used as it is; only the statuses outside these two cause a
// reconfigure or a fatal stop.
bool acquired(const imp::SurfaceTexture& texture) {
  return texture.status == imp::SurfaceTextureStatus::SuccessOptimal ||
         texture.status == imp::SurfaceTextureStatus::SuccessSuboptimal;
}

// The surface's texture for this frame. An outdated surface (the window changed under it) is
// configured again and asked once more; any other failure is a fatal stop.
Owned<imp::Texture> acquire_surface_texture(PortInternal& internal, const SurfaceCell& surface, PixelSize size) {
  const imp::TextureFormat format = internal.pass_configuration.target_format;
  // The surface is configured only when it has never been configured or the pixel size changed
  // since then; configured_size remembers the last size used.
  if (!internal.configured_size || *internal.configured_size != size) {
    configure_surface(internal.bound_device.device(), surface, format, size, internal.dump);
    internal.configured_size = size;
  }
  imp::SurfaceTexture texture = current_surface_texture(surface);
  if (texture.status == imp::SurfaceTextureStatus::Outdated) {
    // Gives the outdated texture an owner so it is released before the surface is configured
    // again.
    Owned<imp::Texture> outdated(texture.texture);
    configure_surface(internal.bound_device.device(), surface, format, size, internal.dump);
    // There is just one retry: if the second attempt is still not acquired, the check below stops
    // the program.
    texture = current_surface_texture(surface);
  }
  if (!acquired(texture)) {
    Owned<imp::Texture> failed(texture.texture);
    platform::fatal("Acquire swapchain texture: SurfaceTextureStatus(" +
                    std::to_string(static_cast<uint32_t>(texture.status)) + ")");
  }
  return Owned<imp::Texture>(texture.texture);
}

Owned<imp::Texture> create_frame_texture(const DeviceCell& device, const char* label, PixelSize size,
                                         imp::TextureFormat format, imp::TextureUsage usage) {
  imp::TextureDescriptor descriptor;
  descriptor.label = imp::library_text(label);
  descriptor.usage = usage;
  descriptor.dimension = imp::TextureDimension::D2;
  descriptor.size = imp::Extent3D{size.width, size.height, 1};
  descriptor.format = format;
  return device.with_sync([&](Owned<imp::Device>& gpu) {
    return Owned<imp::Texture>(imp::webgpu().device_create_texture(gpu.get(), &descriptor));
  });
}

// An Undefined format makes the view take the texture's own format.
Owned<imp::TextureView> create_view(imp::Texture texture, const char* label, imp::TextureFormat format) {
  imp::TextureViewDescriptor descriptor;
  descriptor.label = imp::library_text(label);
  descriptor.format = format;
  return Owned<imp::TextureView>(imp::webgpu().texture_create_view(texture, &descriptor));
}

// The whole buffer, from offset 0 to its end; an empty one cannot be bound.
uint64_t whole_size(imp::Buffer buffer) {
  uint64_t size = imp::webgpu().buffer_get_size(buffer);
  if (size == 0) platform::fatal("buffer slices can not be empty");
  return size;
}

void draw_pass(imp::RenderPassEncoder pass_encoder, const PreparedPass& pass) {
  const imp::WebGpu& api = imp::webgpu();
  // Every pass is wrapped in a debug group named after its label.
  api.render_pass_push_debug_group(pass_encoder, imp::library_text(pass.descriptor.label));
  pass.pipeline.with_sync([&](Owned<imp::RenderPipeline>& pipeline) {
    api.render_pass_set_pipeline(pass_encoder, pipeline.get());
  });
  pass.bind_group.with_sync([&](Owned<imp::BindGroup>& group) {
    // Group index 0 matches the single bind group layout that create_pipeline puts in the pipeline
    // layout; no dynamic offsets are passed.
    api.render_pass_set_bind_group(pass_encoder, 0, group.get(), 0, nullptr);
  });
  // Static vertex buffers are bound before dynamic ones, each at its slot's pass_index and over
  // the whole buffer.
  for (const auto& [slot, cell] : pass.static_vertex_buffers) {
    imp::Buffer buffer = borrowed_object(cell);
    api.render_pass_set_vertex_buffer(pass_encoder, slot.pass_index, buffer, 0, whole_size(buffer));
  }
  for (const auto& [slot, guard] : pass.dynamic_vertex_buffers) {
    imp::Buffer buffer = borrowed_object(guard->gpu().device_buffer());
    api.render_pass_set_vertex_buffer(pass_encoder, slot.pass_index, buffer, 0, whole_size(buffer));
  }
  if (pass.index_buffer) {
    imp::Buffer buffer = borrowed_object(*pass.index_buffer);
    // Indices are read as Uint16. draw_count is three times the descriptor's count, with one
    // instance.
    api.render_pass_set_index_buffer(pass_encoder, buffer, imp::IndexFormat::Uint16, 0, whole_size(buffer));
    api.render_pass_draw_indexed(pass_encoder, pass.draw_count, 1, 0, 0, 0);
  } else {
    api.render_pass_draw(pass_encoder, pass.draw_count, 1, 0, 0);
  }
  api.render_pass_pop_debug_group(pass_encoder);
}

// The work-done callback's load: runs where the library reports the work done (the device-polling
// thread), releases the frame's references and guards there, which hands the uploaded resources back
// to their writers, and closes the frame's GPU side. A report of cancelled work (the device went
// first) leaves the frame out of the statistics.
imp::WorkDoneHandler record_gpu_end_time(std::vector<RetainedPassReferences> retained,
                                         std::vector<std::optional<AcquiredGuards>> guards,
                                         SharedFrameTiming timing) {
  return [retained = std::move(retained), guards = std::move(guards), timing = std::move(timing)](
             imp::QueueWorkDoneStatus status, std::string_view) mutable {
    // The pass references and guards are released before the timing is closed.
    retained.clear();
    for (std::optional<AcquiredGuards>& pass_guards : guards) pass_guards.reset();
    if (status == imp::QueueWorkDoneStatus::Success) {
      timing->set_gpu_end(platform::Instant::now());
    } else {
      timing->abandon();
    }
    timing.reset();
  };
}

}  // namespace

PortInternal port_render(PortInternal internal, FrameTiming timing, Owned<imp::CommandEncoder> encoder,
                         ViewSize view_size) {
  const imp::WebGpu& api = imp::webgpu();
  const PixelSize size = pixel_size_of(view_size);
  internal.pixel_size = size;
  const DeviceCell& device = internal.bound_device.device();
  const imp::TextureFormat format = internal.pass_configuration.target_format;

  // A view without a GPU side stops the program before any GPU object is made.
  if (internal.view.gpu_side() == View::GpuSide::NotProvided) platform::fatal_error_value("the view has no GPU side");
  Owned<imp::Texture> surface_texture;
  Owned<imp::Texture> dummy_texture;
  Owned<imp::TextureView> colour_view;
  if (const SurfaceCell* surface = internal.view.gpu_surface()) {
    surface_texture = acquire_surface_texture(internal, *surface, size);
    // For a non-sRGB surface the view uses the sRGB format that configure_surface listed; this
    // matches colour_target_format, which gives the pipelines an sRGB target in that case.
    colour_view = create_view(surface_texture.get(), kSurfaceViewLabel,
                              is_srgb_format(format) ? imp::TextureFormat::Undefined : kSrgbViewFormat);
  } else {
    // Offscreen, dumps read this texture: it can be copied from when they are on.
    dummy_texture = create_frame_texture(device, kDummyTextureLabel, size, format, attachment_usage(internal.dump));
    colour_view = create_view(dummy_texture.get(), kDummyViewLabel, imp::TextureFormat::Undefined);
  }
  // A raw handle to whichever colour texture was made; only the dump copies use it.
  imp::Texture colour_target = surface_texture ? surface_texture.get() : dummy_texture.get();

  // The depth texture is made every frame, but it is attached only when at least one pass has
  // depth.
  Owned<imp::Texture> depth_texture =
      create_frame_texture(device, kDepthTextureLabel, size, kDepthFormat, attachment_usage(internal.dump));
  Owned<imp::TextureView> depth_view = create_view(depth_texture.get(), kDepthViewLabel, imp::TextureFormat::Undefined);
  bool any_depth = false;
  for (const PreparedPass& pass : internal.prepared_passes) any_depth = any_depth || pass.depth;

  std::vector<RetainedPassReferences> retained;
  std::vector<std::optional<AcquiredGuards>> guards;
  retained.reserve(internal.prepared_passes.size());
  guards.reserve(internal.prepared_passes.size());
  for (PreparedPass& pass : internal.prepared_passes) {
    retained.push_back(RetainedPassReferences{pass.index_buffer, pass.buffer_guards, pass.texture_guards,
                                              pass.static_vertex_buffers, pass.dynamic_vertex_buffers,
                                              pass.bind_group});
    // A moved-from optional is still engaged, so reset leaves the pass with no acquired guards.
    // Only the first frame after a pass is built hands real guards to the work-done handler; later
    // frames push empty entries.
    guards.push_back(std::move(pass.acquired_guards));
    pass.acquired_guards.reset();
  }

  imp::RenderPassColorAttachment colour_attachment;
  colour_attachment.view = colour_view.get();
  // The colour target is cleared to transparent black and stored.
  colour_attachment.load_op = imp::LoadOp::Clear;
  colour_attachment.store_op = imp::StoreOp::Store;
  colour_attachment.clear_value = imp::Color{0.0, 0.0, 0.0, 0.0};
  imp::RenderPassDepthStencilAttachment depth_attachment;
  depth_attachment.view = depth_view.get();
  depth_attachment.depth_load_op = imp::LoadOp::Clear;
  // Depth is stored only when dumping, because the dump copies read the depth texture.
  depth_attachment.depth_store_op = internal.dump ? imp::StoreOp::Store : imp::StoreOp::Discard;
  depth_attachment.depth_clear_value = 1.0f;
  imp::RenderPassDescriptor pass_descriptor;
  pass_descriptor.label = imp::library_text(kRenderPassLabel);
  pass_descriptor.color_attachment_count = 1;
  pass_descriptor.color_attachments = &colour_attachment;
  pass_descriptor.depth_stencil_attachment = any_depth ? &depth_attachment : nullptr;
  {
    Owned<imp::RenderPassEncoder> pass_encoder(api.command_encoder_begin_render_pass(encoder.get(), &pass_descriptor));
    for (const PreparedPass& pass : internal.prepared_passes) draw_pass(pass_encoder.get(), pass);
    api.render_pass_end(pass_encoder.get());
  }

  std::optional<FrameDumpBuffers> dump_buffers;
  if (internal.dump) {
    dump_buffers = record_frame_dump_copies(device, encoder.get(), colour_target, depth_texture.get(), size.width,
                                            size.height);
  }

  // The timing is shared between the work-done handler, which sets the GPU end, and this function,
  // which sets the CPU end after submitting.
  SharedFrameTiming shared_timing = share_frame_timing(std::move(timing));
  Owned<imp::CommandBuffer> commands(api.command_encoder_finish(encoder.get(), nullptr));
  // The submit happens under the queue lock; poll_trigger is passed along so that the done report
  // comes through device polling.
  internal.bound_device.queue().with_sync([&](Owned<imp::Queue>& queue) {
    const imp::CommandBuffer submitted[] = {commands.get()};
    imp::submit_then_on_done(queue.get(), submitted,
                             record_gpu_end_time(std::move(retained), std::move(guards), shared_timing),
                             internal.bound_device.poll_trigger());
  });

  if (surface_texture) {
    internal.view.gpu_surface()->with_sync([](GpuSurface& target) { imp::webgpu().surface_present(target.surface.get()); });
  }
  // The counter is unsigned and wraps. It is increased before the dump request, so the first
  // frame's dump is numbered 1.
  internal.frame_counter += 1;
  if (dump_buffers) {
    request_frame_dump_mappings(std::move(*dump_buffers), internal.frame_counter, internal.bound_device.poll_trigger());
  }
  shared_timing->set_cpu_end(platform::Instant::now());
  shared_timing.reset();
  return internal;
}

}  // namespace frescoline
