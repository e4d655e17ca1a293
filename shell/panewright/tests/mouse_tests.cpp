/*
 * Tests of the shell's mouse input. raw_input_mouse_move, raw_input_mouse_button and
 * raw_input_mouse_scroll update a MouseShared reached through a mouse context. MouseFixture
 * creates that state and context and releases the context when each test ends.
 */
#include "panewright/mouse.hpp"

#include <gtest/gtest.h>

#include "input_context.hpp"
#include "mouse_shared.hpp"
#include "panewright_host/panewright_host.h"

namespace {

using panewright::MouseLocation;
using panewright::MouseShared;
namespace input_context = panewright::input_context;

// A mouse state and the context a host monitor would report with.
struct MouseFixture : testing::Test {
  std::shared_ptr<MouseShared> shared = std::make_shared<MouseShared>();
  // Members are initialized in declaration order, so shared is already set when the context is
  // made from it.
  void* context = input_context::make(input_context::Kind::Mouse, shared);
  int window = 0;  // stands in for a native window
  void* native = &window;

  ~MouseFixture() override { raw_input_finish_mouse_event_context(context); }
  std::optional<MouseLocation> location() {
    // The location is guarded by location_mutex, so it is read under that lock.
    auto guard = shared->location_mutex.lock(MouseShared::kPoisoned);
    return shared->location;
  }
};

TEST_F(MouseFixture, AMoveInAWindowIsItsLocationAndAMoveWithoutOneChangesNothing) {
  raw_input_mouse_move(context, nullptr, 1, 2, 0, 480);
  EXPECT_EQ(location(), std::nullopt);
  raw_input_mouse_move(context, native, 10, 20, 0, 480);
  EXPECT_EQ(location(), (MouseLocation{10, 20, 0, 480, native}));
  raw_input_mouse_move(context, nullptr, 30, 40, 0, 480);
  // A move without a window leaves both the location and last_window untouched, unlike buttons and
  // scrolls, which record a null window.
  EXPECT_EQ(location(), (MouseLocation{10, 20, 0, 480, native}));
  EXPECT_EQ(shared->last_window.load(), native);
}

TEST_F(MouseFixture, ButtonsFollowTheirOwnEventsAndButton255HasNoSlot) {
  auto down = [&] {
    std::vector<int> buttons;
    for (size_t i = 0; i < shared->buttons.size(); ++i) {
      if (shared->buttons[i].load()) buttons.push_back(static_cast<int>(i));
    }
    return buttons;
  };
  raw_input_mouse_button(context, native, 0, true);
  EXPECT_EQ(down(), std::vector<int>{0});
  raw_input_mouse_button(context, native, 0, false);
  raw_input_mouse_button(context, nullptr, 1, true);
  EXPECT_EQ(down(), std::vector<int>{1});
  EXPECT_EQ(shared->last_window.load(), nullptr);
  raw_input_mouse_button(context, native, 1, false);
  raw_input_mouse_button(context, native, 254, true);
  // 254 gets a flag, while 255 sets none.
  raw_input_mouse_button(context, native, 255, true);
  EXPECT_EQ(down(), std::vector<int>{254});
}

TEST_F(MouseFixture, ScrollDeltasAddUp) {
  raw_input_mouse_scroll(context, native, 1.5, 2.0);
  raw_input_mouse_scroll(context, nullptr, -0.5, 0.25);
  // 1.5 - 0.5 = 1.0 and 2.0 + 0.25 = 2.25. All of these values are exact in binary, so exact
  // equality holds.
  EXPECT_EQ(shared->scroll_delta_x.load(), 1.0);
  EXPECT_EQ(shared->scroll_delta_y.load(), 2.25);
  EXPECT_EQ(shared->last_window.load(), nullptr);
}

TEST_F(MouseFixture, EventsAfterTheStateIsGoneAreIgnored) {
  std::weak_ptr<MouseShared> weak = shared;
  // This drops the only strong reference, so the context is left with just its weak one.
  shared.reset();
  raw_input_mouse_move(context, native, 10, 20, 0, 480);
  raw_input_mouse_button(context, native, 0, true);
  raw_input_mouse_scroll(context, native, 1, 1);
  EXPECT_TRUE(weak.expired());  // the callbacks held it only for their own duration
}

TEST(MouseDeathTest, CreatingOneBeforeTheMainThreadStartsIsFatal) {
  EXPECT_DEATH(panewright::Mouse::coalesced(), "Main thread must be started before creating coalesced mouse");
}

}  // namespace
