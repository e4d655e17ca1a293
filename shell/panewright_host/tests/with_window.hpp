#pragma once
// For tests of windows: make one, take its surface and check it inside the run loop.

#include <string>

#include "event_pump.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/stderr.hpp"
#include "platform/unique_function.hpp"

namespace panewright_host_test {

// Makes a window, asks for its surface (printing "callback 42" when it arrives) and, once it is there,
// runs `then` on the first thread inside the run loop; `then` stops the loop.
inline void with_window(double x, double y, double width, double height,
                        platform::UniqueFunction<void(PanewrightHostWindow*, PanewrightHostSurface*)> then) {
  // What the surface callback received (first thread).
  static PanewrightHostSurface* delivered_surface = nullptr;
  PanewrightHostWindow* window = PanewrightHost_WindowNew("panewright", x, y, width, height);
  PanewrightHost_WindowSurface(42, window, [](uint64_t context, PanewrightHostSurface* surface) {
    platform::write_to_stdout("callback " + std::to_string(context) + "\n");
    delivered_surface = surface;
  });
  after_queued_events([window, then = std::move(then)]() mutable { then(window, delivered_surface); });
  PanewrightHostRunMainThread();
}

// Lets go of the surface and the window and stops the run loop (first thread).
inline void free_and_stop(PanewrightHostWindow* window, PanewrightHostSurface* surface) {
  PanewrightHost_SurfaceFree(surface);
  PanewrightHost_WindowFree(reinterpret_cast<uint64_t>(window));
  PanewrightHost_StopMainThread();
}

}  // namespace panewright_host_test
