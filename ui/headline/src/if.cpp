#include "headline/if.hpp"

#include <cmath>

#include "platform/saturating_cast.hpp"

namespace headline {

namespace {

// The instant `nanos` nanoseconds before `now`.
platform::Instant instant_before(platform::Instant now, int64_t nanos) {
  int64_t total = static_cast<int64_t>(now.nanos) - nanos;
  int64_t secs = now.secs + total / 1'000'000'000;
  int64_t rest = total % 1'000'000'000;
  if (rest < 0) {
    rest += 1'000'000'000;
    secs -= 1;
  }
  return platform::Instant{secs, static_cast<uint32_t>(rest)};
}

// An animation that shows `value` now and goes on along the same curve: its start is put back by
// the time the curve takes to reach that value. A value of 1 is put back by the whole duration, so
// the next step finishes it.
Animation animation_at_value(float value, platform::Instant now) {
  Animation animation;
  double duration_nanos = static_cast<double>(animation.duration_secs) * 1e9 + animation.duration_nanos;
  double t = value >= 1.0f ? 1.0 : -std::log2(1.0 - static_cast<double>(value)) / 10.0;
  animation.start = instant_before(now, platform::saturating_cast<int64_t>(std::round(t * duration_nanos)));
  animation.value = value;
  return animation;
}

// How much of a side shows now. A side without a running animation shows fully when it was the
// side drawn last, not at all otherwise.
float shown_fraction(const AnimationSlot& slot, bool was_shown) {
  if (slot.is_none()) return was_shown ? 1.0f : 0.0f;
  return slot.fraction();
}

AnimationSlot slot_showing(bool appearing, float fraction, platform::Instant now) {
  if (appearing) return {AnimationDirection::Appearing, animation_at_value(fraction, now)};
  return {AnimationDirection::Disappearing, animation_at_value(1.0f - fraction, now)};
}

void step_slot(AnimationSlot& slot, platform::Instant now) {
  if (slot.is_none()) return;
  animation_step(slot.animation, now);
  if (slot.animation.value == 1.0f) slot = AnimationSlot{};
}

}  // namespace

IfState::IfState(Binding<bool> condition, Clock clock)
    : condition_(std::move(condition)), clock_(clock), current_(condition_.get()), previous_(current_) {}

void IfState::step_animations() {
  if (current_ == previous_) {
    step_slot(true_animation_, clock_());
    step_slot(false_animation_, clock_());
    return;
  }
  if (true_animation_.is_none() && false_animation_.is_none()) {
    start_animations();
  } else {
    reverse_animations();
  }
}

void IfState::start_animations() {
  AnimationDirection true_direction = current_ ? AnimationDirection::Appearing : AnimationDirection::Disappearing;
  AnimationDirection false_direction = current_ ? AnimationDirection::Disappearing : AnimationDirection::Appearing;
  true_animation_ = {true_direction, Animation::starting_at(clock_())};
  false_animation_ = {false_direction, Animation::starting_at(clock_())};
}

// The condition changed back while the last change still animates (a quick select and deselect):
// both sides turn around from where they are, so the panel reverses smoothly instead of jumping.
void IfState::reverse_animations() {
  platform::Instant now = clock_();
  float true_shown = shown_fraction(true_animation_, previous_);
  float false_shown = shown_fraction(false_animation_, !previous_);
  true_animation_ = slot_showing(current_, true_shown, now);
  false_animation_ = slot_showing(!current_, false_shown, now);
}

}  // namespace headline
