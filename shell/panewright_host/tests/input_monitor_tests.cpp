// The keyboard and mouse monitors with events pushed into SDL's queue: what reaches the shell, in
// which order, and the context's finish when a monitor goes.
// SDL's state belongs to the process (its window numbers, the window with the keyboard's focus), so
// each test runs in a process of its own.

#include <SDL.h>
#include <gtest/gtest.h>

#include "event_pump.hpp"
#include "panewright_host/main_thread_dispatch.hpp"
#include "panewright_host/panewright_host.h"
#include "shell_callback_recorder.hpp"
#include "testkit/own_process.hpp"

namespace {

using namespace panewright_host_test;
using Texts = std::vector<std::string>;

void* const kContext = reinterpret_cast<void*>(0x1000);
void* const kOtherContext = reinterpret_cast<void*>(0x2000);

// Runs `scenario` on the first thread inside the run loop, with SDL's video up (the loop routes SDL's
// events from then on); the scenario stops the loop.
void run_loop(platform::UniqueFunction<void()> scenario) {
  panewright_host::post_to_main_thread([scenario = std::move(scenario)]() mutable {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    scenario();
  });
  PanewrightHostRunMainThread();
}

TEST(InputMonitorTest, KeysReachEveryKeyboardMonitorAsMacCodesAndUnknownKeysNone) {
  if (testkit::ran_in_own_process()) return;
  Texts seen;
  std::vector<void*> contexts;
  run_loop([&] {
    PlatformCoalescedKeyboard* first = PlatformCoalescedKeyboardNew(kContext);
    PlatformCoalescedKeyboard* second = PlatformCoalescedKeyboardNew(kOtherContext);
    push(key_event(SDL_SCANCODE_W, true));
    push(key_event(SDL_SCANCODE_F21, true));  // no such key on the shell's keyboard
    push(key_event(SDL_SCANCODE_W, false));
    after_queued_events([&, first, second] {
      seen = shell_call_texts();
      for (const ShellCall& call : shell_calls()) {
        contexts.push_back(call.context);
        EXPECT_EQ(call.window, nullptr);  // pushed events belong to no window
      }
      PlatformCoalescedKeyboardFree(first);
      PlatformCoalescedKeyboardFree(second);
      PanewrightHost_StopMainThread();
    });
  });
  EXPECT_EQ(seen, (Texts{"key 13 down", "key 13 down", "key 13 up", "key 13 up"}));
  EXPECT_EQ(contexts, (std::vector<void*>{kContext, kOtherContext, kContext, kOtherContext}));
}

// Both Shift keys report their own presses and releases; keys still down when the focus goes are
// reported up, because their releases will not reach us.
TEST(InputMonitorTest, KeysAreReportedAsPressedAndReleasedAndLosingTheFocusReleasesThem) {
  if (testkit::ran_in_own_process()) return;
  Texts seen;
  run_loop([&] {
    PlatformCoalescedKeyboard* keyboard = PlatformCoalescedKeyboardNew(kContext);
    push(key_event(SDL_SCANCODE_LSHIFT, true));
    push(key_event(SDL_SCANCODE_RSHIFT, true));
    push(key_event(SDL_SCANCODE_RSHIFT, false));
    push(key_event(SDL_SCANCODE_A, true));
    push(window_event(SDL_WINDOWEVENT_FOCUS_LOST, 0));
    after_queued_events([&, keyboard] {
      seen = shell_call_texts();
      PlatformCoalescedKeyboardFree(keyboard);
      PanewrightHost_StopMainThread();
    });
  });
  EXPECT_EQ(seen, (Texts{"key 56 down", "key 60 down", "key 60 up", "key 0 down", "key 0 up", "key 56 up"}));
}

TEST(InputMonitorTest, AFreedMonitorFinishesItsContextOnceAndHearsNothingMore) {
  if (testkit::ran_in_own_process()) return;
  Texts seen;
  void* finished = nullptr;
  run_loop([&] {
    PlatformCoalescedKeyboard* keyboard = PlatformCoalescedKeyboardNew(kContext);
    PlatformCoalescedMouse* mouse = PlatformCoalescedMouseNew(kOtherContext);
    PlatformCoalescedKeyboardFree(keyboard);
    EXPECT_TRUE(shell_calls().empty());  // the finish runs later, on the first thread
    push(key_event(SDL_SCANCODE_W, true));
    after_queued_events([&, mouse] {
      ASSERT_EQ(shell_call_texts(), Texts{"finish"});
      finished = shell_calls()[0].context;
      PlatformCoalescedMouseFree(mouse);
      after_queued_events([&] {
        seen = shell_call_texts();
        PanewrightHost_StopMainThread();
      });
    });
  });
  EXPECT_EQ(finished, kContext);
  EXPECT_EQ(seen, (Texts{"finish", "finish"}));
}

TEST(InputMonitorTest, ButtonsAndWheelTurnsReachTheMouseMonitorAndMovesOutsideAWindowDoNot) {
  if (testkit::ran_in_own_process()) return;
  Texts seen;
  run_loop([&] {
    PlatformCoalescedMouse* mouse = PlatformCoalescedMouseNew(kContext);
    push(button_event(SDL_BUTTON_LEFT, true, 0));
    push(button_event(SDL_BUTTON_LEFT, false, 0));
    push(button_event(SDL_BUTTON_RIGHT, true, 0));
    push(button_event(SDL_BUTTON_MIDDLE, true, 0));
    push(motion_event(10, 20, 0, 0));  // no window: nothing to measure against
    push(wheel_event(1.5f, -2.0f, false, 0));
    push(wheel_event(1.5f, -2.0f, true, 0));  // "natural" scrolling reports the turn of the wheel
    after_queued_events([&, mouse] {
      seen = shell_call_texts();
      PlatformCoalescedMouseFree(mouse);
      PanewrightHost_StopMainThread();
    });
  });
  EXPECT_EQ(seen, (Texts{"button 0 down", "button 0 up", "button 1 down", "button 2 down", "scroll 1.5 -2",
                         "scroll -1.5 2"}));
}

}  // namespace
