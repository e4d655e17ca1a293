#include "missing_key/input_task.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "fakes.hpp"
#include "missing_key/hover_tag.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using missing_key::TargetHit;
using missing_key::WorldTarget;
using missing_key_test::FakeKeys;
using missing_key_test::FakePointer;
using missing_key_test::FakeTarget;
using panewright::KeyboardKey;
using Lines = std::vector<std::string>;

constexpr float kX = 200.0f, kY = 175.0f, kZ = 550.0f;

frescoline::Mat4 matrix_at(float x, float y, float z) { return frescoline::Camera::build_matrix(x, y, z, 640, 480); }

struct InputTaskTest : ::testing::Test {
  InputTaskTest()
      : camera(frescoline::Camera::create(frescoline::ViewSize{640, 480, 1.0}, kX, kY, kZ)),
        op(missing_key_test::operator_with(camera, pointer, lines)) {
    camera->copy_matrix();  // clears the change mark
  }

  // A target under window pixel (320, 240), the camera's centre, 10 world units each way.
  std::shared_ptr<FakeTarget> add_centre_target() {
    auto target = std::make_shared<FakeTarget>(std::vector<WorldTarget>{{kX - 10.0f, kY - 10.0f, 20.0f, 20.0f, 0.0f, 3}});
    op.add_target(target);
    return target;
  }
  void tick() { missing_key::input_tick(op, keys, *camera); }
  size_t count(const std::string& line) const { return std::count(lines->begin(), lines->end(), line); }

  FakeKeys keys;
  FakePointer* pointer = nullptr;
  std::shared_ptr<Lines> lines = std::make_shared<Lines>();
  std::shared_ptr<frescoline::Camera> camera;
  missing_key::Operator op;
};

TEST_F(InputTaskTest, EachHeldKeyMovesTheCameraOncePerTick) {
  struct Case {
    std::set<KeyboardKey> held;
    float x, y, z;  // after one tick
  };
  const Case cases[] = {
      {{KeyboardKey::W}, kX, kY - 1, kZ},
      {{KeyboardKey::S}, kX, kY + 1, kZ},
      {{KeyboardKey::A}, kX - 1, kY, kZ},
      {{KeyboardKey::D}, kX + 1, kY, kZ},
      {{KeyboardKey::Q}, kX, kY, kZ - 1},
      {{KeyboardKey::E}, kX, kY, kZ + 1},
      {{KeyboardKey::W, KeyboardKey::D, KeyboardKey::E}, kX + 1, kY - 1, kZ + 1},
      {{KeyboardKey::F, KeyboardKey::Space}, kX, kY, kZ},
  };
  for (const Case& c : cases) {
    auto fresh = frescoline::Camera::create(frescoline::ViewSize{640, 480, 1.0}, kX, kY, kZ);
    fresh->copy_matrix();
    keys.down = c.held;
    missing_key::input_tick(op, keys, *fresh);
    EXPECT_EQ(fresh->read_matrix().matrix, matrix_at(c.x, c.y, c.z)) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(fresh->changed()->is_dirty(), c.x != kX || c.y != kY || c.z != kZ);
  }
}

// S and W together cancel out but are still two moves: the camera is marked changed.
TEST_F(InputTaskTest, OppositeKeysCancelButStillMarkTheCamera) {
  keys.down = {KeyboardKey::S, KeyboardKey::W};
  for (int i = 0; i < 100; ++i) tick();
  EXPECT_EQ(camera->read_matrix().matrix, matrix_at(kX, kY, kZ));
  EXPECT_TRUE(camera->changed()->is_dirty());
  keys.down = {KeyboardKey::W};
  for (int i = 0; i < 100; ++i) tick();
  EXPECT_EQ(camera->read_matrix().matrix, matrix_at(kX, kY - 100, kZ));
}

