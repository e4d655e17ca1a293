#pragma once
// The cells the middleware keeps its GPU objects in.

#include <memory>

#include "frescoline/gpu_cell.hpp"
#include "frescoline/shell_surface.hpp"
#include "imp/owned.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline {

// A GPU surface keeps the window surface it was made from alive for its whole life. The surface is
// released first (members go in reverse order).
struct GpuSurface {
  std::shared_ptr<ShellSurface> holder;
  imp::Owned<imp::Surface> surface;
};

using InstanceCell = GpuCell<imp::Owned<imp::Instance>>;
using SurfaceCell = GpuCell<GpuSurface>;
using AdapterCell = GpuCell<imp::Owned<imp::Adapter>>;
using DeviceCell = GpuCell<imp::Owned<imp::Device>>;
using QueueCell = GpuCell<imp::Owned<imp::Queue>>;
using BufferCell = GpuCell<imp::Owned<imp::Buffer>>;
using TextureCell = GpuCell<imp::Owned<imp::Texture>>;
using SamplerCell = GpuCell<imp::Owned<imp::Sampler>>;

}  // namespace frescoline
