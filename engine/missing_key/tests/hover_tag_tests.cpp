/*
 * Tests `hover_tag` and `project_to_window`. The fixture builds an operator whose printed lines
 * are collected, and each click sets `op.mouse_position` directly and hands `hover_tag` a fixed
 * matrix through a lambda. Each test then checks the lines, the calls each `FakeTarget` recorded,
 * and `op.last_hit` and `op.pressed`. Targets are tested in the order they were added, and that
 * order gives the first field of `TargetHit`.
 */
#include "missing_key/hover_tag.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fakes.hpp"

namespace {

using missing_key::TargetHit;
using missing_key::WorldTarget;
using missing_key_test::FakePointer;
using missing_key_test::FakeTarget;
using Lines = std::vector<std::string>;

// Put into a rectangle field or a matrix entry; each case then checks which bounds turn NaN and
// whether the click still hits.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 256 x 256 window whose matrix maps world (x, y) to the same window pixel (clip x = x / 128 - 1,
// clip y = 1 - y / 128, w = 1): every number below is exact in single precision.
frescoline::CameraMatrix window_is_world() {
  frescoline::CameraMatrix camera{};
  camera.matrix.fill(0.0f);
  // 0.0078125 is 1/128: world x 110 gives clip x 110/128 - 1 = -0.140625, and the window mapping
  // (clip + 1) / 2 × 256 brings it back to pixel 110.
  camera.matrix[0] = 0.0078125f;
  // Negative because the window mapping flips y; the two flips cancel, so world y equals pixel y.
  camera.matrix[5] = -0.0078125f;
  camera.matrix[12] = -1.0f;
  camera.matrix[13] = 1.0f;
  // w is 1 for every point, so the perspective divide changes nothing.
  camera.matrix[15] = 1.0f;
  camera.width = 256;
  camera.height = 256;
  return camera;
}

struct HoverTagTest : ::testing::Test {
  // The reporter gets no camera; every click supplies its matrix through the lambda in `click_at`
  // instead.
  HoverTagTest() : op(missing_key_test::operator_with(nullptr, pointer, lines)) {}

  std::shared_ptr<FakeTarget> add(std::vector<WorldTarget> rects) {
    auto target = std::make_shared<FakeTarget>(std::move(rects));
    op.add_target(target);
    return target;
  }
  // Bypasses the pointer and `input_tick`: the position is written straight into the operator,
  // then one hit test runs.
  void click_at(uint16_t x, uint16_t y, frescoline::CameraMatrix camera = window_is_world()) {
    op.mouse_position = {x, y};
    missing_key::hover_tag(op, [camera] { return camera; });
  }

