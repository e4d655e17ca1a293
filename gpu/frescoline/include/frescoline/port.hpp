#pragma once
// A port renders its view every frame by drawing, in the order they were added, the fixed passes the
// program gave it. The program adds its passes once with add_fixed_pass, then loops: render_frame,
// then wait until one of the port's dirty_senders is marked (DirtyReceiver::wait_for_dirty).
//
// The port is split in two. Port keeps the passes as handed in, the frame statistics and the camera.
// Its internal (PortInternal, defined inside the middleware) holds what a frame needs (view, pass
// configuration, prepared passes, camera buffer, sampler, surface state); a frame moves it out of the
// Port into two nested GPU tasks labelled "render_frame" and gets it back through a continuation.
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
#include "frescoline/dirty.hpp"
#include "frescoline/frame_stats.hpp"
#include "frescoline/pass_descriptor.hpp"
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

// Everything one frame of a port works with; defined inside the middleware.
struct PortInternal;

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

  Port(Port&&) noexcept;
  Port& operator=(Port&&) = delete;  // the reporter's observers cannot be reassigned
  ~Port();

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
  // The size in pixels of the last frame rendered; none before the first frame.
  std::optional<PixelSize> pixel_size() const { return last_pixel_size_; }
  // Frames rendered so far, wrapping (the number of the last frame; its dumps carry it).
  uint32_t frame_counter() const { return frame_counter_; }
  // The middleware's own view of the port's inside (its tests read it). Present except while a frame
  // runs.
  const PortInternal* internal() const;

 private:
  struct InternalSlot;
  Port(PortInternal internal, PortReporter reporter, std::shared_ptr<Camera> camera, BoundDevice bound_device);

  std::unique_ptr<InternalSlot> internal_;
  std::optional<PixelSize> last_pixel_size_;
  uint32_t frame_counter_ = 0;
  std::vector<PassDescriptor> passes_;
  PortReporter reporter_;
  std::shared_ptr<Camera> camera_;
  BoundDevice bound_device_;
};

}  // namespace frescoline
