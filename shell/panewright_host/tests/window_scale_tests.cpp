// Windows at the desktop's scale, each suite on an X server of its own (tests/own_x_server.sh):
// `PlainServer` on a server without resources, `Xft192Server` on one whose resources hold
// "Xft.dpi: 192". Sizes and pointer positions reach the shell in points, the drawable is in pixels.

#include <SDL.h>
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

#include <chrono>
#include <vector>

#include "event_pump.hpp"
#include "panewright_host/main_thread_dispatch.hpp"
#include "panewright_host/panewright_host.h"
#include "shell_callback_recorder.hpp"
#include "with_window.hpp"

namespace {

using namespace panewright_host_test;
using Texts = std::vector<std::string>;

struct Extent {
  int width = 0;
  int height = 0;
  bool operator==(const Extent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Extent& e) { return out << e.width << "x" << e.height; }

SDL_Window* sdl_window_of(PanewrightHostSurface* surface) {
  return static_cast<SDL_Window*>(PanewrightHost_SurfaceRawHandle(surface));
}

// The size of the X window a GPU surface draws into, asked of the X server itself.
Extent drawable_of(PanewrightHostSurface* surface) {
  PanewrightHostSurfaceHandles handles = PanewrightHost_SurfaceNativeHandles(surface);
  if (handles.kind != PANEWRIGHT_HOST_SURFACE_X11) return {};
  XWindowAttributes attributes{};
  XGetWindowAttributes(static_cast<Display*>(handles.display), static_cast<Window>(handles.x11_window), &attributes);
  return {attributes.width, attributes.height};
}

// A window's size as its surface reports it, its drawable's size and its position on the screen.
struct Measured {
  PanewrightHostSurfaceSize size{};
  Extent drawable;
  Extent position;
};

Measured measure(PanewrightHostSurface* surface) {
  Measured measured{PanewrightHost_SurfaceSizeMain(surface), drawable_of(surface), {}};
  SDL_GetWindowPosition(sdl_window_of(surface), &measured.position.width, &measured.position.height);
  return measured;
}

// Runs `then` on the first thread once `ready` holds there, re-checking as the loop turns (events from
// the X server arrive in their own time); gives up after five seconds and runs `then` all the same.
void once(platform::UniqueFunction<bool()> ready, platform::UniqueFunction<void()> then,
          std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5)) {
  panewright_host::post_to_main_thread(
      [ready = std::move(ready), then = std::move(then), deadline]() mutable {
        SDL_PumpEvents();
        if (ready() || std::chrono::steady_clock::now() > deadline) {
          then();
        } else {
          SDL_Delay(1);
          once(std::move(ready), std::move(then), deadline);
        }
      });
}

std::vector<PanewrightHostSurfaceSize> notified;  // what the size notification received (first thread)

void record_notification(uint64_t, double width, double height, double scale) {
  notified.push_back({width, height, scale});
}

bool saw_move() {
  for (const ShellCall& call : shell_calls()) {
    if (call.text.rfind("move", 0) == 0) return true;
  }
  return false;
}

TEST(PlainServer, AWindowIsMadeAtItsSizeInPointsWithScaleOne) {
  Measured measured;
  with_window(30, 40, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    measured = measure(surface);
    free_and_stop(window, surface);
  });
  EXPECT_EQ(measured.size.width, 640);
  EXPECT_EQ(measured.size.height, 480);
  EXPECT_EQ(measured.size.scale, 1.0);
  EXPECT_EQ(measured.drawable, (Extent{640, 480}));
  EXPECT_EQ(measured.position, (Extent{30, 40}));
}

// The sizes of the surface stay in points, the drawable and the size notification are in pixels, and
// the window stands where its position in points puts it.
TEST(Xft192Server, AWindowIsMadeAtTwiceItsSizeInPixelsAndReportsPointsWithScaleTwo) {
  static std::vector<PanewrightHostSurfaceSize> asked;
  notified.clear();
  Measured measured;
  with_window(30, 40, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    measured = measure(surface);
    PanewrightHost_SurfaceSize(1, surface, [](uint64_t, double w, double h, double s) { asked.push_back({w, h, s}); });
    PanewrightHost_SurfaceSizeUpdate(2, surface, record_notification);
    uint32_t id = SDL_GetWindowID(sdl_window_of(surface));
    panewright_host::post_to_main_thread([id] { push(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, id)); });
    panewright_host::post_to_main_thread(
        [window, surface] { after_queued_events([window, surface] { free_and_stop(window, surface); }); });
  });
  EXPECT_EQ(measured.size.width, 640);
  EXPECT_EQ(measured.size.height, 480);
  EXPECT_EQ(measured.size.scale, 2.0);
  EXPECT_EQ(measured.drawable, (Extent{1280, 960}));
  EXPECT_EQ(measured.position, (Extent{60, 80}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].width, 640);
  EXPECT_EQ(asked[0].height, 480);
  EXPECT_EQ(asked[0].scale, 2.0);
  ASSERT_FALSE(notified.empty());
  EXPECT_EQ(notified.back().width, 1280);
  EXPECT_EQ(notified.back().height, 960);
  EXPECT_EQ(notified.back().scale, 2.0);
}

// A resize by the X server (as a window manager or the user makes it) changes the size, not the scale.
TEST(Xft192Server, AResizeKeepsTheScale) {
  notified.clear();
  PanewrightHostSurfaceSize size{};
  with_window(0, 0, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    PanewrightHost_SurfaceSizeUpdate(2, surface, record_notification);
    panewright_host::post_to_main_thread([&, window, surface] {
      PanewrightHostSurfaceHandles handles = PanewrightHost_SurfaceNativeHandles(surface);
      auto* display = static_cast<Display*>(handles.display);
      XResizeWindow(display, static_cast<Window>(handles.x11_window), 1001, 700);
      XFlush(display);
      once([] { return !notified.empty() && notified.back().width == 1001; },
           [&, window, surface] {
             size = PanewrightHost_SurfaceSizeMain(surface);
             free_and_stop(window, surface);
           });
    });
  });
  ASSERT_FALSE(notified.empty()) << "no size notification";
  EXPECT_EQ(notified.back().width, 1001);
  EXPECT_EQ(notified.back().height, 700);
  EXPECT_EQ(notified.back().scale, 2.0);
  EXPECT_EQ(size.width, 500.5);
  EXPECT_EQ(size.height, 350);
  EXPECT_EQ(size.scale, 2.0);
}

// The pointer is put on a pixel of the window through the X server; the shell hears of it in points,
// with the window's height in points as max_y, the units the window's size is reported in.
TEST(Xft192Server, PointerPositionsReachTheShellInPoints) {
  Texts moves;
  with_window(0, 0, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    shell_calls().clear();
    PlatformCoalescedMouse* mouse = PlatformCoalescedMouseNew(reinterpret_cast<void*>(0x1000));
    SDL_WarpMouseInWindow(sdl_window_of(surface), 258, 889);
    once(saw_move, [&, mouse, window, surface] {
      for (const ShellCall& call : shell_calls()) {
        if (call.text.rfind("move", 0) == 0) moves.push_back(call.text);
      }
      PlatformCoalescedMouseFree(mouse);
      free_and_stop(window, surface);
    });
  });
  ASSERT_FALSE(moves.empty()) << "the pointer's move did not arrive";
  EXPECT_EQ(moves.back(), "move 129 444.5 0 480");
}

}  // namespace
