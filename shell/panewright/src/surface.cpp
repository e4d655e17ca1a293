/*
 * Bridges host surface callbacks to futures. size boxes a continuation sender on the heap and
 * passes its address through the host. surface_size_callback later reclaims that box and sends the
 * measured size. window_surface_callback does the same for the Surface that Window::surface
 * requests. raw_handle and native_handles query the host directly.
 */
#include "panewright/surface.hpp"

#include <memory>
#include <utility>

namespace panewright {

void SurfaceSize::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "SurfaceSize").field("width", width).field("height", height).field("scale", scale).finish();
}

ferrybell::ContinuationFuture<SurfaceSize> Surface::size() const {
  auto [sender, future] = ferrybell::continuation<SurfaceSize>();
  auto* boxed = new ferrybell::Sender<SurfaceSize>(std::move(sender));
  PanewrightHost_SurfaceSize(reinterpret_cast<uint64_t>(boxed), host_.get(), &surface_size_callback);
  return std::move(future);
}

void* Surface::raw_handle() const { return PanewrightHost_SurfaceRawHandle(host_.get()); }

PanewrightHostSurfaceHandles Surface::native_handles() const { return PanewrightHost_SurfaceNativeHandles(host_.get()); }

// When the waiting future is gone, the continuation destroys what is sent: a Surface then releases
// its host surface at once.
void window_surface_callback(uint64_t context, PanewrightHostSurface* host_surface) {
  // Holding the box in a unique_ptr frees the sender after the send, so each boxed sender must
  // arrive here exactly once.
  std::unique_ptr<ferrybell::Sender<Surface>> sender(reinterpret_cast<ferrybell::Sender<Surface>*>(context));
  std::move(*sender).send(Surface(host_surface));
}

void surface_size_callback(uint64_t context, double width, double height, double scale) {
  std::unique_ptr<ferrybell::Sender<SurfaceSize>> sender(reinterpret_cast<ferrybell::Sender<SurfaceSize>*>(context));
  std::move(*sender).send(SurfaceSize{width, height, scale});
}

}  // namespace panewright
