#pragma once
// Host-internal: SDL's keys and buttons in the shell's terms. The shell's key table is built on Mac
// virtual key codes, so the host reports every key as the code of the key at the same place on an
// Apple keyboard; mouse buttons are numbered 0 left, 1 right, 2 middle, then the further buttons.

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace panewright_host {

// The Mac virtual key code of the key; none for keys that such a keyboard does not have.
std::optional<uint16_t> mac_key_code(SDL_Scancode scancode);

// The shell's number of an SDL button (SDL_BUTTON_LEFT and so on); none for SDL's unused 0.
std::optional<uint8_t> shell_mouse_button(uint8_t sdl_button);

}  // namespace panewright_host