// Button down over a target: one hit test, then nothing while held (button 1 included); up releases.
TEST_F(InputTaskTest, APressIsTestedOnceAndReleasedWhenButtonZeroGoesUp) {
  auto target = add_centre_target();
  pointer->where = missing_key::PointerPosition{320.7, 240.2};
  tick();  // the position is read at the end of a tick
  EXPECT_EQ(op.mouse_position, (missing_key::MousePosition{320, 240}));
  EXPECT_TRUE(lines->empty());

  pointer->buttons = {0};
  tick();
  EXPECT_EQ(count("hover_tag: HIT! returning target"), 1u);
  EXPECT_EQ(target->calls, (Lines{"deselect", "press 3"}));
  pointer->buttons = {0, 1};
  tick();
  pointer->buttons = {0};
  tick();
  EXPECT_EQ(count("mouse down"), 1u);
  EXPECT_EQ(target->calls, (Lines{"deselect", "press 3"}));

  pointer->buttons = {};
  tick();
  EXPECT_EQ(target->calls, (Lines{"deselect", "press 3", "release 3"}));
  EXPECT_FALSE(op.pressed);
  EXPECT_EQ(op.last_hit, (TargetHit{0, 3}));
  tick();  // up and nothing in progress: nothing more
  EXPECT_EQ(target->calls.size(), 3u);

  // A second click deselects and selects it again in the same tick.
  pointer->buttons = {0};
  tick();
  EXPECT_EQ(target->calls, (Lines{"deselect", "press 3", "release 3", "deselect", "press 3"}));
  EXPECT_TRUE(target->selected);
}

// Over nothing, the test runs again at every tick while the button is held.
TEST_F(InputTaskTest, AMissRepeatsEveryTickWhileTheButtonIsHeld) {
  auto target = add_centre_target();
  pointer->where = missing_key::PointerPosition{5.0, 5.0};
  pointer->buttons = {0};
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(count("mouse down"), 3u);
  EXPECT_EQ(count("hover_tag: no match found"), 3u);
  EXPECT_EQ(target->calls, (Lines{"deselect", "deselect", "deselect"}));
  // The first tick tested (0, 0): no location was known before it.
  EXPECT_EQ((*lines)[1], "hover_tag: mouse at (0, 0)");
  EXPECT_EQ(count("hover_tag: mouse at (5, 5)"), 2u);
  EXPECT_FALSE(op.pressed);
  pointer->buttons = {};
  tick();
  EXPECT_EQ(target->calls.size(), 3u);  // no release without a press
}

TEST_F(InputTaskTest, TheStoredPositionIsTruncatedAndSaturated) {
  struct Case {
    double x, y;
    uint16_t sx, sy;
  };
  const Case cases[] = {{12.9, 3.2, 12, 3}, {-5.7, 70000.2, 0, 65535}, {-0.9, 65535.9, 0, 65535}, {0.0, 1e300, 0, 65535}};
  for (const Case& c : cases) {
    pointer->where = missing_key::PointerPosition{c.x, c.y};
    tick();
    EXPECT_EQ(op.mouse_position, (missing_key::MousePosition{c.sx, c.sy})) << c.x << ", " << c.y;
  }
  pointer->where.reset();  // a tick without a location keeps the last one
  tick();
  EXPECT_EQ(op.mouse_position, (missing_key::MousePosition{0, 65535}));
}

// The task ticks at its first poll and then sleeps.
TEST_F(InputTaskTest, TheTaskTicksThenSleeps) {
  auto moved_keys = std::make_unique<FakeKeys>();
  moved_keys->down = {KeyboardKey::D};
  auto task = missing_key::engine_input_task(std::move(op), camera, std::move(moved_keys));
  testkit::CountingWaker waker;
  EXPECT_TRUE(task.poll(waker.waker()).is_pending());
  EXPECT_EQ(camera->read_matrix().matrix, matrix_at(kX + 1, kY, kZ));
  // The sleep service wakes it after the tick; the next poll ticks again.
  for (int i = 0; i < 2000 && waker.wakes() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GE(waker.wakes(), 1);
  EXPECT_TRUE(task.poll(waker.waker()).is_pending());
  EXPECT_EQ(camera->read_matrix().matrix, matrix_at(kX + 2, kY, kZ));
}

}  // namespace

namespace {

// A release names its target by index; an index with no target behind it is a fatal stop, not a
// read past the list.
TEST_F(InputTaskTest, AReleaseOfAMissingTargetIsAFatalStop) {
  add_centre_target();
  op.last_hit = TargetHit{5, 3};
  op.pressed = TargetHit{5, 3};
  EXPECT_DEATH(tick(), "index out of bounds");
}

}  // namespace
