/*
 * Window creation and surface requests go through the host. create checks that main has started
 * and then builds the host window. surface gives the host a boxed sender, and its callback
 * completes the returned future. The host window is released through free_host_window, which
 * passes the pointer to the host as a number.
 */
#include "panewright/window.hpp"

#include <memory>
#include <utility>

#include "panewright/application.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"

namespace panewright {

futures::Async<Window> Window::create(double x, double y, double width, double height, std::string title) {
  if (!application::main_thread_started()) platform::fatal("Call panewright::application::run_main_thread");
  // The host copies the title during the call.
  co_return Window(PanewrightHost_WindowNew(title.c_str(), x, y, width, height));
}

futures::Async<Window> Window::create_default() { return create(0, 0, 640, 480, "panewright"); }

// The host takes the window as a number.
void Window::free_host_window(PanewrightHostWindow* host) { PanewrightHost_WindowFree(reinterpret_cast<uint64_t>(host)); }

ferrybell::ContinuationFuture<Surface> Window::surface() {
  if (surface_created_) platform::fatal("Surface already created");
  surface_created_ = true;
  auto [sender, future] = ferrybell::continuation<Surface>();
  // The sender stays on the heap until window_surface_callback reclaims it; the host carries only
  // its address.
  auto* boxed = new ferrybell::Sender<Surface>(std::move(sender));
  PanewrightHost_WindowSurface(reinterpret_cast<uint64_t>(boxed), host_.get(), &window_surface_callback);
  return std::move(future);
}

}  // namespace panewright
