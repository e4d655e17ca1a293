#pragma once
// Keyboard: polled key state. The host's key monitor sets and clears one flag per key on the first
// thread as keys go down and up; any thread asks whether a key is down right now (without a lock, so
// a change shows some time after it happened).

#include <memory>

#include "panewright/host_handle.hpp"
#include "panewright/keyboard_key.hpp"
#include "panewright_host/panewright_host.h"

namespace panewright {

struct KeyboardShared;

class Keyboard {
 public:
  // Any thread, after application::main (else fatal "Main thread must be started before creating
  // coalesced keyboard").
  static Keyboard coalesced();

  bool is_pressed(KeyboardKey key) const;
  // The native window of the last key event; null when it came without one.
  void* last_window() const;

 private:
  Keyboard(std::shared_ptr<KeyboardShared> shared, PlatformCoalescedKeyboard* monitor);

  std::shared_ptr<KeyboardShared> shared_;
  // Freed first: the monitor's removal and the context's finish follow on the first thread.
  HostHandle<PlatformCoalescedKeyboard, &PlatformCoalescedKeyboardFree> monitor_;
};

}  // namespace panewright
