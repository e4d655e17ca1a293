#pragma once
// Everything one frame of a port works with: the port's inside, which a frame moves out of the Port
// into two nested GPU tasks labelled "render_frame" and gives back through a continuation. It has
// exactly one owner at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frame/pass_configuration.hpp"
#include "frame/prepared_pass.hpp"
#include "frescoline/bound_device.hpp"
#include "frescoline/camera.hpp"
#include "frescoline/camera_buffer.hpp"
#include "frescoline/frame_stats.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/port.hpp"
#include "frescoline/view.hpp"
#include "futures/async.hpp"

namespace frescoline {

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

// Where a Port keeps its internal: empty while a frame has it.
struct Port::InternalSlot {
  std::optional<PortInternal> internal;
};

}  // namespace frescoline