  FakePointer* pointer = nullptr;
  std::shared_ptr<Lines> lines = std::make_shared<Lines>();
  missing_key::Operator op;
};

TEST_F(HoverTagTest, AHitPrintsEveryStepThenPressesTheTarget) {
  // The fields are x, y, width, height, the third printed coordinate, then the id; (110, 55) is
  // the rectangle's centre.
  auto target = add({WorldTarget{100.0f, 50.0f, 20.0f, 10.0f, 2.5f, 7}});
  click_at(110, 55);
  EXPECT_EQ(*lines, (Lines{
                        "mouse down",
                        "hover_tag: mouse at (110, 55)",
                        "hover_tag: projection dimensions 256x256",
                        "hover_tag: operator has 1 targets",
                        "hover_tag: world target at (100, 50, 2.5) size (20, 10)",
                        "hover_tag: target bounds (100, 50) to (120, 60)",
                        "hover_tag: HIT! returning target",
                    }));
  // Every target is deselected before any test, then the hit one is pressed with its rectangle's
  // id.
  EXPECT_EQ(target->calls, (Lines{"deselect", "press 7"}));
  // A `TargetHit` holds the target's index in the operator's list and the rectangle id.
  EXPECT_EQ(op.last_hit, (TargetHit{0, 7}));
  EXPECT_EQ(op.pressed, (TargetHit{0, 7}));
}

TEST_F(HoverTagTest, AMissDeselectsEverythingAndKeepsTheLastHit) {
  // The second rectangle's third coordinate of -3 leaves its bounds at (0.5, 0.25) to (1.5, 1.25),
  // since this matrix gives it no weight.
  auto first = add({WorldTarget{100.0f, 50.0f, 20.0f, 10.0f, 0.0f, 1}, WorldTarget{0.5f, 0.25f, 1.0f, 1.0f, -3.0f, 2}});
  auto second = add({});
  // A miss does not touch `last_hit`, so this stale value must survive.
  op.last_hit = TargetHit{1, 9};
  click_at(130, 55);
  EXPECT_EQ(*lines, (Lines{
                        "mouse down",
                        "hover_tag: mouse at (130, 55)",
                        "hover_tag: projection dimensions 256x256",
                        "hover_tag: operator has 2 targets",
                        "hover_tag: world target at (100, 50, 0) size (20, 10)",
                        "hover_tag: target bounds (100, 50) to (120, 60)",
                        "hover_tag: world target at (0.5, 0.25, -3) size (1, 1)",
                        "hover_tag: target bounds (0.5, 0.25) to (1.5, 1.25)",
                        "hover_tag: operator has 0 targets",
                        "hover_tag: no match found",
                    }));
  // A miss still deselects every target, including one with no rectangles.
  EXPECT_EQ(first->calls, (Lines{"deselect"}));
  EXPECT_EQ(second->calls, (Lines{"deselect"}));
  EXPECT_EQ(op.last_hit, (TargetHit{1, 9}));
  EXPECT_FALSE(op.pressed);
}

// Every target is deselected before any is tested; the first rectangle that holds the mouse wins.
TEST_F(HoverTagTest, TheFirstContainingRectangleOfTheTargetsInOrderWins) {
  auto missed = add({WorldTarget{0.0f, 0.0f, 5.0f, 5.0f, 0.0f, 3}});
  // Rectangles 5 and 6 are identical, and 8 in the next target also holds (120, 120); only 5, the
  // first found, is pressed.
  auto hit = add({WorldTarget{200.0f, 200.0f, 5.0f, 5.0f, 0.0f, 4}, WorldTarget{100.0f, 100.0f, 50.0f, 50.0f, 0.0f, 5},
                  WorldTarget{100.0f, 100.0f, 50.0f, 50.0f, 0.0f, 6}});
  auto after = add({WorldTarget{100.0f, 100.0f, 50.0f, 50.0f, 0.0f, 8}});
  click_at(120, 120);
  EXPECT_EQ(missed->calls, (Lines{"deselect"}));
  EXPECT_EQ(hit->calls, (Lines{"deselect", "press 5"}));
  EXPECT_EQ(after->calls, (Lines{"deselect"}));
  EXPECT_EQ(op.pressed, (TargetHit{1, 5}));
}

// Bounds are inclusive; a NaN anywhere in a bound is a miss; a corner whose clip w is exactly 0
// projects to (0, 0). Rectangles that reach past their origin (negative sizes) are ordered first.
TEST_F(HoverTagTest, EdgesNaNBoundsAndZeroClipW) {
  frescoline::CameraMatrix flat = window_is_world();
  // With w 0 every corner takes the zero-w path and lands at (0, 0).
  flat.matrix[15] = 0.0f;  // cw = 0 for every point
  frescoline::CameraMatrix nan_matrix = window_is_world();
  // A NaN x translation spoils only the x bounds; y stays 50 to 60.
  nan_matrix.matrix[12] = kNaN;

  struct Case {
    const char* what;
    WorldTarget rect;
    uint16_t mx, my;
    frescoline::CameraMatrix camera;
    bool hit;
    const char* bounds;
  };
  // In "negative size" the corners are (120, 60) and (100, 50); ordering them gives the same
  // bounds as the positive rectangle.
  const Case cases[] = {
      {"lower corner", {100, 50, 20, 10, 0, 1}, 100, 50, window_is_world(), true, "(100, 50) to (120, 60)"},
      {"upper corner", {100, 50, 20, 10, 0, 1}, 120, 60, window_is_world(), true, "(100, 50) to (120, 60)"},
      {"one past the edge", {100, 50, 20, 10, 0, 1}, 121, 60, window_is_world(), false, "(100, 50) to (120, 60)"},
      {"negative size", {120, 60, -20, -10, 0, 1}, 100, 50, window_is_world(), true, "(100, 50) to (120, 60)"},
      {"NaN height", {100, 50, 20, 10, kNaN, 1}, 110, 55, window_is_world(), false, "(NaN, NaN) to (NaN, NaN)"},
      {"NaN origin", {kNaN, 50, 20, 10, 0, 1}, 110, 55, window_is_world(), false, "(NaN, NaN) to (NaN, NaN)"},
      // One NaN corner: minNum and maxNum take the other corner alone.
      {"NaN width, on the good corner", {100, 50, kNaN, 10, 0, 1}, 100, 50, window_is_world(), true, "(100, 50) to (100, 50)"},
      {"NaN width, inside", {100, 50, kNaN, 10, 0, 1}, 110, 55, window_is_world(), false, "(100, 50) to (100, 50)"},
      {"NaN matrix", {100, 50, 20, 10, 0, 1}, 110, 55, nan_matrix, false, "(NaN, 50) to (NaN, 60)"},
      {"cw 0 at the origin", {100, 50, 20, 10, 0, 1}, 0, 0, flat, true, "(0, 0) to (0, 0)"},
      {"cw 0 elsewhere", {100, 50, 20, 10, 0, 1}, 110, 55, flat, false, "(0, 0) to (0, 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines->clear();
    // Cleared so the last check sees only this case's result.
    op.pressed.reset();
    // Each case leaves exactly one target at index 0.
    op.shared->targets.clear();
    add({c.rect});
    click_at(c.mx, c.my, c.camera);
    ASSERT_GE(lines->size(), 2u);
    // With a single target, its bounds line is printed just before the verdict.
    EXPECT_EQ((*lines)[lines->size() - 2], std::string("hover_tag: target bounds ") + c.bounds);
    EXPECT_EQ(lines->back(), c.hit ? "hover_tag: HIT! returning target" : "hover_tag: no match found");
    EXPECT_EQ(op.pressed.has_value(), c.hit);
  }
}

TEST(ProjectToWindow, ThePerspectiveDivideAndTheFlippedY) {
  frescoline::CameraMatrix camera{};
  camera.matrix.fill(0.0f);
  camera.matrix[0] = 1.0f;   // clip x = x
  camera.matrix[5] = 1.0f;   // clip y = y
  // Puts z into w: point (1, 1, 2) gives ndc (0.5, 0.5), so window x = (0.5 + 1) / 2 × 640 = 480
  // and y = (1 - 0.5) / 2 × 480 = 120.
  camera.matrix[11] = 1.0f;  // clip w = z
  camera.width = 640;
  camera.height = 480;
  auto p = missing_key::project_to_window(camera, 1.0f, 1.0f, 2.0f);  // ndc (0.5, 0.5)
  EXPECT_EQ(p.x, 480.0f);
  EXPECT_EQ(p.y, 120.0f);
  // z 0 gives w 0, which is answered with (0, 0) instead of a division.
  p = missing_key::project_to_window(camera, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
  p = missing_key::project_to_window(camera, 1.0f, 1.0f, -0.0f);  // -0 equals 0 too
  EXPECT_EQ(p.x, 0.0f);
}

// The real camera: the centre of the view projects to the middle of the window.
TEST(ProjectToWindow, TheCamerasOwnMatrixPutsItsPositionInTheMiddle) {
  // The real matrix is not exact, so `EXPECT_FLOAT_EQ` allows a few units in the last place.
  auto camera = frescoline::Camera::create(frescoline::ViewSize{640, 480, 1.0}, 200.0f, 175.0f, 550.0f);
  auto p = missing_key::project_to_window(camera->read_matrix(), 200.0f, 175.0f, 0.0f);
  EXPECT_FLOAT_EQ(p.x, 320.0f);
  EXPECT_FLOAT_EQ(p.y, 240.0f);
  // World +y is down the window.
  EXPECT_GT(missing_key::project_to_window(camera->read_matrix(), 200.0f, 180.0f, 0.0f).y, p.y);
}

}  // namespace
