#pragma once
// The world's height function: four simplex layers summed, normalised to [-1, 1], shaped by a
// signed power curve and scaled to world heights. A plain value: every user holds its own copy, any
// thread may sample it, nothing is cached.
//
//   const noise::LayeredNoise world = noise::startup_noise();
//   float ground = world.sample_bilinear(36.0f, 349.97f);

#include <array>
#include <cstdint>

#include "noise/noise_layer.hpp"

namespace noise {

struct LayeredNoise {
  std::array<NoiseLayer, 4> layers{};  // evaluated and summed in this order
  float scale = 0.0f;                  // heights lie in [-scale, scale]
  float power = 0.0f;                  // exponent of the signed power curve
  uint16_t width = 0;                  // grid samples along x of the world height grid
  uint16_t height = 0;                 // grid samples along y

  // The height at a grid point. A normalised sum outside [-1, 1] or NaN (amplitudes summing to 0,
  // say) is a fatal stop: "assertion failed: a >= -1.0" or "assertion failed: a <= 1.0".
  float sample(uint16_t x, uint16_t y) const;

  // The height between grid points: the position is clamped to [0, width - 2] x [0, height - 2]
  // (so the last row and column are never the lower corner) and the four surrounding grid samples
  // are blended bilinearly. At an integer position it equals `sample` there.
  float sample_bilinear(float x, float y) const;

  friend bool operator==(const LayeredNoise&, const LayeredNoise&) = default;
};

// The one height function the program makes: seeds 1 to 4 at frequencies 1/384, 1/192, 1/96 and
// 1/48 with amplitudes 1, 0.5, 0.25 and 0.06; scale 1500, power 4.7, a 384 x 384 grid.
constexpr LayeredNoise startup_noise() {
  return LayeredNoise{
      .layers = {{{1, 1.0f / 384.0f, 1.0f}, {2, 1.0f / 192.0f, 0.5f}, {3, 1.0f / 96.0f, 0.25f}, {4, 1.0f / 48.0f, 0.06f}}},
      .scale = 1500.0f,
      .power = 4.7f,
      .width = 384,
      .height = 384,
  };
}

}  // namespace noise
