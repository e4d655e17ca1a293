/*
 * Keyboard state, read on demand. coalesced makes a shared block of key flags and gives the host
 * monitor a boxed weak reference to it. raw_input_key_notify_func writes one key's flag and the
 * event's window into that block. is_pressed and last_window read them with relaxed loads, so two
 * reads need not come from the same event.
 */
#include "panewright/keyboard.hpp"

#include <utility>

#include "input_context.hpp"
#include "keyboard_shared.hpp"
#include "panewright/application.hpp"
#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"

namespace panewright {

Keyboard Keyboard::coalesced() {
  if (!application::main_thread_started()) platform::fatal("Main thread must be started before creating coalesced keyboard");
  auto shared = std::make_shared<KeyboardShared>();
  void* context = input_context::make(input_context::Kind::Keyboard, shared);
  return Keyboard(std::move(shared), PlatformCoalescedKeyboardNew(context));
}

Keyboard::Keyboard(std::shared_ptr<KeyboardShared> shared, PlatformCoalescedKeyboard* monitor)
    : shared_(std::move(shared)), monitor_(monitor) {}

bool Keyboard::is_pressed(KeyboardKey key) const {
  auto index = static_cast<size_t>(key);
  // A KeyboardKey cast from an integer past the enum would index past key_states, so the program
  // stops instead.
  if (index >= kKeyboardKeyCount) platform::fatal("KeyboardKey out of range");
  return shared_->key_states[index].load(std::memory_order_relaxed);
}

void* Keyboard::last_window() const { return shared_->last_window.load(std::memory_order_relaxed); }

}  // namespace panewright

extern "C" void raw_input_key_notify_func(void* context, void* window, uint16_t key_code, bool down) {
  using namespace panewright;
  std::shared_ptr<KeyboardShared> shared = input_context::upgrade<KeyboardShared>(context, input_context::Kind::Keyboard);
  // Null for the sentinel context or once the Keyboard's shared state is gone; the event is then
  // dropped.
  if (!shared) return;
  std::optional<KeyboardKey> key = key_for_code(key_code);
  if (!key) return;  // a code without a key leaves every flag as it was
  shared->last_window.store(window, std::memory_order_relaxed);
  shared->key_states[static_cast<size_t>(*key)].store(down, std::memory_order_relaxed);
}
