#pragma once
// Window: the program's top-level window, a handle on the host's window. The native window is made
// on the first thread after creation returns; its whole content is the drawable Surface, which a
// window gives out once.

#include <cstdint>
#include <string>

#include "ferrybell/continuation.hpp"
#include "futures/async.hpp"
#include "panewright/host_handle.hpp"
#include "panewright/surface.hpp"

namespace panewright {

class Window {
 public:
  // A titled, resizable window whose top-left corner is (x, y) points from the top-left of the screen.
  // Completes on its first poll, which must come after application::main (else fatal "Call
  // panewright::application::run_main_thread").
  static futures::Async<Window> create(double x, double y, double width, double height, std::string title);
  // 640 x 480 at (0, 0), titled "panewright".
  static futures::Async<Window> create_default();

  // Asks the host for the window's surface; the future completes with it. Once per window: a second
  // call is fatal "Surface already created", also while the first is pending. A surface delivered
  // after the future was dropped is released at once.
  ferrybell::ContinuationFuture<Surface> surface();

 private:
  explicit Window(PanewrightHostWindow* host) : host_(host) {}
  static void free_host_window(PanewrightHostWindow* host);

  HostHandle<PanewrightHostWindow, &Window::free_host_window> host_;
  bool surface_created_ = false;
};

}  // namespace panewright
