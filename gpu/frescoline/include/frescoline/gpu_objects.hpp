#pragma once
// The cells the middleware keeps its GPU objects in.

#include <memory>

#include "frescoline/gpu_cell.hpp"
#include "frescoline/gpu_handles.hpp"
#include "frescoline/shell_surface.hpp"

namespace frescoline {

// A GPU surface keeps the window surface it was made from alive for its whole life. The surface is
// released first (members go in reverse order). `kind` is the kind of native window it was made from,
// kept here because the handles can be asked only on the first thread.
struct GpuSurface {
  std::shared_ptr<ShellSurface> holder;
  imp::Owned<imp::Surface> surface;
  NativeSurfaceHandles::Kind kind = NativeSurfaceHandles::Kind::X11;
};

using InstanceCell = GpuCell<imp::Owned<imp::Instance>>;
using SurfaceCell = GpuCell<GpuSurface>;
using AdapterCell = GpuCell<imp::Owned<imp::Adapter>>;
using DeviceCell = GpuCell<imp::Owned<imp::Device>>;
using QueueCell = GpuCell<imp::Owned<imp::Queue>>;
using BufferCell = GpuCell<imp::Owned<imp::Buffer>>;
using TextureCell = GpuCell<imp::Owned<imp::Texture>>;
using SamplerCell = GpuCell<imp::Owned<imp::Sampler>>;

// The object in a cell, for a library call that borrows it (a binding, a copy); the cell keeps it alive.
template <class Object>
Object borrowed_object(const GpuCell<imp::Owned<Object>>& cell) {
  return cell.with_sync([](imp::Owned<Object>& owned) { return owned.get(); });
}

}  // namespace frescoline
