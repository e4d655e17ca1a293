// Windows: made on the first thread after the call returns, placed by their top-left corner, closed
// (hidden) when the shell lets go of them.

#include <SDL.h>

#include <limits>
#include <string>

#include "host_window.hpp"
#include "panewright_host/desktop_scale.hpp"
#include "panewright_host/main_thread_dispatch.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"
#include "platform/stderr.hpp"

namespace panewright_host {
namespace {

constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;

SDL_Window* create_sdl_window(const std::string& title, int x, int y, int width, int height, Uint32 flags) {
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
  if (!sdl) platform::fatal(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
  return sdl;
}

// Creation work, first thread: the window in front, with the keyboard focus.
void show_in_front(SDL_Window* sdl) {
  if (SDL_GetWindowDisplayIndex(sdl) < 0) platform::fatal(std::string("The window is on no screen: ") + SDL_GetError());
  SDL_ShowWindow(sdl);
  SDL_RaiseWindow(sdl);
}

// Points to SDL window units at `desktop_scale` units per point, truncated as the shell truncates sizes.
int window_units(double points, double desktop_scale) { return platform::saturating_cast<int>(points * desktop_scale); }

// `create` makes the SDL window at the desktop scale it is given (SDL window units per point).
PanewrightHostWindow* new_window(platform::UniqueFunction<SDL_Window*(double desktop_scale)> create) {
  auto* window = new PanewrightHostWindow(make_native_window());
  // Posted before returning: every later first-thread call about this window runs after it.
  post_to_main_thread([native = window->native, create = std::move(create)]() mutable {
    ensure_video_started();
    // Read once: the window keeps its scale through resizes.
    const double scale = desktop_scale();
    SDL_Window* sdl = create(scale);
    attach_native_window(sdl, native.get(), scale);
    show_in_front(sdl);
  });
  return window;
}

std::string title_text(const char* title_utf8) { return title_utf8 ? std::string(title_utf8) : std::string(); }

}  // namespace
}  // namespace panewright_host

using namespace panewright_host;

PanewrightHostWindow::~PanewrightHostWindow() {
  post_to_main_thread([native = native] {
    if (!native->sdl) return;
    platform::write_to_stdout("Close the moved window?\ndescription " + describe(*native) + "\n");
    SDL_HideWindow(native->sdl);
  });
}

extern "C" PanewrightHostWindow* PanewrightHost_WindowNew(const char* title_utf8, double x, double y, double width,
                                                          double height) {
  return new_window([title = title_text(title_utf8), x, y, width, height](double scale) {
    return create_sdl_window(title, window_units(x, scale), window_units(y, scale), window_units(width, scale),
                             window_units(height, scale), kWindowFlags);
  });
}

extern "C" PanewrightHostWindow* PanewrightHost_WindowNewFullscreen(const char* title_utf8) {
  // The screen's bounds are in SDL window units already.
  return new_window([title = title_text(title_utf8)](double) {
    SDL_Rect screen{};
    if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDisplayBounds(0, &screen) != 0) {
      platform::fatal(std::string("There is no screen for a full-screen window: ") + SDL_GetError());
    }
    return create_sdl_window(title, screen.x, screen.y, screen.w, screen.h,
                             kWindowFlags | SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP);
  });
}

extern "C" void PanewrightHost_WindowFree(uint64_t window) {
  if (window == 0) platform::fatal("PanewrightHost_WindowFree: the window is missing (0)");
  if (window > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    platform::fatal("PanewrightHost_WindowFree: the window value is not representable");
  }
  reinterpret_cast<PanewrightHostWindow*>(window)->release();
}
