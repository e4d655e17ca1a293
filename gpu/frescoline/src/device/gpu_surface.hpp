#pragma once
// The window's GPU surface: made on the first thread from the window surface's native handles, and
// the first texture format it offers for an adapter.

#include <memory>

#include "ferrybell/continuation.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/middleware_error.hpp"
#include "frescoline/shell_surface.hpp"
#include "imp/webgpu_abi.hpp"
#include "platform/result.hpp"

namespace frescoline {

// Runs on the first thread, holding the instance cell. The GPU surface keeps `holder` alive. A holder
// without a window surface, or handles the library refuses, give the library's error; null native
// handles are a fatal stop.
platform::Result<SurfaceCell, CreateSurfaceError> create_surface_on_main_thread(
    const InstanceCell& instance, std::shared_ptr<ShellSurface> holder);

// The first format of the surface's capabilities with this adapter, in the library's own order. The
// adapter is locked before the surface; an empty list is a fatal stop, which for a Wayland surface says
// that the GPU library cannot draw into Wayland windows and how to run the program instead.
ferrybell::ContinuationFuture<imp::TextureFormat> surface_first_format(const AdapterCell& adapter,
                                                                       const SurfaceCell& surface);

}  // namespace frescoline
