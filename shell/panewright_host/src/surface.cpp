// Surfaces: the drawable area of a window, its size and the native handles a GPU layer needs.

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

#include "host_object.hpp"
#include "host_window.hpp"
#include "native_window.hpp"
#include "panewright_host/main_thread_dispatch.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"
#include "platform/stderr.hpp"

struct PanewrightHostSurface final : panewright_host::HostObject {
  PanewrightHostSurface(panewright_host::SharedNativeWindow native, PanewrightHostSurfaceHandles handles)
      : native(std::move(native)), sdl(this->native->sdl), handles(handles) {}

  const panewright_host::SharedNativeWindow native;
  // Read on any thread: fixed when the surface is made on the first thread.
  SDL_Window* const sdl;
  const PanewrightHostSurfaceHandles handles;
};

namespace panewright_host {
namespace {

// The X11 connection GPU surfaces are made on, opened on first use (first thread) to the display SDL
// uses and kept for the process's life. The Vulkan driver's presentation threads read from the
// connection of the surface they present to; on SDL's own connection they can take the event that
// should wake SDL_WaitEvent off the socket, and the first thread then sleeps with work posted to it.
Display* gpu_x11_connection(Display* sdl_connection) {
  static Display* const connection = [&] {
    Display* opened = XOpenDisplay(DisplayString(sdl_connection));
    if (!opened) {
      platform::fatal(std::string("cannot open a second X11 connection for GPU surfaces to display ") +
                      DisplayString(sdl_connection));
    }
    return opened;
  }();
  return connection;
}

// First thread.
PanewrightHostSurfaceHandles native_handles_of(SDL_Window* sdl) {
  PanewrightHostSurfaceHandles handles{PANEWRIGHT_HOST_SURFACE_UNSUPPORTED, nullptr, 0, nullptr};
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl, &info)) return handles;
  switch (info.subsystem) {
    case SDL_SYSWM_X11:
      handles.kind = PANEWRIGHT_HOST_SURFACE_X11;
      handles.display = gpu_x11_connection(info.info.x11.display);
      handles.x11_window = static_cast<uint64_t>(info.info.x11.window);
      break;
    case SDL_SYSWM_WAYLAND:
      handles.kind = PANEWRIGHT_HOST_SURFACE_WAYLAND;
      handles.display = info.info.wl.display;
      handles.wayland_surface = info.info.wl.surface;
      break;
    default:
      break;
  }
  return handles;
}

// First thread: the window's drawable surface, with one reference for the caller.
PanewrightHostSurface* surface_of(const PanewrightHostWindow& window) {
  SDL_Window* sdl = window.native->sdl;
  if (!sdl) platform::fatal("The window's native window has not been created");
  return new PanewrightHostSurface(window.native, native_handles_of(sdl));
}

}  // namespace
}  // namespace panewright_host

using namespace panewright_host;

extern "C" void PanewrightHost_WindowSurface(uint64_t context, PanewrightHostWindow* window,
                                             void (*callback)(uint64_t, PanewrightHostSurface*)) {
  post_to_main_thread([window = Retained(window), context, callback] {
    platform::write_to_stdout("In task\n");
    callback(context, surface_of(*window));
    platform::write_to_stdout("Returning result\n");
  });
}

extern "C" void PanewrightHost_SurfaceSize(uint64_t context, PanewrightHostSurface* surface,
                                           void (*callback)(uint64_t, double, double, double)) {
  post_to_main_thread([surface = Retained(surface), context, callback] {
    PanewrightHostSurfaceSize size = measure_in_points(*surface->native);
    callback(context, size.width, size.height, size.scale);
  });
}

extern "C" PanewrightHostSurfaceSize PanewrightHost_SurfaceSizeMain(PanewrightHostSurface* surface) {
  if (!PanewrightHostIsMainThread()) platform::fatal("PanewrightHost_SurfaceSizeMain called off the first thread");
  return measure_in_points(*surface->native);
}

extern "C" void* PanewrightHost_SurfaceRawHandle(PanewrightHostSurface* surface) { return surface->sdl; }

extern "C" PanewrightHostSurfaceHandles PanewrightHost_SurfaceNativeHandles(PanewrightHostSurface* surface) {
  return surface->handles;
}

extern "C" void PanewrightHost_SurfaceFree(PanewrightHostSurface* surface) { surface->release(); }

extern "C" void PanewrightHost_SurfaceSizeUpdate(uint64_t context, PanewrightHostSurface* surface,
                                                 void (*callback)(uint64_t, double, double, double)) {
  post_to_main_thread([surface = Retained(surface), context, callback] {
    surface->native->size_notify = [context, callback](double width, double height, double scale) {
      callback(context, width, height, scale);
    };
  });
}
