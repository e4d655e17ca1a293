/*
 * Adapts the panewright coalesced keyboard and mouse to `KeySource` and `PointerSource`;
 * `shell_keys` and `shell_pointer` hand them out as `unique_ptr`s.
 */
#include "missing_key/pointer_source.hpp"
#include "panewright/keyboard.hpp"
#include "panewright/mouse.hpp"

namespace missing_key {
namespace {

class ShellKeys final : public KeySource {
 public:
  ShellKeys() : keyboard_(panewright::Keyboard::coalesced()) {}
  bool is_down(panewright::KeyboardKey key) const override { return keyboard_.is_pressed(key); }

 private:
  panewright::Keyboard keyboard_;
};

class ShellPointer final : public PointerSource {
 public:
  ShellPointer() : mouse_(panewright::Mouse::coalesced()) {}
  bool button_down(uint8_t button) const override { return mouse_.button_state(button); }
  // Empty when the mouse has no window position, which makes `input_tick` keep the position it
  // stored last.
  std::optional<PointerPosition> position() const override {
    auto location = mouse_.window_pos();
    if (!location) return std::nullopt;
    // The coordinates are passed through as given; truncation to pixels happens in `input_tick`.
    return PointerPosition{location->pos_x, location->pos_y};
  }

 private:
  panewright::Mouse mouse_;
};

}  // namespace

std::unique_ptr<KeySource> shell_keys() { return std::make_unique<ShellKeys>(); }
std::unique_ptr<PointerSource> shell_pointer() { return std::make_unique<ShellPointer>(); }

}  // namespace missing_key
