/*
 * Checks the table that turns SDL scancodes into the shell's key codes and the numbering of mouse
 * buttons. A sample of scancodes is checked against their expected codes, and a few scancodes must
 * give no code at all. A sweep over every scancode then shows that the reported codes cover 0 to
 * 126 except a fixed set. Buttons are checked at both ends of their range.
 */
#include "panewright_host/input_translation.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using panewright_host::mac_key_code;
using panewright_host::shell_mouse_button;

TEST(InputTranslationTest, KeysTakeTheCodeOfTheKeyInTheSamePlace) {
  struct Case {
    SDL_Scancode scancode;
    uint16_t code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, 0},         {SDL_SCANCODE_S, 1},          {SDL_SCANCODE_D, 2},
      {SDL_SCANCODE_Q, 12},        {SDL_SCANCODE_W, 13},         {SDL_SCANCODE_E, 14},
      {SDL_SCANCODE_1, 18},        {SDL_SCANCODE_5, 23},         {SDL_SCANCODE_0, 29},
      {SDL_SCANCODE_RETURN, 36},   {SDL_SCANCODE_TAB, 48},       {SDL_SCANCODE_SPACE, 49},
      {SDL_SCANCODE_GRAVE, 50},    {SDL_SCANCODE_BACKSPACE, 51}, {SDL_SCANCODE_ESCAPE, 53},
      {SDL_SCANCODE_LGUI, 55},     {SDL_SCANCODE_RGUI, 54},      {SDL_SCANCODE_LSHIFT, 56},
      {SDL_SCANCODE_RSHIFT, 60},   {SDL_SCANCODE_LALT, 58},      {SDL_SCANCODE_RALT, 61},
      {SDL_SCANCODE_LCTRL, 59},    {SDL_SCANCODE_RCTRL, 62},     {SDL_SCANCODE_CAPSLOCK, 57},
      {SDL_SCANCODE_KP_ENTER, 76}, {SDL_SCANCODE_KP_0, 82},      {SDL_SCANCODE_KP_7, 89},
      {SDL_SCANCODE_KP_8, 91},     {SDL_SCANCODE_NUMLOCKCLEAR, 71}, {SDL_SCANCODE_NONUSBACKSLASH, 10},
      {SDL_SCANCODE_F1, 122},      {SDL_SCANCODE_F3, 99},        {SDL_SCANCODE_F12, 111},
      {SDL_SCANCODE_F13, 105},     {SDL_SCANCODE_F20, 90},       {SDL_SCANCODE_INSERT, 114},
      {SDL_SCANCODE_DELETE, 117},  {SDL_SCANCODE_LEFT, 123},     {SDL_SCANCODE_UP, 126},
  };
  for (const Case& c : cases) {
    // Compared as optionals, so an absent code fails as well as a wrong one. The failure message
    // names the scancode through SDL.
    EXPECT_EQ(mac_key_code(c.scancode), std::optional<uint16_t>(c.code)) << SDL_GetScancodeName(c.scancode);
  }
  // SDL_NUM_SCANCODES is one past the last scancode, so it checks input out of range.
  for (SDL_Scancode none : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F21, SDL_SCANCODE_POWER, SDL_SCANCODE_AC_BACK,
                            SDL_NUM_SCANCODES}) {
    EXPECT_EQ(mac_key_code(none), std::nullopt) << none;
  }
}

// Every code the host reports is one the shell has a key for, and every key the shell has is reachable
// except Function (no PC key) and the code between Delete and Escape (no key at all).
TEST(InputTranslationTest, TheReportedCodesAreExactlyTheShellsKeys) {
  // Codes that no scancode may give. The other 119 codes below 127 must each be reached.
  const std::set<uint16_t> without_key = {52, 63, 66, 68, 70, 77, 108, 112};
  std::set<uint16_t> reached;
  // Every scancode from 0 to SDL_NUM_SCANCODES - 1 is tried, so a code reached from any one of
  // them counts.
  for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
    if (auto code = mac_key_code(static_cast<SDL_Scancode>(scancode))) {
      EXPECT_LT(*code, 127) << scancode;
      EXPECT_FALSE(without_key.count(*code)) << "scancode " << scancode << " gives code " << *code;
      reached.insert(*code);
    }
  }
  for (uint16_t code = 0; code < 127; ++code) {
    if (!without_key.count(code)) {
      EXPECT_TRUE(reached.count(code)) << "no key gives code " << code;
    }
  }
}

TEST(InputTranslationTest, ButtonsCountFromLeftRightMiddle) {
  EXPECT_EQ(shell_mouse_button(SDL_BUTTON_LEFT), 0);
  EXPECT_EQ(shell_mouse_button(SDL_BUTTON_RIGHT), 1);
  EXPECT_EQ(shell_mouse_button(SDL_BUTTON_MIDDLE), 2);
  EXPECT_EQ(shell_mouse_button(SDL_BUTTON_X1), 3);
  EXPECT_EQ(shell_mouse_button(SDL_BUTTON_X2), 4);
  // The highest button a byte can name still maps one lower, so the mapping is not clamped. SDL's
  // button 0 names no button and gives none.
  EXPECT_EQ(shell_mouse_button(255), 254);
  EXPECT_EQ(shell_mouse_button(0), std::nullopt);
}

}  // namespace
