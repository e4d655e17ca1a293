/*
 * Adapts a panewright window surface to the middleware's ShellSurface by translating its native
 * handles and its size, and builds a View from it.
 */
#include "frescoline/window_view.hpp"

#include <utility>

#include "futures/async.hpp"
#include "platform/fatal.hpp"

namespace frescoline {
namespace {

futures::Async<SurfacePointSize> measure(ferrybell::ContinuationFuture<panewright::SurfaceSize> measured) {
  panewright::SurfaceSize size = co_await measured;
  co_return SurfacePointSize{size.width, size.height, size.scale};
}

class ShellSurfaceOfWindow final : public ShellSurface {
 public:
  explicit ShellSurfaceOfWindow(std::shared_ptr<panewright::Surface> surface) : surface_(std::move(surface)) {}

  // X11 handles carry no Wayland surface, and Wayland handles carry a window id of 0, so each kind
  // fills only its own field.
  NativeSurfaceHandles native_handles() const override {
    PanewrightHostSurfaceHandles handles = surface_->native_handles();
    switch (handles.kind) {
      case PANEWRIGHT_HOST_SURFACE_X11:
        return {NativeSurfaceHandles::Kind::X11, handles.display, handles.x11_window, nullptr};
      case PANEWRIGHT_HOST_SURFACE_WAYLAND:
        return {NativeSurfaceHandles::Kind::Wayland, handles.display, 0, handles.wayland_surface};
      // Any other host kind cannot become a GPU surface, so it stops here, before
      // create_surface_on_main_thread would see it.
      default:
        // What SDL falls back to without a display server (its offscreen driver, say).
        platform::fatal(
            "the window's surface is neither X11 nor Wayland: the GPU layer cannot draw into it (is there a display? "
            "set DISPLAY or WAYLAND_DISPLAY, or run under xvfb-run)");
    }
  }

  // The measuring continuation is converted field by field and boxed to fit the ShellSurface
  // interface.
  futures::BoxFuture<SurfacePointSize> size() const override { return futures::box_future(measure(surface_->size())); }

 private:
  std::shared_ptr<panewright::Surface> surface_;
};

}  // namespace

View view_for_surface(std::shared_ptr<panewright::Surface> surface) {
  return View::from_surface(std::make_shared<ShellSurfaceOfWindow>(std::move(surface)));
}

}  // namespace frescoline
