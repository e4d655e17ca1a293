/*
 * Turns the window surface's native X11 or Wayland handles into a GPU surface under the instance
 * cell's lock. It also reads the first texture format that surface offers with a given adapter.
 * The handle kind is kept in the surface so that a missing format can be explained according to
 * the kind.
 */
#include "device/gpu_surface.hpp"

#include <string>
#include <utility>

#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline {
namespace {

// A library built without Wayland support makes an invalid surface from a Wayland window and then
// reports no capabilities for it. Only the library's answer decides that we get here, so a library
// with Wayland support draws into such windows; the message names the cause and the way around it.
std::string no_format_message(NativeSurfaceHandles::Kind kind) {
  // Only a Wayland surface gets the long explanation; any other kind gets the short bounds
  // message.
  if (kind == NativeSurfaceHandles::Kind::Wayland) {
    return "the GPU library " + imp::webgpu_library_path() +
           " cannot draw into Wayland windows (it offers no texture format for the window's Wayland surface); "
           "run the program under XWayland, with DISPLAY set and without SDL_VIDEODRIVER=wayland, or set " +
           imp::kWebGpuLibraryVariable + " to a GPU library built with Wayland support";
  }
  return "index out of bounds: the surface offers no texture format for this adapter";
}

}  // namespace

platform::Result<SurfaceCell, CreateSurfaceError> create_surface_on_main_thread(
    const InstanceCell& instance, std::shared_ptr<ShellSurface> holder) {
  return instance.with_sync([&](imp::Owned<imp::Instance>& gpu)
                                -> platform::Result<SurfaceCell, CreateSurfaceError> {
    // A missing holder is an ordinary error for the caller, while null handles further down are
    // fatal stops.
    if (!holder) return platform::Err(CreateSurfaceError{"the view has no window surface to draw into"});
    NativeSurfaceHandles handles = holder->native_handles();
    // Both source records sit in this scope, so the chained pointer stays valid until
    // instance_create_surface returns. Only the one matching the kind is linked.
    imp::SurfaceSourceXlibWindow xlib;
    imp::SurfaceSourceWaylandSurface wayland;
    imp::SurfaceDescriptor descriptor;
    switch (handles.kind) {
      case NativeSurfaceHandles::Kind::X11:
        if (handles.display == nullptr || handles.x11_window == 0) platform::fatal("the window surface has no X11 window");
        xlib.display = handles.display;
        xlib.window = handles.x11_window;
        descriptor.next_in_chain = &xlib.chain;
        break;
      case NativeSurfaceHandles::Kind::Wayland:
        if (handles.display == nullptr || handles.wayland_surface == nullptr)
          platform::fatal("the window surface has no Wayland surface");
        wayland.display = handles.display;
        wayland.surface = handles.wayland_surface;
        descriptor.next_in_chain = &wayland.chain;
        break;
    }
    imp::Owned<imp::Surface> surface(imp::webgpu().instance_create_surface(gpu.get(), &descriptor));
    // A null surface from the library becomes an error, not a fatal stop.
    if (!surface) {
      return platform::Err(CreateSurfaceError{"the GPU library could not create a surface for the window"});
    }
    // The holder moves into the GPU surface together with the handle kind that the format message
    // needs.
    return SurfaceCell::create(GpuSurface{std::move(holder), std::move(surface), handles.kind});
  });
}

ferrybell::ContinuationFuture<imp::TextureFormat> surface_first_format(const AdapterCell& adapter,
                                                                       const SurfaceCell& surface) {
  return adapter.with([&](imp::Owned<imp::Adapter>& gpu_adapter) {
    return surface.with_sync([&](GpuSurface& gpu_surface) {
      const imp::WebGpu& api = imp::webgpu();
      imp::SurfaceCapabilities capabilities;
      // The capability members are freed on both paths: before the fatal stop, and after the first
      // format is copied out.
      if (api.surface_get_capabilities(gpu_surface.surface.get(), gpu_adapter.get(), &capabilities) !=
              imp::ApiStatus::Success ||
          capabilities.format_count == 0) {
        api.surface_capabilities_free_members(capabilities);
        platform::fatal(no_format_message(gpu_surface.kind));
      }
      // Copied before the free, since the list belongs to the capability members freed next.
      imp::TextureFormat first = capabilities.formats[0];
      api.surface_capabilities_free_members(capabilities);
      return first;
    });
  });
}

}  // namespace frescoline
