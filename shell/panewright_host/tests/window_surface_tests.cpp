// Windows and surfaces on a display: creation on the first thread, placement, the surface request
// with its printed lines, sizes, native handles, pointer moves measured against the window, closing,
// and the native window's life.
// SDL's state belongs to the process (its window numbers, the window with the keyboard's focus), so
// each test runs in a process of its own.

#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "event_pump.hpp"
#include "panewright_host/main_thread_dispatch.hpp"
#include "panewright_host/panewright_host.h"
#include "shell_callback_recorder.hpp"
#include "testkit/own_process.hpp"
#include "with_window.hpp"

namespace {

using namespace panewright_host_test;
using Texts = std::vector<std::string>;

void* const kContext = reinterpret_cast<void*>(0x1000);

TEST(WindowSurfaceTest, TheSurfaceRequestRunsBetweenItsTwoLinesAndTheSurfaceMeasuresTheWindow) {
  if (testkit::ran_in_own_process()) return;
  testing::internal::CaptureStdout();
  PanewrightHostSurfaceSize size{};
  int left = -1, top = -1;
  with_window(30, 300, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    size = PanewrightHost_SurfaceSizeMain(surface);
    SDL_GetWindowPosition(static_cast<SDL_Window*>(PanewrightHost_SurfaceRawHandle(surface)), &left, &top);
    free_and_stop(window, surface);
  });
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.substr(0, printed.find("Close")), "In task\ncallback 42\nReturning result\n");
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 480);
  EXPECT_EQ(size.scale, 1.0);
  EXPECT_EQ(left, 30);  // the top-left corner, from the top-left of the screen
  EXPECT_EQ(top, 300);
}

TEST(WindowSurfaceTest, TheAsynchronousSizeAndTheSizeNotificationAgree) {
  if (testkit::ran_in_own_process()) return;
  static std::vector<PanewrightHostSurfaceSize> reported;
  with_window(0, 0, 320, 200, [](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    PanewrightHost_SurfaceSize(1, surface, [](uint64_t, double w, double h, double s) { reported.push_back({w, h, s}); });
    PanewrightHost_SurfaceSizeUpdate(2, surface, [](uint64_t context, double w, double h, double s) {
      if (context == 2) reported.push_back({w, h, s});
    });
    uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(PanewrightHost_SurfaceRawHandle(surface)));
    // After the notification is installed (the queue keeps order), a size change reaches it.
    panewright_host::post_to_main_thread([id] { push(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, id)); });
    panewright_host::post_to_main_thread([surface, window] {
      after_queued_events([surface, window] {
        free_and_stop(window, surface);
      });
    });
  });
  ASSERT_GE(reported.size(), 2u);
  for (const auto& size : reported) {
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 200);
    EXPECT_EQ(size.scale, 1.0);
  }
}

TEST(WindowSurfaceTest, TheSurfaceCarriesItsX11Handles) {
  if (testkit::ran_in_own_process()) return;
  PanewrightHostSurfaceHandles handles{};
  with_window(0, 0, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    handles = PanewrightHost_SurfaceNativeHandles(surface);
    free_and_stop(window, surface);
  });
  ASSERT_EQ(handles.kind, PANEWRIGHT_HOST_SURFACE_X11) << "the tests run on X11 (Xvfb)";
  EXPECT_NE(handles.display, nullptr);
  EXPECT_NE(handles.x11_window, 0u);
  EXPECT_EQ(handles.wayland_surface, nullptr);
}

// Moves are measured in points from the window's top-left corner, with the window's height as max_y;
// a move with a button held (a drag) is not reported.
TEST(WindowSurfaceTest, PointerMovesInAWindowAreReportedAndDragsAreNot) {
  if (testkit::ran_in_own_process()) return;
  Texts seen;
  void* move_window = nullptr;
  void* native = nullptr;
  with_window(0, 0, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    shell_calls().clear();
    native = PanewrightHost_SurfaceRawHandle(surface);
    uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(native));
    PlatformCoalescedMouse* mouse = PlatformCoalescedMouseNew(kContext);
    push(motion_event(10, 20, 0, id));
    push(button_event(SDL_BUTTON_LEFT, true, id));
    push(motion_event(50, 60, SDL_BUTTON_LMASK, id));
    push(button_event(SDL_BUTTON_LEFT, false, id));
    after_queued_events([&, mouse, window, surface] {
      for (const ShellCall& call : shell_calls()) {
        if (call.text == "finish") continue;
        seen.push_back(call.text);
        if (call.text.rfind("move", 0) == 0) move_window = call.window;
      }
      PlatformCoalescedMouseFree(mouse);
      PanewrightHost_SurfaceFree(surface);
      PanewrightHost_WindowFree(reinterpret_cast<uint64_t>(window));
      PanewrightHost_StopMainThread();
    });
  });
  // Moves the real pointer may have made are left out: only the pushed events are checked.
  Texts pushed;
  for (const auto& text : seen) {
    if (text == "move 10 20 0 480" || text.rfind("button", 0) == 0 || text == "move 50 60 0 480") pushed.push_back(text);
  }
  EXPECT_EQ(pushed, (Texts{"move 10 20 0 480", "button 0 down", "button 0 up"}));
  EXPECT_EQ(move_window, native);
}

// Closing hides the window; letting go of the window prints the two lines and hides it too; the
// native window itself lives until its surface is gone as well.
TEST(WindowSurfaceTest, TheNativeWindowOutlivesItsWindowWhileASurfaceLives) {
  if (testkit::ran_in_own_process()) return;
  bool hidden_by_close = false, alive_with_surface = false, alive_after_all = true;
  std::string printed;
  with_window(0, 0, 640, 480, [&](PanewrightHostWindow* window, PanewrightHostSurface* surface) {
    auto* sdl = static_cast<SDL_Window*>(PanewrightHost_SurfaceRawHandle(surface));
    uint32_t id = SDL_GetWindowID(sdl);
    push(window_event(SDL_WINDOWEVENT_CLOSE, id));
    after_queued_events([&, window, surface, sdl, id] {
      hidden_by_close = SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN;
      SDL_ShowWindow(sdl);
      testing::internal::CaptureStdout();
      PanewrightHost_WindowFree(reinterpret_cast<uint64_t>(window));
      after_queued_events([&, surface, id] {
        printed = testing::internal::GetCapturedStdout();
        SDL_Window* still = SDL_GetWindowFromID(id);
        alive_with_surface = still && (SDL_GetWindowFlags(still) & SDL_WINDOW_HIDDEN);
        PanewrightHost_SurfaceFree(surface);
        after_queued_events([&, id] {
          alive_after_all = SDL_GetWindowFromID(id) != nullptr;
          PanewrightHost_StopMainThread();
        });
      });
    });
  });
  EXPECT_TRUE(hidden_by_close);
  EXPECT_EQ(printed, "Close the moved window?\ndescription NativeWindow { id: 1, title: \"panewright\" }\n");
  EXPECT_TRUE(alive_with_surface);
  EXPECT_FALSE(alive_after_all);
}

TEST(WindowSurfaceDeathTest, FreeingNoWindowIsFatal) {
  EXPECT_DEATH(PanewrightHost_WindowFree(0), "the window is missing");
  EXPECT_DEATH(PanewrightHost_WindowFree(uint64_t{1} << 63), "not representable");
  EXPECT_DEATH(std::thread([] { PanewrightHost_SurfaceSizeMain(nullptr); }).join(),
               "PanewrightHost_SurfaceSizeMain called off the first thread");
}

}  // namespace
