#pragma once
// Colour channels as bytes: a value rounded to nearest with ties away from zero, capped at 255, and
// negative values and NaN as 0. Inline, because the canvas converts every blended pixel.

#include <cstdint>

#include "platform/saturating_cast.hpp"

namespace platform {

// `value` rounded to nearest (ties away from zero), capped at 255; negative values and NaN give 0.
inline uint8_t round_to_byte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  // The fraction left by truncation is exact, so comparing it with one half rounds ties away from
  // zero without a libm call.
  uint32_t truncated = saturating_cast<uint32_t>(value);
  if (value - static_cast<float>(truncated) >= 0.5f) ++truncated;
  return static_cast<uint8_t>(truncated);
}

// A value in 0..1 as a byte: x * 255, rounded and capped as above.
inline uint8_t unit_to_byte(float x) { return round_to_byte(x * 255.0f); }

}  // namespace platform
