/*
 * Holds a row-major width × height grid of heights, filled either by sampling noise at every
 * integer point or from a given vector whose length must equal width × height. get reads one point
 * and stops fatally outside the grid. sample maps unit coordinates onto grid space and blends the
 * four surrounding points bilinearly, clamping at the last row and column.
 */
#include "zided_uruv/softmap.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "noise/float_exactness.hpp"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace zided_uruv {

Softmap::Softmap(const noise::LayeredNoise& noise) : width(noise.width), height(noise.height) {
  data.reserve(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // y runs in the outer loop, so point (x, y) lands at index y × width + x, the layout get
      // reads.
      data.push_back(noise.sample_bilinear(static_cast<float>(x), static_cast<float>(y)));
    }
  }
}

Softmap::Softmap(std::vector<float> heights, uint32_t width, uint32_t height)
    : data(std::move(heights)), width(width), height(height) {
  if (data.size() != size_t{width} * height) platform::fatal("assertion failed: data.len() == width * height");
}

float Softmap::get(uint32_t x, uint32_t y) const {
  if (x >= width) platform::fatal("assertion failed: x < self.width");
  if (y >= height) platform::fatal("assertion failed: y < self.height");
  return data[size_t{y} * width + x];
}

float Softmap::sample(float u, float v) const {
  const float x = u * static_cast<float>(width);
  const float y = v * static_cast<float>(height);
  // A negative position saturates to column 0 instead of wrapping.
  const uint32_t xf = platform::saturating_cast<uint32_t>(std::floor(x));
  const uint32_t yf = platform::saturating_cast<uint32_t>(std::floor(y));
  // 64-bit sums: a saturated xf + 1 must not wrap to column 0.
  const uint32_t x0 = std::min(xf, width - 1);
  const uint32_t x1 = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{xf} + 1, width - 1));
  const uint32_t y0 = std::min(yf, height - 1);
  const uint32_t y1 = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{yf} + 1, height - 1));

  const float h00 = get(x0, y0);
  const float h10 = get(x1, y0);
  const float h01 = get(x0, y1);
  const float h11 = get(x1, y1);
  // Against the clamped corner, so a position at or past the last column repeats its value.
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  // Example on a 4×4 grid of x + 10y with u = 0.125 and v = 0.375: x = 0.5 and y = 1.5, corners
  // 10, 11, 20 and 21, result 15.5. Past the edge, fx can exceed 1, but both corners are then the
  // same point, so the blend returns that height.
  return (1.0f - fy) * ((1.0f - fx) * h00 + fx * h10) + fy * ((1.0f - fx) * h01 + fx * h11);
}

}  // namespace zided_uruv
