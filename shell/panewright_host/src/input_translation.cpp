/*
 * Translates SDL input codes into the shell's numbering: keyboard scancodes become Mac virtual key
 * codes, and SDL mouse buttons become the shell's button indices. The scancode list is turned at
 * compile time into a flat table indexed by scancode, so each lookup is a bounds check and one
 * array read. Both lookups answer std::nullopt for input the shell has no code for, and the event
 * routing drops such events.
 */
#include "panewright_host/input_translation.hpp"

#include <SDL_mouse.h>

#include <array>
#include <utility>

namespace panewright_host {
namespace {

// (SDL scancode, Mac virtual key code). Keys without a place on an Apple keyboard are left out; where
// a PC key has a counterpart in the same place (Insert and Help, Print Screen and F13, the menu key
// and the contextual-menu key), it takes that key's code.
constexpr std::pair<SDL_Scancode, uint16_t> kScancodeToMacCode[] = {
    {SDL_SCANCODE_A, 0},  {SDL_SCANCODE_S, 1},  {SDL_SCANCODE_D, 2},  {SDL_SCANCODE_F, 3},  {SDL_SCANCODE_H, 4},
    {SDL_SCANCODE_G, 5},  {SDL_SCANCODE_Z, 6},  {SDL_SCANCODE_X, 7},  {SDL_SCANCODE_C, 8},  {SDL_SCANCODE_V, 9},
    {SDL_SCANCODE_NONUSBACKSLASH, 10},  // ISO section, left of Z
    {SDL_SCANCODE_B, 11}, {SDL_SCANCODE_Q, 12}, {SDL_SCANCODE_W, 13}, {SDL_SCANCODE_E, 14}, {SDL_SCANCODE_R, 15},
    {SDL_SCANCODE_Y, 16}, {SDL_SCANCODE_T, 17}, {SDL_SCANCODE_1, 18}, {SDL_SCANCODE_2, 19}, {SDL_SCANCODE_3, 20},
    {SDL_SCANCODE_4, 21}, {SDL_SCANCODE_6, 22}, {SDL_SCANCODE_5, 23}, {SDL_SCANCODE_EQUALS, 24},
    {SDL_SCANCODE_9, 25}, {SDL_SCANCODE_7, 26}, {SDL_SCANCODE_MINUS, 27}, {SDL_SCANCODE_8, 28},
    {SDL_SCANCODE_0, 29}, {SDL_SCANCODE_RIGHTBRACKET, 30}, {SDL_SCANCODE_O, 31}, {SDL_SCANCODE_U, 32},
    {SDL_SCANCODE_LEFTBRACKET, 33}, {SDL_SCANCODE_I, 34}, {SDL_SCANCODE_P, 35}, {SDL_SCANCODE_RETURN, 36},
    {SDL_SCANCODE_L, 37}, {SDL_SCANCODE_J, 38}, {SDL_SCANCODE_APOSTROPHE, 39}, {SDL_SCANCODE_K, 40},
    {SDL_SCANCODE_SEMICOLON, 41}, {SDL_SCANCODE_BACKSLASH, 42},
    {SDL_SCANCODE_NONUSHASH, 42},  // ISO keyboards: the key in the backslash's place
    {SDL_SCANCODE_COMMA, 43}, {SDL_SCANCODE_SLASH, 44}, {SDL_SCANCODE_N, 45}, {SDL_SCANCODE_M, 46},
    {SDL_SCANCODE_PERIOD, 47}, {SDL_SCANCODE_TAB, 48}, {SDL_SCANCODE_SPACE, 49}, {SDL_SCANCODE_GRAVE, 50},
    {SDL_SCANCODE_BACKSPACE, 51}, {SDL_SCANCODE_ESCAPE, 53}, {SDL_SCANCODE_RGUI, 54}, {SDL_SCANCODE_LGUI, 55},
    {SDL_SCANCODE_LSHIFT, 56}, {SDL_SCANCODE_CAPSLOCK, 57}, {SDL_SCANCODE_LALT, 58}, {SDL_SCANCODE_LCTRL, 59},
    {SDL_SCANCODE_RSHIFT, 60}, {SDL_SCANCODE_RALT, 61}, {SDL_SCANCODE_RCTRL, 62}, {SDL_SCANCODE_F17, 64},
    {SDL_SCANCODE_KP_PERIOD, 65}, {SDL_SCANCODE_KP_MULTIPLY, 67}, {SDL_SCANCODE_KP_PLUS, 69},
    {SDL_SCANCODE_NUMLOCKCLEAR, 71},  // keypad Clear
    {SDL_SCANCODE_VOLUMEUP, 72}, {SDL_SCANCODE_VOLUMEDOWN, 73}, {SDL_SCANCODE_MUTE, 74},
    {SDL_SCANCODE_KP_DIVIDE, 75}, {SDL_SCANCODE_KP_ENTER, 76}, {SDL_SCANCODE_KP_MINUS, 78},
    {SDL_SCANCODE_F18, 79}, {SDL_SCANCODE_F19, 80}, {SDL_SCANCODE_KP_EQUALS, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_1, 83}, {SDL_SCANCODE_KP_2, 84}, {SDL_SCANCODE_KP_3, 85}, {SDL_SCANCODE_KP_4, 86},
    {SDL_SCANCODE_KP_5, 87}, {SDL_SCANCODE_KP_6, 88}, {SDL_SCANCODE_KP_7, 89}, {SDL_SCANCODE_F20, 90},
    {SDL_SCANCODE_KP_8, 91}, {SDL_SCANCODE_KP_9, 92},
    {SDL_SCANCODE_INTERNATIONAL3, 93},  // JIS yen
    {SDL_SCANCODE_INTERNATIONAL1, 94},  // JIS underscore (ro)
    {SDL_SCANCODE_KP_COMMA, 95},        // JIS keypad comma
    {SDL_SCANCODE_F5, 96}, {SDL_SCANCODE_F6, 97}, {SDL_SCANCODE_F7, 98}, {SDL_SCANCODE_F3, 99},
    {SDL_SCANCODE_F8, 100}, {SDL_SCANCODE_F9, 101},
    {SDL_SCANCODE_LANG2, 102},  // JIS Eisu
    {SDL_SCANCODE_F11, 103},
    {SDL_SCANCODE_LANG1, 104},  // JIS Kana
    {SDL_SCANCODE_F13, 105}, {SDL_SCANCODE_PRINTSCREEN, 105}, {SDL_SCANCODE_F16, 106}, {SDL_SCANCODE_F14, 107},
    {SDL_SCANCODE_SCROLLLOCK, 107}, {SDL_SCANCODE_F10, 109}, {SDL_SCANCODE_APPLICATION, 110},
    {SDL_SCANCODE_MENU, 110}, {SDL_SCANCODE_F12, 111}, {SDL_SCANCODE_F15, 113}, {SDL_SCANCODE_PAUSE, 113},
    {SDL_SCANCODE_HELP, 114}, {SDL_SCANCODE_INSERT, 114}, {SDL_SCANCODE_HOME, 115}, {SDL_SCANCODE_PAGEUP, 116},
    {SDL_SCANCODE_DELETE, 117}, {SDL_SCANCODE_F4, 118}, {SDL_SCANCODE_END, 119}, {SDL_SCANCODE_F2, 120},
    {SDL_SCANCODE_PAGEDOWN, 121}, {SDL_SCANCODE_F1, 122}, {SDL_SCANCODE_LEFT, 123}, {SDL_SCANCODE_RIGHT, 124},
    {SDL_SCANCODE_DOWN, 125}, {SDL_SCANCODE_UP, 126},
};

// Marks scancodes with no entry in the list; every code the list assigns lies below 128, so this
// value never collides with a real key.
constexpr uint16_t kNoCode = 0xFFFF;

// Fills every slot with kNoCode, then writes each pair of the list into its scancode's slot. It
// runs during constant evaluation, so an entry whose scancode fell outside the table would stop
// compilation instead of writing past it. Several scancodes may share a code (Print Screen and F13
// both give 105), and each still gets its own slot.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> build_code_table() {
  std::array<uint16_t, SDL_NUM_SCANCODES> table{};
  for (auto& code : table) code = kNoCode;
  for (auto [scancode, code] : kScancodeToMacCode) table[scancode] = code;
  return table;
}

// mac_key_code reads only this table, never the list.
constexpr std::array<uint16_t, SDL_NUM_SCANCODES> kCodeTable = build_code_table();

}  // namespace

// The range check comes before indexing, since a scancode from outside SDL's enumeration would
// read past the table. An optional is needed because 0 is a real code: SDL_SCANCODE_A gives 0,
// while SDL_SCANCODE_UNKNOWN has no entry and gives std::nullopt.
std::optional<uint16_t> mac_key_code(SDL_Scancode scancode) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES || kCodeTable[scancode] == kNoCode) return std::nullopt;
  return kCodeTable[scancode];
}

// SDL numbers buttons left 1, middle 2, right 3, X1 4, X2 5, but the shell puts right before
// middle. So the three main buttons are mapped one by one, and every higher button drops by one:
// X1 (4) becomes 3 and X2 (5) becomes 4. Button 0 gives std::nullopt, and since the default case
// only sees values of 4 or more, the subtraction never wraps.
std::optional<uint8_t> shell_mouse_button(uint8_t sdl_button) {
  switch (sdl_button) {
    case 0: return std::nullopt;
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return static_cast<uint8_t>(sdl_button - 1);  // X1 is 3, X2 is 4, and so on
  }
}

}  // namespace panewright_host
