#include <array>
#include <cmath>
#include <cstdint>

#include "noise/float_exactness.hpp"
#include "noise/noise_layer.hpp"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace noise {

namespace {

// (sqrt 3 - 1) / 2 and (3 - sqrt 3) / 6, the skew and unskew factors of the 2-D simplex lattice.
constexpr float kSkew = 0.3660254f;
constexpr float kUnskew = 0.21132487f;
constexpr float kUnskewTwice = 0.42264974f;

struct Gradient {
  int8_t x, y;
};
// The x and y components of the twelve edge gradients of 3-D simplex noise, in their usual order.
constexpr std::array<Gradient, 12> kGradients = {{
    {1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 1}, {0, -1},
}};

// One corner's share: (0.5 - r^2)^4 times the gradient's dot product with the offset, 0 outside the
// corner's radius.
float corner_contribution(float x, float y, uint32_t gradient_index) {
  float t = 0.5f - x * x - y * y;
  if (t < 0.0f) return 0.0f;
  const Gradient& g = kGradients[gradient_index];
  float t2 = t * t;
  return t2 * t2 * (x * static_cast<float>(g.x) + y * static_cast<float>(g.y));
}

}  // namespace

uint32_t lattice_gradient_index(uint32_t a, uint32_t b, uint32_t seed) {
  // The integer noise hash known as Squirrel3; the seed multiplies the position.
  uint32_t h = (a + b * 198491317u) * (seed * 0xB5297A4Du);
  h ^= h >> 8;
  h += 0x68E31DA4u;
  h ^= h << 8;
  h *= 0x1B56C4E9u;
  h ^= h >> 8;
  return h % 12u;
}

float simplex2d(const NoiseLayer& layer, float x, float y) {
  const float xs = x * layer.frequency;
  const float ys = y * layer.frequency;

  const float s = (xs + ys) * kSkew;
  const float i = std::floor(xs + s);
  const float j = std::floor(ys + s);
  const float t = (i + j) * kUnskew;
  const float x0 = xs - (i - t);
  const float y0 = ys - (j - t);

  // The middle corner; on the diagonal (x0 == y0) it is the one above.
  const uint32_t i1 = x0 > y0 ? 1 : 0;
  const uint32_t j1 = 1 - i1;

  const float x1 = (x0 - static_cast<float>(i1)) + kUnskew;
  const float y1 = (y0 - static_cast<float>(j1)) + kUnskew;
  const float x2 = (x0 - 1.0f) + kUnskewTwice;
  const float y2 = (y0 - 1.0f) + kUnskewTwice;

  if (layer.seed == 0) platform::fatal_error_value(kSeedInvalid);

  // Negative lattice coordinates all hash as 0.
  const uint32_t lattice_i = platform::saturating_cast<uint32_t>(i);
  const uint32_t lattice_j = platform::saturating_cast<uint32_t>(j);

  const float n0 = corner_contribution(x0, y0, lattice_gradient_index(lattice_i, lattice_j, layer.seed));
  const float n1 = corner_contribution(x1, y1, lattice_gradient_index(lattice_i + i1, lattice_j + j1, layer.seed));
  const float n2 = corner_contribution(x2, y2, lattice_gradient_index(lattice_i + 1, lattice_j + 1, layer.seed));
  return (n0 + n1 + n2) * 70.0f * layer.amplitude;
}

}  // namespace noise
