#pragma once
// Surface: the drawable area of a window, which the GPU layer renders into. It answers how large the
// area is (asked afresh on every call) and which native window a GPU surface belongs to.

#include "ferrybell/continuation.hpp"
#include "panewright/host_handle.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/debug_format.hpp"

namespace panewright {

struct SurfaceSize {
  double width;   // points
  double height;  // points
  double scale;   // pixels per point; 1.0 without a window

  bool operator==(const SurfaceSize&) const = default;
  void fmt(platform::DebugFormatter& f) const;
};

class Surface {
 public:
  // Takes over one reference to the host surface.
  explicit Surface(PanewrightHostSurface* host) : host_(host) {}

  // Measures on the first thread; the future completes with the size. Any thread.
  ferrybell::ContinuationFuture<SurfaceSize> size() const;

  // The native window (an SDL_Window*), not retained.
  void* raw_handle() const;
  // The windowing system's handles for the GPU layer.
  PanewrightHostSurfaceHandles native_handles() const;

 private:
  HostHandle<PanewrightHostSurface, &PanewrightHost_SurfaceFree> host_;
};

// The C callbacks given to the host: each takes back its boxed sender and sends through it.
void window_surface_callback(uint64_t context, PanewrightHostSurface* host_surface);
void surface_size_callback(uint64_t context, double width, double height, double scale);

}  // namespace panewright
