#pragma once
// KeyboardKey: the shell's 160 keys, and the map from the Mac virtual key codes that the host reports
// to them. Values that no host key reaches exist (so that the table has the same shape everywhere)
// and are never set.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace panewright {

enum class KeyboardKey : uint8_t {
  A = 0, S, D, F, H, G, Z, X, C, V,
  B = 10, Q, W, E, R, Y, T, Num1, Num2, Num3, Num4, Num6, Num5, Equal, Num9, Num7, Minus, Num8, Num0,
  RightBracket, O, U, LeftBracket, I, P,
  L = 35, J, Quote, K, Semicolon, Backslash, Comma, Slash, N, M, Period,
  Grave = 46, KeypadDecimal, KeypadMultiply, KeypadPlus,
  KeypadDivide = 51, KeypadEnter, KeypadMinus, KeypadEquals,
  Keypad0 = 55, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  Return = 65, Tab, Space, Delete, Escape,
  Command = 70, Shift, CapsLock, Option, Control, RightCommand, RightShift, RightOption, RightControl, Function,
  F17 = 80, VolumeUp, VolumeDown, Mute, F18, F19, F20,
  F5 = 87, F6, F7, F3, F8, F9, F11, F13, F16, F14, F10, ContextualMenu, F12, F15,
  Help = 101, Home, PageUp, ForwardDelete, F4, End, F2, PageDown, F1,
  LeftArrow = 110, RightArrow, DownArrow, UpArrow,
  JisYen = 115, JisUnderscore, JisKeypadComma, JisEisu, JisKana,
  IsoSection = 123,
  KeypadClear = 136,
  Last = 159,
};

inline constexpr size_t kKeyboardKeyCount = 160;

// The 160 values in order.
const std::array<KeyboardKey, kKeyboardKeyCount>& all_keys();

// The key a Mac virtual key code stands for; none for codes without a key (66, 68, 70, 77, 108, 112,
// and 127 and above).
std::optional<KeyboardKey> key_for_code(uint16_t key_code);

}  // namespace panewright
