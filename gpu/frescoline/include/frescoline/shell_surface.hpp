#pragma once
// What the middleware needs of a window's drawing surface: its native handles (to make the GPU
// surface from) and its size. The window shell's Surface implements it.

#include <cstdint>

#include "futures/future.hpp"

namespace frescoline {

struct NativeSurfaceHandles {
  enum class Kind { X11, Wayland };
  Kind kind = Kind::X11;
  void* display = nullptr;           // Xlib Display* or wl_display*
  uint64_t x11_window = 0;           // Xlib Window
  void* wayland_surface = nullptr;   // wl_surface*
};

// A surface's size in points (fractional, as the platform reports it) and its backing scale.
struct SurfacePointSize {
  double width = 0.0;
  double height = 0.0;
  double scale = 1.0;
};

class ShellSurface {
 public:
  virtual ~ShellSurface() = default;
  // Asked on the first thread, where the window lives.
  virtual NativeSurfaceHandles native_handles() const = 0;
  virtual futures::BoxFuture<SurfacePointSize> size() const = 0;
};

}  // namespace frescoline
