#pragma once
// For tests that push SDL events: run a check once the run loop has routed every event queued so far.

#include <SDL.h>

#include <utility>

#include "panewright_host/main_thread_dispatch.hpp"
#include "platform/fatal.hpp"
#include "platform/unique_function.hpp"

namespace panewright_host_test {

// Posts `then` to the first thread; it runs once no SDL event other than the run loop's own wake-ups
// (user events) waits in SDL's queue. The loop routes one event per turn, so each re-post lets one
// more event through. The loop takes SDL's events only once video is up.
inline void after_queued_events(platform::UniqueFunction<void()> then) {
  panewright_host::post_to_main_thread([then = std::move(then)]() mutable {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) platform::fatal("after_queued_events: SDL video is not up, so no event is routed");
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_USEREVENT - 1) > 0) {
      after_queued_events(std::move(then));
    } else {
      then();
    }
  });
}

inline void push(SDL_Event event) { SDL_PushEvent(&event); }

inline SDL_Event key_event(SDL_Scancode scancode, bool down, uint32_t window_id = 0) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.windowID = window_id;
  event.key.keysym.scancode = scancode;
  return event;
}

inline SDL_Event window_event(SDL_WindowEventID what, uint32_t window_id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  event.window.windowID = window_id;
  return event;
}

inline SDL_Event motion_event(int x, int y, uint32_t buttons_held, uint32_t window_id) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = buttons_held;
  event.motion.windowID = window_id;
  return event;
}

inline SDL_Event button_event(uint8_t sdl_button, bool down, uint32_t window_id) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = sdl_button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.windowID = window_id;
  return event;
}

inline SDL_Event wheel_event(float dx, float dy, bool flipped, uint32_t window_id) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.preciseX = dx;
  event.wheel.preciseY = dy;
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  event.wheel.windowID = window_id;
  return event;
}

}  // namespace panewright_host_test
