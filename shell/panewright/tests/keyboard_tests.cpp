/*
 * Tests of the shell's keyboard input. The host's monitor calls raw_input_key_notify_func with a
 * context from input_context::make, which sets or clears one flag per key in
 * KeyboardShared::key_states and records the event's window. A local table of code runs gives the
 * key that each code must set, and the tests compare both the flags and key_for_code with it.
 * Null, the sentinel and contexts whose state is gone are ignored, and each context is released
 * with raw_input_finish_event_context.
 */
#include "panewright/keyboard.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "input_context.hpp"
#include "keyboard_shared.hpp"
#include "panewright_host/panewright_host.h"

namespace {

using panewright::KeyboardKey;
using panewright::KeyboardShared;
namespace input_context = panewright::input_context;

// The host's key codes and the keys they stand for, as runs: codes first..last give keys
// first_key, first_key + 1, ...
struct Run {
  uint16_t first_code, last_code;
  uint8_t first_key;
};
// The runs are in ascending code order and do not overlap. Codes in the gaps, such as 66, 68, 108,
// 112 and anything above 126, have no key.
constexpr Run kKeyRuns[] = {
    {0, 9, 0},      {10, 10, 123},  {11, 35, 10},   {36, 36, 65},    {37, 47, 35},   {48, 48, 66},
    {49, 49, 67},   {50, 50, 46},   {51, 51, 68},   {52, 52, 52},    {53, 53, 69},   {54, 54, 75},
    {55, 55, 70},   {56, 56, 71},   {57, 57, 72},   {58, 58, 73},    {59, 59, 74},   {60, 62, 76},
    {63, 63, 79},   {64, 64, 80},   {65, 65, 47},   {67, 67, 48},    {69, 69, 49},   {71, 71, 136},
    {72, 74, 81},   {75, 75, 51},   {76, 76, 52},   {78, 78, 53},    {79, 80, 84},   {81, 89, 54},
    {90, 90, 86},   {91, 92, 63},   {93, 95, 115},  {96, 101, 87},   {102, 102, 118}, {103, 103, 93},
    {104, 104, 119}, {105, 107, 94}, {109, 111, 97}, {113, 126, 100},
};

std::optional<uint8_t> expected_key(uint16_t code) {
  for (const Run& run : kKeyRuns) {
    // The key is found by its offset within the run: code 100 lies in {96, 101, 87}, giving 87 + 4
    // = 91.
    if (code >= run.first_code && code <= run.last_code) return static_cast<uint8_t>(run.first_key + (code - run.first_code));
  }
  return std::nullopt;
}

std::set<size_t> pressed(const KeyboardShared& shared) {
  std::set<size_t> keys;
  for (size_t i = 0; i < shared.key_states.size(); ++i) {
    if (shared.key_states[i].load()) keys.insert(i);
  }
  return keys;
}

// Every code sets exactly its own key (or, without a key, nothing) and clears it again.
TEST(KeyboardTest, EveryHostCodeSetsExactlyItsKey) {
  // Every code up to 129 is tried, then 130, 261, 523, ... 33535 by doubling plus one. A uint32_t
  // lets the loop pass 0xFFFF and stop at 67071 without wrapping.
  for (uint32_t code = 0; code <= 0xFFFF; code = code < 130 ? code + 1 : code * 2 + 1) {
    // Fresh state for each round, so a flag left set by one code cannot show up under the next.
    auto shared = std::make_shared<KeyboardShared>();
    void* context = input_context::make(input_context::Kind::Keyboard, shared);
    std::optional<uint8_t> key = expected_key(static_cast<uint16_t>(code));
    std::set<size_t> expected;
    if (key) expected.insert(*key);

    raw_input_key_notify_func(context, nullptr, static_cast<uint16_t>(code), true);
    EXPECT_EQ(pressed(*shared), expected) << "code " << code;
    raw_input_key_notify_func(context, nullptr, static_cast<uint16_t>(code), false);
    EXPECT_TRUE(pressed(*shared).empty()) << "code " << code;
    // key_for_code must agree with the table, including codes that have no key.
    EXPECT_EQ(panewright::key_for_code(static_cast<uint16_t>(code)),
              key ? std::optional<KeyboardKey>(KeyboardKey{*key}) : std::nullopt);
    raw_input_finish_event_context(context);
  }
}

TEST(KeyboardTest, TheKeysTheCameraUsesAndTheListOfAllKeys) {
  EXPECT_EQ(static_cast<int>(KeyboardKey::A), 0);
  EXPECT_EQ(static_cast<int>(KeyboardKey::S), 1);
  EXPECT_EQ(static_cast<int>(KeyboardKey::D), 2);
  EXPECT_EQ(static_cast<int>(KeyboardKey::Q), 11);
  EXPECT_EQ(static_cast<int>(KeyboardKey::W), 12);
  EXPECT_EQ(static_cast<int>(KeyboardKey::E), 13);
  const auto& keys = panewright::all_keys();
  // The list holds all 160 keys, each at the index equal to its value.
  ASSERT_EQ(keys.size(), 160u);
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(static_cast<size_t>(keys[i]), i);
}

TEST(KeyboardTest, TheLastWindowFollowsEveryEventAlsoOneWithoutAWindow) {
  auto shared = std::make_shared<KeyboardShared>();
  void* context = input_context::make(input_context::Kind::Keyboard, shared);
  int native_window = 0;
  raw_input_key_notify_func(context, &native_window, 13, true);
  EXPECT_EQ(shared->last_window.load(), &native_window);
  raw_input_key_notify_func(context, nullptr, 13, false);
  // A null window replaces the earlier one rather than being skipped.
  EXPECT_EQ(shared->last_window.load(), nullptr);
  // Code 13 lies in the run {11, 35, 10}, so its key is 10 + 2 = 12, and the release clears it.
  EXPECT_FALSE(shared->key_states[12].load());
  raw_input_finish_event_context(context);
}

// The sentinel, a null context and a context whose state is gone are ignored by every shell function.
TEST(InputContextTest, SentinelAndDeadContextsAreIgnored) {
  auto keyboard = std::make_shared<KeyboardShared>();
  void* dead_keyboard = input_context::make(input_context::Kind::Keyboard, keyboard);
  keyboard.reset();
  // The last context's state was dropped just above, so its weak reference no longer resolves.
  for (void* context : {PANEWRIGHT_HOST_NO_CONTEXT, static_cast<void*>(nullptr), dead_keyboard}) {
    raw_input_key_notify_func(context, nullptr, 13, true);
  }
  // The dead keyboard context is left out here, because handing a keyboard context to a mouse
  // function is fatal, as the next test shows.
  for (void* context : {PANEWRIGHT_HOST_NO_CONTEXT, static_cast<void*>(nullptr)}) {
    raw_input_mouse_move(context, &context, 1, 2, 0, 3);
    raw_input_mouse_button(context, nullptr, 0, true);
    raw_input_mouse_scroll(context, nullptr, 1, 1);
    raw_input_finish_event_context(context);
    raw_input_finish_mouse_event_context(context);
  }
  raw_input_finish_event_context(dead_keyboard);  // frees the box: the leak checker sees the rest
  // Both names are one exported function, so finishing a mouse context and finishing a keyboard
  // context is the same call.
  EXPECT_EQ(&raw_input_finish_event_context, &raw_input_finish_mouse_event_context);
}

TEST(InputContextDeathTest, AContextOfTheOtherDeviceIsFatal) {
  auto keyboard = std::make_shared<KeyboardShared>();
  void* context = input_context::make(input_context::Kind::Keyboard, keyboard);
  EXPECT_DEATH(raw_input_mouse_scroll(context, nullptr, 1, 1), "An input callback was given a context of the other device");
  raw_input_finish_event_context(context);
}

TEST(KeyboardDeathTest, CreatingOneBeforeTheMainThreadStartsIsFatal) {
  EXPECT_DEATH(panewright::Keyboard::coalesced(), "Main thread must be started before creating coalesced keyboard");
}

}  // namespace
