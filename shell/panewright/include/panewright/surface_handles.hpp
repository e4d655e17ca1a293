#pragma once
// The native handles a GPU layer builds its surface from, read from a holder of an optional Surface
// (the GPU layer keeps such a holder, and empties it to release the surface before the device).

#include <cstdint>
#include <optional>
#include <variant>

#include "panewright/surface.hpp"
#include "platform/result.hpp"

namespace panewright {

struct XlibWindowHandle {
  uint64_t window;
};
struct WaylandWindowHandle {
  void* surface;  // struct wl_surface*
};
using WindowHandle = std::variant<XlibWindowHandle, WaylandWindowHandle>;

struct XlibDisplayHandle {
  void* display;  // Display*
};
struct WaylandDisplayHandle {
  void* display;  // struct wl_display*
};
using DisplayHandle = std::variant<XlibDisplayHandle, WaylandDisplayHandle>;

enum class HandleError {
  NotSupported,  // no surface, or a windowing system other than X11 and Wayland
};

// A null handle of an existing surface is a fatal stop.
platform::Result<WindowHandle, HandleError> surface_window_handle(const std::optional<Surface>& holder);
platform::Result<DisplayHandle, HandleError> surface_display_handle(const std::optional<Surface>& holder);

}  // namespace panewright
