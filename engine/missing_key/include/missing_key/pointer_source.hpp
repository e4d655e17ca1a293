#pragma once
// Where the input task reads the keys and the pointer. The program reads the window shell's polled
// keyboard and mouse (shell_keys, shell_pointer); tests hand in their own.

#include <cstdint>
#include <memory>
#include <optional>

#include "panewright/keyboard_key.hpp"

namespace missing_key {

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual bool is_down(panewright::KeyboardKey key) const = 0;
};

struct PointerPosition {
  double x = 0.0;  // window coordinates, origin at the top-left
  double y = 0.0;
};

class PointerSource {
 public:
  virtual ~PointerSource() = default;
  virtual bool button_down(uint8_t button) const = 0;
  // The last position reported inside a window; none before the first.
  virtual std::optional<PointerPosition> position() const = 0;
};

// The shell's coalesced keyboard and mouse. Creating either before the shell's main thread runs is a
// fatal stop ("Main thread must be started before creating coalesced keyboard" / "... mouse").
std::unique_ptr<KeySource> shell_keys();
std::unique_ptr<PointerSource> shell_pointer();

}  // namespace missing_key
