#include "native_window.hpp"

#include <string>

#include "panewright_host/main_thread_dispatch.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace panewright_host {
namespace {

constexpr const char* kNativeWindowKey = "panewright_host::NativeWindow";

}  // namespace

SharedNativeWindow make_native_window() {
  return SharedNativeWindow(new NativeWindow, [](NativeWindow* native) {
    // SDL calls belong to the first thread, and whatever runs there now may still use the window.
    post_to_main_thread([native] {
      if (native->sdl) SDL_DestroyWindow(native->sdl);
      delete native;
    });
  });
}

void ensure_video_started() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    platform::fatal(std::string("SDL could not start video (is there a display?): ") + SDL_GetError());
  }
}

NativeWindow* native_window_of(SDL_Window* sdl) {
  if (!sdl) return nullptr;
  return static_cast<NativeWindow*>(SDL_GetWindowData(sdl, kNativeWindowKey));
}

void attach_native_window(SDL_Window* sdl, NativeWindow* native, double desktop_scale) {
  native->sdl = sdl;
  native->desktop_scale = desktop_scale;
  SDL_SetWindowData(sdl, kNativeWindowKey, native);
}

double window_units_per_point(SDL_Window* sdl) {
  const NativeWindow* native = native_window_of(sdl);
  return native ? native->desktop_scale : 1.0;
}

PanewrightHostSurfaceSize measure_in_points(const NativeWindow& native) {
  if (!native.sdl) return {0.0, 0.0, 1.0};
  int width = 0, height = 0, pixel_width = 0;
  SDL_GetWindowSize(native.sdl, &width, &height);
  SDL_GetWindowSizeInPixels(native.sdl, &pixel_width, nullptr);
  // Where the system scales windows (Wayland), SDL's window units are points and the drawable is
  // larger; on X11 the two agree and the desktop scale the window was made with carries the scale.
  const double ratio = width > 0 ? static_cast<double>(pixel_width) / width : 1.0;
  const double per_point = native.desktop_scale;
  return {width / per_point, height / per_point, ratio * per_point};
}

std::string describe(const NativeWindow& native) {
  std::string out;
  platform::DebugFormatter f(out);
  platform::DebugStruct(f, "NativeWindow")
      .field("id", native.sdl ? SDL_GetWindowID(native.sdl) : 0u)
      .field("title", std::string(native.sdl ? SDL_GetWindowTitle(native.sdl) : ""))
      .finish();
  return out;
}

}  // namespace panewright_host
