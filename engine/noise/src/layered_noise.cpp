/*
 * Computes the layered height function. `sample` sums each layer's simplex value and amplitude at
 * a grid point, normalises the sum, checks its range, bends it with a signed power and scales it.
 * `sample_bilinear` clamps a real position and blends four `sample` calls. Nothing is kept between
 * calls.
 */
#include "noise/layered_noise.hpp"

#include <cmath>
#include <cstdint>

#include "noise/float_exactness.hpp"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace noise {

float LayeredNoise::sample(uint16_t x, uint16_t y) const {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  float sum = 0.0f;
  float weight = 0.0f;
  for (const NoiseLayer& layer : layers) {
    sum += simplex2d(layer, fx, fy);
    weight += layer.amplitude;
  }
  // A weighted mean of unit-amplitude noises; anything else means the amplitudes are broken.
  const float v = sum / weight;
  // Written as `!(v >= -1)` so NaN also stops here, e.g. amplitudes summing to 0 give 0/0.
  if (!(v >= -1.0f)) platform::fatal("assertion failed: a >= -1.0");
  if (v > 1.0f) platform::fatal("assertion failed: a <= 1.0");
  // Most ground stays near 0; rare peaks and hollows reach towards +-scale.
  const float curved = v >= 0.0f ? std::pow(v, power) : -std::pow(-v, power);
  return curved * scale;
}

float LayeredNoise::sample_bilinear(float x, float y) const {
  // With the startup 384 grid, `max_x` is 382, so `x1` is at most 383, the last column.
  const float max_x = static_cast<float>(static_cast<uint16_t>(width - 2));
  const float max_y = static_cast<float>(static_cast<uint16_t>(height - 2));
  const float xc = x < 0.0f ? 0.0f : (x > max_x ? max_x : x);
  const float yc = y < 0.0f ? 0.0f : (y > max_y ? max_y : y);

  const float floor_x = std::floor(xc);
  const float floor_y = std::floor(yc);
  const uint16_t x0 = platform::saturating_cast<uint16_t>(floor_x);
  const uint16_t y0 = platform::saturating_cast<uint16_t>(floor_y);
  // At x = 36.0, `x0` is 36 and `fx` is 0, so the blend reduces to the grid sample there.
  const float fx = xc - floor_x;
  const float fy = yc - floor_y;
  const uint16_t x1 = static_cast<uint16_t>(x0 + 1);
  const uint16_t y1 = static_cast<uint16_t>(y0 + 1);

  const float h00 = sample(x0, y0);
  const float h01 = sample(x0, y1);
  const float h10 = sample(x1, y0);
  const float h11 = sample(x1, y1);

  float result = 0.0f;
  // The four weights sum to 1.
  result += (1.0f - fy) * (1.0f - fx) * h00;
  result += fy * (1.0f - fx) * h01;
  result += (1.0f - fy) * fx * h10;
  result += fy * fx * h11;
  return result;
}

}  // namespace noise
