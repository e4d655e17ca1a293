/*
 * Turns the host's tagged handle record into typed variants. The kind field picks X11 or Wayland.
 * An empty holder or any other kind gives NotSupported, and a null handle for a supported kind
 * stops the program.
 */
#include "panewright/surface_handles.hpp"

#include "platform/fatal.hpp"

namespace panewright {

platform::Result<WindowHandle, HandleError> surface_window_handle(const std::optional<Surface>& holder) {
  if (!holder) return platform::Err(HandleError::NotSupported);
  PanewrightHostSurfaceHandles handles = holder->native_handles();
  switch (handles.kind) {
    case PANEWRIGHT_HOST_SURFACE_X11:
      // An X11 window is a numeric id, so zero serves as its null; Wayland's surface is checked as
      // a pointer.
      if (handles.x11_window == 0) platform::fatal("The surface's X11 window is null");
      return WindowHandle(XlibWindowHandle{handles.x11_window});
    case PANEWRIGHT_HOST_SURFACE_WAYLAND:
      if (!handles.wayland_surface) platform::fatal("The surface's Wayland surface is null");
      return WindowHandle(WaylandWindowHandle{handles.wayland_surface});
    default:
      return platform::Err(HandleError::NotSupported);
  }
}

platform::Result<DisplayHandle, HandleError> surface_display_handle(const std::optional<Surface>& holder) {
  if (!holder) return platform::Err(HandleError::NotSupported);
  PanewrightHostSurfaceHandles handles = holder->native_handles();
  if (handles.kind != PANEWRIGHT_HOST_SURFACE_X11 && handles.kind != PANEWRIGHT_HOST_SURFACE_WAYLAND) {
    return platform::Err(HandleError::NotSupported);
  }
  // Checked only once the kind is known, so an unsupported kind returns NotSupported whatever its
  // display field holds.
  if (!handles.display) platform::fatal("The surface's display is null");
  if (handles.kind == PANEWRIGHT_HOST_SURFACE_X11) return DisplayHandle(XlibDisplayHandle{handles.display});
  return DisplayHandle(WaylandDisplayHandle{handles.display});
}

}  // namespace panewright
