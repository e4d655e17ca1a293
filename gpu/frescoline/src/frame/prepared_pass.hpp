#pragma once
// A pass descriptor built into what the port render draws every frame: one render pipeline, one bind
// group (group 0) holding every bound resource, the vertex and index buffers and the draw count.
// Built in the frame task with the frame's encoder (building takes the pass's first guards, whose
// GPU sides the bind group refers to), reused until the port's pass configuration changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "frame/acquired_guards.hpp"
#include "frescoline/bind_style.hpp"
#include "frescoline/bound_device.hpp"
#include "frescoline/camera_buffer.hpp"
#include "frescoline/gpu_handles.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/pass_descriptor.hpp"
#include "futures/async.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline {

inline constexpr imp::TextureFormat kDepthFormat = imp::TextureFormat::Depth16Unorm;

using RenderPipelineCell = GpuCell<imp::Owned<imp::RenderPipeline>>;
using BindGroupCell = GpuCell<imp::Owned<imp::BindGroup>>;

struct PreparedPass {
  // Builds the pipeline for `target_format` (its sRGB form is the colour target; a format that is not
  // sRGB renders as Bgra8UnormSrgb), with the depth test when `depth`. The bind style and the shaders
  // must agree; what the library refuses is its own fatal report.
  static futures::Async<PreparedPass> create(PassDescriptor descriptor, BoundDevice device,
                                             imp::CommandEncoder encoder, CameraBuffer camera_buffer,
                                             SamplerCell sampler, imp::TextureFormat target_format, bool depth);

  PreparedPass(PreparedPass&&) noexcept = default;
  PreparedPass& operator=(PreparedPass&&) noexcept = default;
  // Released in field order; the guards of the last acquisition go last.
  ~PreparedPass();

  RenderPipelineCell pipeline;
  PassDescriptor descriptor;
  BindGroupCell bind_group;
  // The guards whose GPU sides the bind group refers to: buffers (dynamic buffers and the camera) and
  // frame textures, in the bind style's order.
  std::vector<std::shared_ptr<BufferGpuGuard>> buffer_guards;
  std::vector<std::shared_ptr<TextureGpuGuard>> texture_guards;
  std::vector<std::pair<BindSlot, BufferCell>> static_vertex_buffers;
  std::vector<std::pair<BindSlot, std::shared_ptr<BufferGpuGuard>>> dynamic_vertex_buffers;
  std::optional<BufferCell> index_buffer;
  // This frame's guards, until the port render takes them.
  std::optional<AcquiredGuards> acquired_guards;
  uint32_t draw_count = 0;  // 3 x count (wrapping), vertices or indices
  bool depth = false;

 private:
  PreparedPass() = default;
};

// The colour target format a pass renders to on a port of `target_format`.
imp::TextureFormat colour_target_format(imp::TextureFormat target_format);

}  // namespace frescoline
