#pragma once
// A port renders its view every frame by drawing, in the order they were added, the fixed passes the
// program gave it. The program adds its passes once with add_fixed_pass, then loops: render_frame,
// then wait until one of the port's dirty_senders is marked (DirtyReceiver::wait_for_dirty).
//
// The port is split in two. Port keeps the passes as handed in, the frame statistics and the camera.
// PortInternal holds what a frame needs (view, pass configuration, prepared passes, camera buffer,
// sampler, surface state); a frame moves it out of the Port into two nested GPU tasks labelled
// "render_frame" and gets it back through a continuation. It has exactly one owner at a time.
//
// A port reaches the engine's GPU objects through its bound device; it does not hold the engine, so
// the engine owning its main port is no reference cycle.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frescoline/bound_device.hpp"
#include "frescoline/camera.hpp"
#include "frescoline/camera_buffer.hpp"
#include "frescoline/dirty.hpp"
#include "frescoline/frame_stats.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/pass_configuration.hpp"
#include "frescoline/pass_descriptor.hpp"
#include "frescoline/prepared_pass.hpp"
#include "frescoline/view.hpp"
#include "frescoline/view_size.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "waitmesh/value.hpp"

namespace frescoline {

inline constexpr const char* kRenderFrameTaskLabel = "render_frame";

struct PixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Everything one frame of a port works with.
struct PortInternal {
  // The camera buffer, the sampler, the target format (the surface's first format, or Bgra8UnormSrgb
  // without a surface) and the dump switch. A view without a GPU side is a fatal stop ("gpu_impl").
  static futures::Async<PortInternal> create(BoundDevice bound_device, View view, std::shared_ptr<Camera> camera,
                                             std::shared_ptr<FrameStats> frame_stats);

  // One frame, in the GPU task "render_frame"; the internal comes back when the frame is submitted.
  static futures::Async<PortInternal> render_frame(PortInternal internal);

  View view;
  PassConfiguration pass_configuration;
  std::optional<PassConfiguration> built_configuration;  // what the prepared passes were built for
  std::vector<PreparedPass> prepared_passes;
  CameraBuffer camera_buffer;
  std::optional<PixelSize> pixel_size;       // of the last render
  std::optional<PixelSize> configured_size;  // of the surface's last configuration
  BoundDevice bound_device;
  std::shared_ptr<FrameStats> frame_stats;
  std::shared_ptr<Camera> camera;
  SamplerCell sampler;
  uint32_t frame_counter = 0;  // frames rendered, wrapping
  bool dump = false;
};

// The port's frame statistics for the overlay: observers of fps, gpu_ms, cpu_ms and min_interval_ms.
struct PortReporter {
  waitmesh::Observer<int32_t> fps;
  waitmesh::Observer<int32_t> gpu_ms;
  waitmesh::Observer<int32_t> cpu_ms;
  waitmesh::Observer<int32_t> min_interval_ms;
  std::shared_ptr<FrameStats> frame_stats;
  std::shared_ptr<Camera> camera;
};

class Port {
 public:
  static futures::Async<Port> create(BoundDevice bound_device, View view, ViewSize view_size,
                                     std::array<float, 3> camera_position);

  Port(Port&&) noexcept = default;
  Port& operator=(Port&&) noexcept = default;

  // Adds a pass after the others and writes "now up to {n} passes"; the next frame rebuilds every
  // prepared pass. Completes at its first poll. During a frame: fatal stop "Port internal missing".
  futures::Async<futures::Unit> add_fixed_pass(PassDescriptor descriptor);

  // One frame; completes when the port has its internal back. A frame of this port still running (or
  // one whose future was dropped unfinished) is the fatal stop "Port internal missing".
  futures::Async<futures::Unit> render_frame();

  // One dirty flag per dynamic binding of every pass, in pass order: dynamic buffers and vertex
  // buffers, frame textures and, per binding, the camera's change mark. Static bindings add nothing.
  std::vector<std::shared_ptr<DirtySender>> dirty_senders() const;

  // The device the port renders with, for creating the resources its passes bind.
  const BoundDevice& bound_device() const { return bound_device_; }
  const std::vector<PassDescriptor>& passes() const { return passes_; }
  const PortReporter& reporter() const { return reporter_; }
  const std::shared_ptr<Camera>& camera() const { return camera_; }
  // Present except while a frame runs.
  const PortInternal* internal() const { return internal_ ? &*internal_ : nullptr; }

 private:
  Port(PortInternal internal, PortReporter reporter, std::shared_ptr<Camera> camera, BoundDevice bound_device);

  std::optional<PortInternal> internal_;
  std::vector<PassDescriptor> passes_;
  PortReporter reporter_;
  std::shared_ptr<Camera> camera_;
  BoundDevice bound_device_;
};

}  // namespace frescoline
