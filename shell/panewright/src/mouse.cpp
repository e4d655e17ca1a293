/*
 * Pointer state shared between the host's mouse monitor and Mouse readers. coalesced creates a
 * MouseShared and registers a boxed weak reference to it with the host. The raw_input_mouse_*
 * callbacks upgrade that reference on each event and write into it, and the getters read it back.
 * The location has several fields, so it sits under location_mutex. Buttons, scroll totals and
 * last_window are separate relaxed atomics, so a reader may see them from different events.
 */
#include "panewright/mouse.hpp"

#include <utility>

#include "input_context.hpp"
#include "mouse_shared.hpp"
#include "panewright/application.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"

namespace panewright {
namespace {

// A compare-and-swap loop on the value (fetch_add on atomic<double> is not lock-free everywhere).
void add_to(std::atomic<double>& total, double delta) {
  // On failure compare_exchange_weak reloads seen with the current total and the loop retries, so
  // no concurrent add is lost; e.g. a total of 1.5 and a delta of 0.5 store 2.0.
  double seen = total.load(std::memory_order_relaxed);
  while (!total.compare_exchange_weak(seen, seen + delta, std::memory_order_relaxed)) {
  }
}

std::shared_ptr<MouseShared> upgrade(void* context) {
  return input_context::upgrade<MouseShared>(context, input_context::Kind::Mouse);
}

}  // namespace

void MouseLocation::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "MouseLocation")
      .field("pos_x", pos_x)
      .field("pos_y", pos_y)
      .field("min_x", min_x)
      .field("max_y", max_y)
      .field("window", reinterpret_cast<uintptr_t>(window))
      .finish();
}

Mouse Mouse::coalesced() {
  if (!application::main_thread_started()) platform::fatal("Main thread must be started before creating coalesced mouse");
  auto shared = std::make_shared<MouseShared>();
  void* context = input_context::make(input_context::Kind::Mouse, shared);
  return Mouse(std::move(shared), PlatformCoalescedMouseNew(context));
}

Mouse::Mouse(std::shared_ptr<MouseShared> shared, PlatformCoalescedMouse* monitor)
    : shared_(std::move(shared)), monitor_(monitor) {}

std::optional<MouseLocation> Mouse::window_pos() const {
  auto guard = shared_->location_mutex.lock(MouseShared::kPoisoned);
  return shared_->location;
}

bool Mouse::button_state(uint8_t button) const {
  if (button >= kButtonSlots) return false;
  return shared_->buttons[button].load(std::memory_order_relaxed);
}

double Mouse::scroll_delta_x() const { return shared_->scroll_delta_x.load(std::memory_order_relaxed); }
double Mouse::scroll_delta_y() const { return shared_->scroll_delta_y.load(std::memory_order_relaxed); }
void* Mouse::last_window() const { return shared_->last_window.load(std::memory_order_relaxed); }

}  // namespace panewright

using panewright::MouseShared;

extern "C" void raw_input_mouse_move(void* context, void* window, double x, double y, double min_x, double max_y) {
  std::shared_ptr<MouseShared> shared = panewright::upgrade(context);
  // Moves without a window are dropped, so location keeps the last position inside a window and
  // such moves never change last_window.
  if (!shared || !window) return;
  {
    auto guard = shared->location_mutex.lock(MouseShared::kPoisoned);
    shared->location = panewright::MouseLocation{x, y, min_x, max_y, window};
  }
  // Stored after the lock is released, so a reader can briefly see the new location with the
  // previous last_window.
  shared->last_window.store(window, std::memory_order_relaxed);
}

extern "C" void raw_input_mouse_button(void* context, void* window, uint8_t button, bool down) {
  std::shared_ptr<MouseShared> shared = panewright::upgrade(context);
  if (!shared || button >= panewright::Mouse::kButtonSlots) return;
  // Unlike moves, button and scroll events store their window even when it is null.
  shared->buttons[button].store(down, std::memory_order_relaxed);
  shared->last_window.store(window, std::memory_order_relaxed);
}

extern "C" void raw_input_mouse_scroll(void* context, void* window, double dx, double dy) {
  std::shared_ptr<MouseShared> shared = panewright::upgrade(context);
  if (!shared) return;
  // Each axis is added on its own, so a reader between the two adds can see dx applied but not yet
  // dy.
  panewright::add_to(shared->scroll_delta_x, dx);
  panewright::add_to(shared->scroll_delta_y, dy);
  shared->last_window.store(window, std::memory_order_relaxed);
}
