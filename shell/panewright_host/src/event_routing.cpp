#include "panewright_host/event_routing.hpp"

#include <SDL.h>

#include <bitset>
#include <optional>
#include <vector>

#include "input_monitors.hpp"
#include "native_window.hpp"
#include "panewright_host/input_translation.hpp"
#include "panewright_host/panewright_host.h"

namespace panewright_host {
namespace {

// The Mac key codes reported down and not yet up (first thread). Key releases that happen while no
// window of ours has the focus never reach us, so losing the focus reports these keys up.
std::bitset<128> keys_reported_down;

// Reports to every installed monitor of a kind. By index: a report may install another monitor.
template <class Report>
void report_to(const std::vector<void*>& contexts, Report report) {
  for (size_t i = 0; i < contexts.size(); ++i) report(contexts[i]);
}

SDL_Window* window_with_id(uint32_t id) {
  if (id == 0 || !SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  return SDL_GetWindowFromID(id);
}

void report_key(SDL_Window* window, uint16_t code, bool down) {
  if (code < keys_reported_down.size()) keys_reported_down[code] = down;
  report_to(keyboard_monitor_contexts(), [&](void* context) { raw_input_key_notify_func(context, window, code, down); });
}

void route_key(const SDL_KeyboardEvent& key) {
  std::optional<uint16_t> code = mac_key_code(key.keysym.scancode);
  if (!code) return;  // no such key on the keyboard the shell knows
  report_key(window_with_id(key.windowID), *code, key.state == SDL_PRESSED);
}

void release_reported_keys(SDL_Window* window) {
  for (uint16_t code = 0; code < keys_reported_down.size(); ++code) {
    if (keys_reported_down[code]) report_key(window, code, false);
  }
}

// A move without a button held: a drag does not move the shell's pointer.
void route_motion(const SDL_MouseMotionEvent& motion) {
  if (motion.state != 0) return;
  SDL_Window* window = window_with_id(motion.windowID);
  if (!window) return;
  int height = 0;
  SDL_GetWindowSize(window, nullptr, &height);
  // SDL measures in window units (pixels on X11); the shell, like the window's size, in points.
  const double per_point = window_units_per_point(window);
  const double x = motion.x / per_point, y = motion.y / per_point, max_y = height / per_point;
  report_to(mouse_monitor_contexts(), [&](void* context) { raw_input_mouse_move(context, window, x, y, 0.0, max_y); });
}

void route_button(const SDL_MouseButtonEvent& event) {
  std::optional<uint8_t> button = shell_mouse_button(event.button);
  if (!button) return;
  SDL_Window* window = window_with_id(event.windowID);
  bool down = event.state == SDL_PRESSED;
  report_to(mouse_monitor_contexts(), [&](void* context) { raw_input_mouse_button(context, window, *button, down); });
}

void route_wheel(const SDL_MouseWheelEvent& wheel) {
  double flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
  SDL_Window* window = window_with_id(wheel.windowID);
  double dx = flip * wheel.preciseX, dy = flip * wheel.preciseY;
  report_to(mouse_monitor_contexts(), [&](void* context) { raw_input_mouse_scroll(context, window, dx, dy); });
}

void route_window_event(const SDL_WindowEvent& event) {
  SDL_Window* window = window_with_id(event.windowID);
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // The host object owns the native window: closing only hides it.
      if (window) SDL_HideWindow(window);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      release_reported_keys(window);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (NativeWindow* native = native_window_of(window); native && native->size_notify) {
        PanewrightHostSurfaceSize size = measure_in_points(*native);
        native->size_notify(size.width * size.scale, size.height * size.scale, size.scale);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void route_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      route_key(event.key);
      break;
    case SDL_MOUSEMOTION:
      route_motion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      route_button(event.button);
      break;
    case SDL_MOUSEWHEEL:
      route_wheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      route_window_event(event.window);
      break;
    default:
      break;  // the rest (quit requests included) is not the shell's business
  }
}

}  // namespace panewright_host
