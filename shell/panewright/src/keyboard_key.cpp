/*
 * Maps host key codes to KeyboardKey values through a fixed 128-entry table, and lists every
 * KeyboardKey in enum order. In the table, entries equal to kNone mark codes that have no key.
 * key_for_code rejects both codes past the table and kNone entries. all_keys builds its array at
 * compile time, and every call returns the same array.
 */
#include "panewright/keyboard_key.hpp"

#include <iterator>

namespace panewright {
namespace {

using enum KeyboardKey;

// Marks a table slot with no key. It must differ from every real KeyboardKey value, or that key's
// code would read as absent.
constexpr uint8_t kNone = 0xFF;

// Indexed by Mac virtual key code.
constexpr KeyboardKey kKeyForCode[] = {
    A, S, D, F, H, G, Z, X, C, V,                                              // 0-9
    IsoSection,                                                                // 10
    B, Q, W, E, R, Y, T, Num1, Num2, Num3, Num4, Num6, Num5, Equal, Num9, Num7,  // 11-26
    Minus, Num8, Num0, RightBracket, O, U, LeftBracket, I, P,                  // 27-35
    Return,                                                                    // 36
    L, J, Quote, K, Semicolon, Backslash, Comma, Slash, N, M, Period,          // 37-47
    Tab, Space, Grave, Delete,                                                 // 48-51
    KeypadEnter,  // 52: no key of its own; reported like keypad Enter
    Escape, RightCommand, Command, Shift, CapsLock, Option, Control,            // 53-59
    RightShift, RightOption, RightControl, Function, F17,                      // 60-64
    KeypadDecimal, KeyboardKey{kNone}, KeypadMultiply, KeyboardKey{kNone},       // 65-68
    KeypadPlus, KeyboardKey{kNone}, KeypadClear,                               // 69-71
    VolumeUp, VolumeDown, Mute, KeypadDivide, KeypadEnter, KeyboardKey{kNone},  // 72-77
    KeypadMinus, F18, F19, KeypadEquals,                                       // 78-81
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7,    // 82-89
    F20, Keypad8, Keypad9,                                                     // 90-92
    JisYen, JisUnderscore, JisKeypadComma,                                     // 93-95
    F5, F6, F7, F3, F8, F9, JisEisu, F11, JisKana, F13, F16, F14,              // 96-107
    KeyboardKey{kNone}, F10, ContextualMenu, F12, KeyboardKey{kNone},           // 108-112
    F15, Help, Home, PageUp, ForwardDelete, F4, End, F2, PageDown, F1,         // 113-122
    LeftArrow, RightArrow, DownArrow, UpArrow,                                 // 123-126
    KeyboardKey{kNone},                                                        // 127
};
// Keeps the table covering exactly codes 0 to 127, which the std::size bound in key_for_code
// relies on.
static_assert(std::size(kKeyForCode) == 128, "one entry per code 0-127");

// Casts each index from 0 to count-1 back to a KeyboardKey, so it relies on the enum's values
// running without gaps from 0, the same indexing Keyboard::is_pressed uses.
constexpr std::array<KeyboardKey, kKeyboardKeyCount> make_all_keys() {
  std::array<KeyboardKey, kKeyboardKeyCount> keys{};
  for (size_t i = 0; i < kKeyboardKeyCount; ++i) keys[i] = static_cast<KeyboardKey>(i);
  return keys;
}

}  // namespace

const std::array<KeyboardKey, kKeyboardKeyCount>& all_keys() {
  static constexpr std::array<KeyboardKey, kKeyboardKeyCount> keys = make_all_keys();
  return keys;
}

// Example: code 200 is past the table and code 66 holds kNone, so both give nullopt; code 0 gives
// A.
std::optional<KeyboardKey> key_for_code(uint16_t key_code) {
  if (key_code >= std::size(kKeyForCode) || kKeyForCode[key_code] == KeyboardKey{kNone}) return std::nullopt;
  return kKeyForCode[key_code];
}

}  // namespace panewright
