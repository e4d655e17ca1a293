#include "headline/animation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "headline/draw_context.hpp"
#include "headline/framed_texture.hpp"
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

// A side that records the fraction in force when it draws.
class Probe final : public testing::Undrawn<Probe> {
 public:
  static constexpr std::string_view kTypeName = "headline::testing::Probe";
  explicit Probe(std::optional<float>* seen) : seen_(seen) {}
  void draw(DrawContext& context, FramedTexture&) override { *seen_ = context.animation_fraction(); }

 private:
  std::optional<float>* seen_;
};

// A conditional view over two probes whose condition is fed through the update pass, on a clock the
// test moves.
class ConditionalView : public ::testing::Test {
 protected:
  static platform::Instant now() { return clock_now; }

  void SetUp() override { clock_now = kStart; }

  // One UI frame: the update pass (feeding `value` when given), then the draw.
  void frame(double at_ms, std::optional<bool> value = std::nullopt) {
    clock_now = after_ms(at_ms);
    if (value) root.child<0>().observe([this, v = *value] { condition.send(v); });
    run_update_loop(root);
    true_drawn.reset();
    false_drawn.reset();
    DrawContext context;
    uint32_t pixel = 0;
    FramedTexture canvas(&pixel, 1, 1, 1, 1);
    root.child<1>().draw(context, canvas);
    // Each side's slot was in force only while that side drew.
    EXPECT_TRUE(context.animation.is_none());
    animations_running = context.animations_running;
  }

  IfState& state() { return root.child<1>().state(); }

  static inline platform::Instant clock_now;
  std::optional<float> true_drawn;
  std::optional<float> false_drawn;
  bool animations_running = false;
  Binding<bool> condition{false};
  Group<Feeder, If<Probe, Probe>> root{nullptr, Feeder{},
                                       If<Probe, Probe>(condition, Probe(&true_drawn), Probe(&false_drawn), &now)};
};

TEST_F(ConditionalView, AnUnchangedConditionNeverAnimatesAndShowsOneSide) {
  frame(0);
  frame(100);
  EXPECT_TRUE(state().true_animation().is_none());
  EXPECT_TRUE(state().false_animation().is_none());
  EXPECT_EQ(true_drawn, std::nullopt);
  EXPECT_EQ(false_drawn, 1.0f);
}

TEST_F(ConditionalView, AFlipShowsBothSidesUntilTheAnimationsFinish) {
  frame(0, true);
  // The frame of the flip: both drawn, the true side from nothing, the false side in full.
  EXPECT_EQ(state().true_animation().direction, AnimationDirection::Appearing);
  EXPECT_EQ(state().false_animation().direction, AnimationDirection::Disappearing);
  EXPECT_EQ(true_drawn, 0.0f);
  EXPECT_EQ(false_drawn, 1.0f);

  frame(17.5);
  ASSERT_TRUE(true_drawn && false_drawn);
  EXPECT_FLOAT_EQ(*true_drawn, 0.5f);
  EXPECT_FLOAT_EQ(*false_drawn, 0.5f);

  CaptureStdout();
  frame(200);
  EXPECT_EQ(GetCapturedStdout(), "Finished animation in 2 frames\nFinished animation in 2 frames\n");
  EXPECT_TRUE(state().true_animation().is_none());
  EXPECT_TRUE(state().false_animation().is_none());
  EXPECT_EQ(true_drawn, 1.0f);
  EXPECT_EQ(false_drawn, std::nullopt);
}

// The render loop keeps drawing while this says so, and waits again once the reveal has ended.
TEST_F(ConditionalView, TheDrawReportsRunningAnimationsUntilTheyFinish) {
  frame(0);
  EXPECT_FALSE(animations_running);
  frame(10, true);
  EXPECT_TRUE(animations_running);
  frame(100);
  EXPECT_TRUE(animations_running);
  CaptureStdout();
  frame(300);
  GetCapturedStdout();
  EXPECT_FALSE(animations_running);
  frame(400);
  EXPECT_FALSE(animations_running);
}

TEST_F(ConditionalView, AFlipBackDuringTheAnimationReversesFromWhereTheSidesAre) {
  frame(0, true);
  frame(8.75);  // t = 0.05: the true side shows 1 - 2^-0.5 of its extent
  float shown = 1.0f - std::exp2(-0.5f);
  ASSERT_TRUE(true_drawn && false_drawn);
  EXPECT_FLOAT_EQ(*true_drawn, shown);

  // Deselected within the animation: both sides turn around where they are.
  frame(8.75, false);
  EXPECT_EQ(state().true_animation().direction, AnimationDirection::Disappearing);
  EXPECT_EQ(state().false_animation().direction, AnimationDirection::Appearing);
  ASSERT_TRUE(true_drawn && false_drawn);
  EXPECT_FLOAT_EQ(*true_drawn, shown);
  EXPECT_FLOAT_EQ(*false_drawn, 1.0f - shown);

  // And go on along the same curve: 17.5 ms (t = 0.1) halves what is left to go.
  frame(8.75 + 17.5);
  ASSERT_TRUE(true_drawn && false_drawn);
  EXPECT_NEAR(*true_drawn, shown / 2, 1e-5);
  EXPECT_NEAR(*false_drawn, 1.0f - shown / 2, 1e-5);

  CaptureStdout();
  frame(400);
  EXPECT_EQ(GetCapturedStdout(), "Finished animation in 2 frames\nFinished animation in 2 frames\n");
  EXPECT_EQ(true_drawn, std::nullopt);
  EXPECT_EQ(false_drawn, 1.0f);
}

TEST_F(ConditionalView, AFlipBackBeforeAnyStepEndsAtOnceOnTheOldSide) {
  frame(0, true);
  frame(0, false);
  // The true side had not shown at all and the false side was still whole.
  EXPECT_EQ(true_drawn, 0.0f);
  EXPECT_EQ(false_drawn, 1.0f);
  CaptureStdout();
  frame(1);
  EXPECT_EQ(GetCapturedStdout(), "Finished animation in 1 frames\nFinished animation in 1 frames\n");
  EXPECT_EQ(true_drawn, std::nullopt);
  EXPECT_EQ(false_drawn, 1.0f);
}

}  // namespace
}  // namespace headline
