#include "headline/animation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "headline/empty.hpp"
#include "headline/if.hpp"
#include "headline/update_loop.hpp"
#include "test_views.hpp"

namespace headline {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;
using testing::Feeder;
using testing::Group;

constexpr platform::Instant kStart{1000, 0};

platform::Instant after_ms(double ms) {
  auto nanos = static_cast<int64_t>(ms * 1e6);
  return platform::Instant{kStart.secs + nanos / 1'000'000'000, static_cast<uint32_t>(nanos % 1'000'000'000)};
}

TEST(Animation, EasesOutAlongOneMinusTwoToTheMinusTenT) {
  Animation animation = Animation::starting_at(kStart);
  animation_step(animation, after_ms(17.5));  // t = 0.1
  EXPECT_FLOAT_EQ(animation.value, 0.5f);
  animation_step(animation, after_ms(87.5));  // t = 0.5
  EXPECT_FLOAT_EQ(animation.value, 0.96875f);
  EXPECT_EQ(animation.frames, 2);
  // A clock reading before the start counts as no time at all.
  Animation early = Animation::starting_at(kStart);
  animation_step(early, platform::Instant{999, 0});
  EXPECT_EQ(early.value, 0.0f);
}

TEST(Animation, ReachingOnePrintsTheFrameCount) {
  Animation animation = Animation::starting_at(kStart);
  CaptureStdout();
  for (int step = 1; step <= 9; ++step) animation_step(animation, after_ms(step * 17.0));
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_LT(animation.value, 1.0f);
  CaptureStdout();
  animation_step(animation, after_ms(175.0));
  EXPECT_EQ(GetCapturedStdout(), "Finished animation in 10 frames\n");
  EXPECT_EQ(animation.value, 1.0f);
}

TEST(AnimationSlot, FractionFollowsTheDirection) {
  AnimationSlot slot;
  EXPECT_EQ(slot.fraction(), 1.0f);
  slot.animation.value = 0.25f;
  slot.direction = AnimationDirection::Appearing;
  EXPECT_EQ(slot.fraction(), 0.25f);
  slot.direction = AnimationDirection::Disappearing;
  EXPECT_EQ(slot.fraction(), 0.75f);
}

// A conditional view over two empty sides whose condition is fed through the update pass, on a
// clock the test moves.
class ConditionalView : public ::testing::Test {
 protected:
  static platform::Instant now() { return clock_now; }

  void SetUp() override { clock_now = kStart; }

  // One UI frame: the update pass (feeding `value` when given), then the draw's animation step and
  // end of frame, without a canvas.
  void frame(double at_ms, std::optional<bool> value = std::nullopt) {
    clock_now = after_ms(at_ms);
    if (value) root.child<0>().observe([this, v = *value] { condition.send(v); });
    run_update_loop(root);
    state().step_animations();
    shows_true = state().draws_true_side();
    shows_false = state().draws_false_side();
    state().finish_draw();
  }

  IfState& state() { return root.child<1>().state(); }
  float true_fraction() { return state().true_animation().fraction(); }
  float false_fraction() { return state().false_animation().fraction(); }

  static inline platform::Instant clock_now;
  Binding<bool> condition{false};
  Group<Feeder, If<Empty, Empty>> root{nullptr, Feeder{}, If<Empty, Empty>(condition, Empty{}, Empty{}, &now)};
  bool shows_true = false;
  bool shows_false = false;
};

TEST_F(ConditionalView, AnUnchangedConditionNeverAnimatesAndShowsOneSide) {
  frame(0);
  frame(100);
  EXPECT_TRUE(state().true_animation().is_none());
  EXPECT_TRUE(state().false_animation().is_none());
  EXPECT_FALSE(shows_true);
  EXPECT_TRUE(shows_false);
}

TEST_F(ConditionalView, AFlipShowsBothSidesUntilTheAnimationsFinish) {
  frame(0, true);
  // The frame of the flip: both drawn, the true side from nothing, the false side in full.
  EXPECT_EQ(state().true_animation().direction, AnimationDirection::Appearing);
  EXPECT_EQ(state().false_animation().direction, AnimationDirection::Disappearing);
  EXPECT_EQ(true_fraction(), 0.0f);
  EXPECT_EQ(false_fraction(), 1.0f);
  EXPECT_TRUE(shows_true && shows_false);

  frame(17.5);
  EXPECT_FLOAT_EQ(true_fraction(), 0.5f);
  EXPECT_FLOAT_EQ(false_fraction(), 0.5f);
  EXPECT_TRUE(shows_true && shows_false);

  CaptureStdout();
  frame(200);
  EXPECT_EQ(GetCapturedStdout(), "Finished animation in 2 frames\nFinished animation in 2 frames\n");
  EXPECT_TRUE(state().true_animation().is_none());
  EXPECT_TRUE(state().false_animation().is_none());
  EXPECT_TRUE(shows_true);
  EXPECT_FALSE(shows_false);
}

TEST_F(ConditionalView, AFlipBackDuringTheAnimationReversesFromWhereTheSidesAre) {
  frame(0, true);
  frame(8.75);  // t = 0.05: the true side shows 1 - 2^-0.5 of its extent
  float shown = 1.0f - std::exp2(-0.5f);
  EXPECT_FLOAT_EQ(true_fraction(), shown);

  // Deselected within the animation: both sides turn around where they are.
  frame(8.75, false);
  EXPECT_EQ(state().true_animation().direction, AnimationDirection::Disappearing);
  EXPECT_EQ(state().false_animation().direction, AnimationDirection::Appearing);
  EXPECT_FLOAT_EQ(true_fraction(), shown);
  EXPECT_FLOAT_EQ(false_fraction(), 1.0f - shown);
  EXPECT_TRUE(shows_true && shows_false);

  // And go on along the same curve: 17.5 ms (t = 0.1) halves what is left to go.
  frame(8.75 + 17.5);
  EXPECT_NEAR(true_fraction(), shown / 2, 1e-5);
  EXPECT_NEAR(false_fraction(), 1.0f - shown / 2, 1e-5);

  CaptureStdout();
  frame(400);
  EXPECT_EQ(GetCapturedStdout(), "Finished animation in 2 frames\nFinished animation in 2 frames\n");
  EXPECT_FALSE(shows_true);
  EXPECT_TRUE(shows_false);
}

TEST_F(ConditionalView, AFlipBackBeforeAnyStepEndsAtOnceOnTheOldSide) {
  frame(0, true);
  frame(0, false);
  // The true side had not shown at all and the false side was still whole.
  EXPECT_EQ(true_fraction(), 0.0f);
  EXPECT_EQ(false_fraction(), 1.0f);
  CaptureStdout();
  frame(1);
  EXPECT_EQ(GetCapturedStdout(), "Finished animation in 1 frames\nFinished animation in 1 frames\n");
  EXPECT_FALSE(shows_true);
  EXPECT_TRUE(shows_false);
}

}  // namespace
}  // namespace headline
