#pragma once
// The SDL window behind a host window and its surfaces. Shared by the host window and every host
// surface of it (and by first-thread work pending on them); the SDL window is destroyed on the first
// thread when the last of them goes.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "panewright_host/panewright_host.h"
#include "platform/unique_function.hpp"

namespace panewright_host {

struct NativeWindow {
  // First thread only. Null until the creation work has run.
  SDL_Window* sdl = nullptr;
  // First thread only: SDL window units per point, fixed when the window is made. The desktop's
  // scale on X11, where SDL's window units are pixels; 1 where SDL's units are points already.
  double desktop_scale = 1.0;
  // First thread only: called with the size in pixels after every size change.
  platform::UniqueFunction<void(double width, double height, double scale)> size_notify;
};

using SharedNativeWindow = std::shared_ptr<NativeWindow>;

// An empty native window whose SDL window, once made, is destroyed on the first thread.
SharedNativeWindow make_native_window();

// First thread: starts SDL's video subsystem unless it runs; a failure is a fatal stop.
void ensure_video_started();

// First thread: the native window an SDL window belongs to, or null (no such window, or not ours).
NativeWindow* native_window_of(SDL_Window* sdl);

// First thread: marks `sdl`, made at `desktop_scale` window units per point, as belonging to `native`.
void attach_native_window(SDL_Window* sdl, NativeWindow* native, double desktop_scale);

// First thread: SDL window units per point of an SDL window (1 for a window that is not ours).
double window_units_per_point(SDL_Window* sdl);

// First thread: size in points and the backing scale (pixels per point, 1.0 without a window): SDL's
// drawable-to-window ratio times the desktop scale the window was made with.
PanewrightHostSurfaceSize measure_in_points(const NativeWindow& native);

// "NativeWindow { id: 1, title: "panewright" }".
std::string describe(const NativeWindow& native);

}  // namespace panewright_host
