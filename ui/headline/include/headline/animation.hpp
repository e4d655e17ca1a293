#pragma once
// An eased animation: progress from 0 to 1 over a fixed duration along 1 - 2^(-10 t), stepped once
// per drawn frame. A slot holds an animation with its direction, or none; a conditional view keeps
// one slot per side and puts it in force while that side draws.

#include <cstdint>

#include "platform/instant.hpp"

namespace headline {

// Every animation of the UI lasts 0.175 s.
inline constexpr uint64_t kAnimationDurationSecs = 0;
inline constexpr uint32_t kAnimationDurationNanos = 175'000'000;

struct Animation {
  platform::Instant start;
  uint64_t duration_secs = kAnimationDurationSecs;
  uint32_t duration_nanos = kAnimationDurationNanos;
  float value = 0.0f;  // progress, 0 at the start
  uint16_t frames = 0;  // steps taken

  // A new animation of the usual duration, starting at `start`.
  static Animation starting_at(platform::Instant start);
};

// Advances the animation to `now`. When its value reaches 1 it prints "Finished animation in {n}
// frames" to standard output; the owner then stops stepping it.
void animation_step(Animation& animation, platform::Instant now);

// The tag values are the ones the slot is known by: 0 appearing, 1 disappearing, 2 none.
enum class AnimationDirection : uint64_t { Appearing = 0, Disappearing = 1, None = 2 };

struct AnimationSlot {
  AnimationDirection direction = AnimationDirection::None;
  Animation animation;

  bool is_none() const { return direction == AnimationDirection::None; }
  // How much of its extent a side shows: appearing, the value; disappearing, 1 - value; none, 1.
  float fraction() const;
};

}  // namespace headline
