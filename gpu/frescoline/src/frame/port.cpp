/*
 * A Port keeps its PortInternal in a heap slot. It moves the internal out for each frame and puts
 * it back when the spawned render task sends it home. Creation builds the camera and frame stats
 * first, then the reporter that observes them, then the internal. add_fixed_pass edits the
 * configuration inside the slot, and dirty_senders reads the Port's own copy of the passes. While
 * a frame is running the slot is empty, so internal() returns null and add_fixed_pass stops the
 * process.
 */
#include "frescoline/port.hpp"

#include <string>
#include <utility>
#include <variant>

#include "device/gpu_creation.hpp"
#include "device/gpu_surface.hpp"
#include "ferrybell/continuation.hpp"
#include "frame/frame_dump.hpp"
#include "frame/frame_task.hpp"
#include "frame/port_internal.hpp"
#include "frescoline/gpu_tasks.hpp"
#include "platform/fatal.hpp"
#include "platform/stderr.hpp"

namespace frescoline {
namespace {

constexpr const char* kInternalMissing = "Port internal missing";
constexpr const char* kNoGpuSide = "gpu_impl";

// Body of the inner spawned task: the caller's await resumes only when this sends the rendered
// internal back.
futures::Async<futures::Unit> render_inner_and_answer(PortInternal internal, ferrybell::Sender<PortInternal> answer) {
  auto rendering = render_frame_inner(std::move(internal));
  PortInternal rendered = co_await rendering;
  std::move(answer).send(std::move(rendered));
  co_return futures::Unit{};
}

// Body of the outer task. PortInternal::render_frame spawns the inner task itself, so one frame
// runs as two nested tasks, each handing the internal back through its own continuation.
futures::Async<futures::Unit> render_outer_and_answer(PortInternal internal, ferrybell::Sender<PortInternal> answer) {
  auto rendering = PortInternal::render_frame(std::move(internal));
  PortInternal rendered = co_await rendering;
  std::move(answer).send(std::move(rendered));
  co_return futures::Unit{};
}

futures::Async<imp::TextureFormat> target_format_of(const BoundDevice& bound_device, const View& view) {
  // Without a GPU surface the format is Bgra8UnormSrgb, the same default PassConfiguration uses;
  // otherwise it is the first format the surface reports for the adapter.
  if (view.gpu_surface() == nullptr) co_return imp::TextureFormat::Bgra8UnormSrgb;
  auto reading = surface_first_format(bound_device.adapter(), *view.gpu_surface());
  co_return co_await reading;
}

}  // namespace

futures::Async<PortInternal> PortInternal::create(BoundDevice bound_device, View view, std::shared_ptr<Camera> camera,
                                                  std::shared_ptr<FrameStats> frame_stats) {
  auto making_buffer = create_camera_buffer(bound_device, camera);
  CameraBuffer camera_buffer = co_await making_buffer;
  auto making_sampler = create_mipmapped_sampler(bound_device.device());
  SamplerCell sampler = co_await making_sampler;
  // Checked only after the camera buffer and the sampler have been made; a view with no GPU side
  // is fatal with the text "gpu_impl".
  if (view.gpu_side() == View::GpuSide::NotProvided) platform::fatal(kNoGpuSide);
  auto reading_format = target_format_of(bound_device, view);
  imp::TextureFormat target_format = co_await reading_format;
  // The internal starts with no passes and nothing built, so the first frame builds from scratch.
  // The dump setting is read from the environment once, here.
  co_return PortInternal{
      .view = std::move(view),
      .pass_configuration = PassConfiguration{{}, target_format, false},
      .built_configuration = std::nullopt,
      .prepared_passes = {},
      .camera_buffer = std::move(camera_buffer),
      .pixel_size = std::nullopt,
      .configured_size = std::nullopt,
      .bound_device = std::move(bound_device),
      .frame_stats = std::move(frame_stats),
      .camera = std::move(camera),
      .sampler = std::move(sampler),
      .frame_counter = 0,
      .dump = dump_framebuffer_enabled(),
  };
}

futures::Async<PortInternal> PortInternal::render_frame(PortInternal internal) {
  auto frame = ferrybell::continuation<PortInternal>();
  spawn_gpu_task(kRenderFrameTaskLabel, render_inner_and_answer(std::move(internal), std::move(frame.first)));
  co_return co_await std::move(frame.second);
}

// The slot is on the heap, so its address stays the same when the Port is moved.
Port::Port(PortInternal internal, PortReporter reporter, std::shared_ptr<Camera> camera, BoundDevice bound_device)
    : internal_(std::make_unique<InternalSlot>(InternalSlot{std::move(internal)})),
      reporter_(std::move(reporter)),
      camera_(std::move(camera)),
      bound_device_(std::move(bound_device)) {}

Port::Port(Port&&) noexcept = default;
Port::~Port() = default;

const PortInternal* Port::internal() const {
  // Null both for a moved-from Port and while a frame holds the internal.
  return internal_ && internal_->internal ? &*internal_->internal : nullptr;
}

futures::Async<Port> Port::create(BoundDevice bound_device, View view, ViewSize view_size,
                                  std::array<float, 3> camera_position) {
  std::shared_ptr<Camera> camera = Camera::create(view_size, camera_position[0], camera_position[1], camera_position[2]);
  std::shared_ptr<FrameStats> stats = FrameStats::create();
  PortReporter reporter{stats->fps().observer(), stats->gpu_ms().observer(), stats->cpu_ms().observer(),
                        stats->min_interval_ms().observer(), stats, camera};
  auto making_internal = PortInternal::create(bound_device, std::move(view), camera, stats);
  PortInternal internal = co_await making_internal;
  co_return Port(std::move(internal), std::move(reporter), std::move(camera), std::move(bound_device));
}

futures::Async<futures::Unit> Port::add_fixed_pass(PassDescriptor descriptor) {
  // The first copy goes into the configuration and the original into passes_, which dirty_senders
  // walks.
  PassDescriptor copy = descriptor;
  if (internal() == nullptr) platform::fatal(kInternalMissing);
  PassConfiguration& current = internal_->internal->pass_configuration;
  // Depth is sticky: after one pass with a nonzero depth, every later configuration keeps it. A
  // changed configuration makes the next frame rebuild all prepared passes.
  PassConfiguration next{current.passes, current.target_format, current.depth || copy.depth != 0};
  next.passes.push_back(std::move(copy));
  current = std::move(next);
  platform::write_to_stdout("now up to " + std::to_string(current.passes.size()) + " passes\n");
  passes_.push_back(std::move(descriptor));
  co_return futures::Unit{};
}

futures::Async<futures::Unit> Port::render_frame() {
  if (internal() == nullptr) platform::fatal(kInternalMissing);
  std::optional<PortInternal>& slot = internal_->internal;
  // The slot stays empty until the rendered internal comes back.
  PortInternal internal = std::move(*slot);
  slot.reset();
  auto frame = ferrybell::continuation<PortInternal>();
  spawn_gpu_task(kRenderFrameTaskLabel, render_outer_and_answer(std::move(internal), std::move(frame.first)));
  PortInternal rendered = co_await std::move(frame.second);
  // Copied onto the Port so they can be read without the internal.
  last_pixel_size_ = rendered.pixel_size;
  frame_counter_ = rendered.frame_counter;
  slot.reset();
  slot.emplace(std::move(rendered));
  co_return futures::Unit{};
}

// Gives one sender per dynamic binding per pass, so a resource bound in two passes appears twice.
// Static bindings and samplers add none, and each camera binding adds the camera's changed()
// sender.
std::vector<std::shared_ptr<DirtySender>> Port::dirty_senders() const {
  std::vector<std::shared_ptr<DirtySender>> senders;
  for (const PassDescriptor& pass : passes_) {
    for (const auto& entry : pass.bind_style.entries()) {
      const BoundResource::Kind& kind = entry.second.resource.kind;
      if (const auto* buffer = std::get_if<BoundResource::DynamicBuffer>(&kind)) {
        senders.push_back(buffer->render_side->dirty_receiver());
      } else if (const auto* vertices = std::get_if<BoundResource::DynamicVertexBuffer>(&kind)) {
        senders.push_back(vertices->render_side->dirty_receiver());
      } else if (const auto* texture = std::get_if<BoundResource::FrameTexture>(&kind)) {
        senders.push_back(texture->render_side->dirty_receiver());
      } else if (std::holds_alternative<BoundResource::Camera>(kind)) {
        senders.push_back(camera_->changed());
      }
    }
  }
  return senders;
}

}  // namespace frescoline
