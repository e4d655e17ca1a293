#pragma once
// Keyboard: polled key state. The host's key monitor sets and clears one flag per key on the first
// thread as keys go down and up; any thread asks whether a key is down right now (without a lock, so
// a change shows some time after it happened).

#include <memory>

#include "panewright/keyboard_key.hpp"

struct PlatformCoalescedKeyboard;

namespace panewright {

struct KeyboardShared;

class Keyboard {
 public:
  // Any thread, after application::main (else fatal "Main thread must be started before creating
  // coalesced keyboard").
  static Keyboard coalesced();

  Keyboard(Keyboard&& other) noexcept;
  Keyboard& operator=(Keyboard&& other) noexcept;
  ~Keyboard();

  bool is_pressed(KeyboardKey key) const;
  // The native window of the last key event; null when it came without one.
  void* last_window() const;

 private:
  Keyboard(std::shared_ptr<KeyboardShared> shared, PlatformCoalescedKeyboard* monitor);
  void release();

  std::shared_ptr<KeyboardShared> shared_;
  PlatformCoalescedKeyboard* monitor_;
};

}  // namespace panewright
