// Windows, surfaces, the keyboard and the mouse on a display, driven the way the engine drives them:
// from a thread other than the first, waiting on the futures.

#include "panewright/window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "event_pump.hpp"
#include "futures/block_on.hpp"
#include "main_thread_fixture.hpp"
#include "panewright/application.hpp"
#include "panewright/keyboard.hpp"
#include "panewright/mouse.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright/surface_handles.hpp"
#include "testkit/own_process.hpp"

namespace {

using panewright::Surface;
using panewright::SurfaceSize;
using panewright::Window;
using futures::block_on;

// Runs `program` on the program's own thread, then stops the run loop.
void run_program(platform::UniqueFunction<void()> program) {
  panewright::application::main([program = std::move(program)]() mutable {
    program();
    panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
  });
}

// From the program's thread: runs `work` on the first thread and waits until the SDL events it pushed
// have been routed.
void on_first_thread_and_route(platform::UniqueFunction<void()> work) {
  auto [sender, routed] = ferrybell::continuation<futures::Unit>();
  panewright::on_main_thread("test work", [work = std::move(work), sender = std::move(sender)]() mutable {
    work();
    panewright_host_test::after_queued_events([sender = std::move(sender)]() mutable { std::move(sender).send(); });
  });
  block_on(std::move(routed));
}

// Lets the first thread run what is queued now and what that work queues in turn.
void settle() {
  for (int i = 0; i < 4; ++i) on_first_thread_and_route([] {});
}

TEST(WindowTest, TheDefaultWindowHasA640By480SurfaceWithX11Handles) {
  if (testkit::ran_in_own_process()) return;
  testing::internal::CaptureStdout();
  std::optional<Window> window;
  std::optional<Surface> surface;
  SurfaceSize size{};
  std::string title;
  run_program([&] {
    window = block_on(Window::create_default());
    surface = block_on(window->surface());
    size = block_on(surface->size());
    on_first_thread_and_route([&] { title = SDL_GetWindowTitle(static_cast<SDL_Window*>(surface->raw_handle())); });
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "In task\nReturning result\n");
  EXPECT_EQ(size, (SurfaceSize{640, 480, 1.0}));
  EXPECT_EQ(title, "panewright");

  auto window_handle = panewright::surface_window_handle(surface);
  auto display_handle = panewright::surface_display_handle(surface);
  ASSERT_TRUE(window_handle.is_ok());
  ASSERT_TRUE(display_handle.is_ok());
  ASSERT_TRUE(std::holds_alternative<panewright::XlibWindowHandle>(window_handle.value()));
  EXPECT_NE(std::get<panewright::XlibWindowHandle>(window_handle.value()).window, 0u);
  EXPECT_NE(std::get<panewright::XlibDisplayHandle>(display_handle.value()).display, nullptr);
}

TEST(WindowDeathTest, ASecondSurfaceRequestIsFatalAlsoWhileTheFirstIsPending) {
  EXPECT_DEATH(run_program([] {
                 Window window = block_on(Window::create_default());
                 auto first = window.surface();
                 auto second = window.surface();
               }),
               "Surface already created");
}

TEST(WindowDeathTest, CreatingAWindowBeforeTheMainThreadStartsIsFatal) {
  EXPECT_DEATH(block_on(Window::create_default()), "Call panewright::application::run_main_thread");
}

// A surface nobody waits for any more is released: once the window is gone too, so is the native
// window (SDL numbers the first window 1).
void expect_native_window_gone_when_surface_unread(bool wait_for_delivery) {
  bool existed = false, exists_after = true;
  run_program([&] {
    {
      Window window = block_on(Window::create_default());
      auto surface = window.surface();
      if (wait_for_delivery) settle();
      on_first_thread_and_route([&] { existed = SDL_GetWindowFromID(1) != nullptr; });
    }
    settle();
    on_first_thread_and_route([&] { exists_after = SDL_GetWindowFromID(1) != nullptr; });
  });
  EXPECT_TRUE(existed);
  EXPECT_FALSE(exists_after);
}

TEST(WindowTest, ASurfaceDeliveredAfterItsWaiterIsGoneIsReleased) {
  if (testkit::ran_in_own_process()) return;
  expect_native_window_gone_when_surface_unread(false);
}

TEST(WindowTest, ASurfaceDeliveredButNeverReadIsReleased) {
  if (testkit::ran_in_own_process()) return;
  expect_native_window_gone_when_surface_unread(true);
}

// The pointer at (10, 20) in the 480-point-high window; a drag leaves the location as it was; a click
// and a wheel turn.
TEST(WindowTest, TheMouseReportsMovesClicksAndWheelTurnsInTheWindow) {
  if (testkit::ran_in_own_process()) return;
  std::optional<panewright::MouseLocation> after_move, after_drag;
  bool left_down = false, left_up = true;
  double scroll_y = 0;
  void* native = nullptr;
  run_program([&] {
    Window window = block_on(Window::create_default());
    Surface surface = block_on(window.surface());
    native = surface.raw_handle();
    uint32_t id = 0;
    on_first_thread_and_route([&] { id = SDL_GetWindowID(static_cast<SDL_Window*>(native)); });
    panewright::Mouse mouse = panewright::Mouse::coalesced();
    using namespace panewright_host_test;
    on_first_thread_and_route([id] { push(motion_event(10, 20, 0, id)); });
    after_move = mouse.window_pos();
    on_first_thread_and_route([id] {
      push(button_event(SDL_BUTTON_LEFT, true, id));
      push(motion_event(50, 60, SDL_BUTTON_LMASK, id));
    });
    after_drag = mouse.window_pos();
    left_down = mouse.button_state(0);
    on_first_thread_and_route([id] {
      push(button_event(SDL_BUTTON_LEFT, false, id));
      push(wheel_event(0, 1, false, id));
      push(wheel_event(0, 2, false, id));
    });
    left_up = mouse.button_state(0);
    scroll_y = mouse.scroll_delta_y();
  });
  EXPECT_EQ(after_move, (panewright::MouseLocation{10, 20, 0, 480, native}));
  EXPECT_EQ(after_drag, after_move);
  EXPECT_TRUE(left_down);
  EXPECT_FALSE(left_up);
  EXPECT_EQ(scroll_y, 3.0);
}

// From SDL's keys through the host's monitor to the Keyboard, and a dropped Keyboard's late events.
TEST(KeyboardTest, KeysPressedOnTheKeyboardReadAsDownUntilReleased) {
  if (testkit::ran_in_own_process()) return;
  using enum panewright::KeyboardKey;
  const panewright::KeyboardKey camera_keys[] = {W, A, S, D, Q, E};
  const SDL_Scancode scancodes[] = {SDL_SCANCODE_W, SDL_SCANCODE_A, SDL_SCANCODE_S,
                                    SDL_SCANCODE_D, SDL_SCANCODE_Q, SDL_SCANCODE_E};
  std::optional<panewright::Keyboard> keyboard;
  std::vector<bool> while_down, after_up;
  bool other_key_down = true;
  panewright_test::run_on_main_thread([&] {
    SDL_InitSubSystem(SDL_INIT_VIDEO);  // the run loop routes SDL's events once video is up
    keyboard = panewright::Keyboard::coalesced();
    for (SDL_Scancode scancode : scancodes) panewright_host_test::push(panewright_host_test::key_event(scancode, true));
    panewright_host_test::after_queued_events([&] {
      for (panewright::KeyboardKey key : camera_keys) while_down.push_back(keyboard->is_pressed(key));
      other_key_down = keyboard->is_pressed(F) || keyboard->is_pressed(Z);
      for (SDL_Scancode scancode : scancodes) panewright_host_test::push(panewright_host_test::key_event(scancode, false));
      panewright_host_test::after_queued_events([&] {
        for (panewright::KeyboardKey key : camera_keys) after_up.push_back(keyboard->is_pressed(key));
        keyboard.reset();
        panewright_host_test::push(panewright_host_test::key_event(SDL_SCANCODE_W, true));
        panewright_host_test::after_queued_events([] { PanewrightHost_StopMainThread(); });
      });
    });
  });
  EXPECT_EQ(while_down, std::vector<bool>(6, true));
  EXPECT_EQ(after_up, std::vector<bool>(6, false));
  EXPECT_FALSE(other_key_down);
}

}  // namespace
