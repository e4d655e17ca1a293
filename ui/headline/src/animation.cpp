#include "headline/animation.hpp"

#include <cmath>
#include <string>

#include "platform/stderr.hpp"

namespace headline {

namespace {

float seconds_as_float(uint64_t secs, uint32_t nanos) {
  return static_cast<float>(secs) + static_cast<float>(nanos) / 1e9f;
}

void finish(Animation& animation) {
  animation.value = 1.0f;
  platform::write_to_stdout("Finished animation in " + std::to_string(animation.frames) + " frames\n");
}

}  // namespace

Animation Animation::starting_at(platform::Instant start) {
  Animation animation;
  animation.start = start;
  return animation;
}

void animation_step(Animation& animation, platform::Instant now) {
  // Zero when the start lies after now.
  platform::Duration since = now.saturating_duration_since(animation.start);
  auto elapsed_nanos = static_cast<uint64_t>(since.count());
  float elapsed = seconds_as_float(elapsed_nanos / 1'000'000'000, static_cast<uint32_t>(elapsed_nanos % 1'000'000'000));
  float duration = seconds_as_float(animation.duration_secs, animation.duration_nanos);
  // An animation without a duration is over at its first step (0 / 0 would never reach 1).
  float t = duration > 0.0f ? elapsed / duration : 1.0f;
  // The count stops at its largest value rather than wrapping, should a stuck clock hold an animation.
  if (animation.frames < UINT16_MAX) ++animation.frames;
  if (t >= 1.0f) {
    finish(animation);
    return;
  }
  animation.value = 1.0f - std::exp2(-10.0f * t);
  if (animation.value >= 1.0f) finish(animation);
}

float AnimationSlot::fraction() const {
  switch (direction) {
    case AnimationDirection::Appearing: return animation.value;
    case AnimationDirection::Disappearing: return 1.0f - animation.value;
    case AnimationDirection::None: break;
  }
  return 1.0f;
}

}  // namespace headline
