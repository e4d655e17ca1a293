#pragma once
// The terrain's height grid: one world height per grid point, row-major, sampled from the layered
// noise once at start-up. The mesh and the terrain colour read it bilinearly; the lighting bake reads
// its points and its bicubic patches (height_patch.hpp).

#include <cstdint>
#include <vector>

#include "noise/layered_noise.hpp"

namespace zided_uruv {

struct Softmap {
  std::vector<float> data;  // the height of grid point (x, y) is data[y * width + x]
  uint32_t width = 0;
  uint32_t height = 0;

  // The noise's grid: every point (x, y) holds noise.sample_bilinear(x, y), so the last column
  // repeats the one before it, and so does the last row (the noise never takes them as a lower
  // corner).
  explicit Softmap(const noise::LayeredNoise& noise);
  // A grid of the given heights; `data` must hold width x height of them.
  Softmap(std::vector<float> data, uint32_t width, uint32_t height);

  // The height at a grid point. Outside the grid is a fatal stop ("assertion failed: x <
  // self.width", "assertion failed: y < self.height").
  float get(uint32_t x, uint32_t y) const;

  // The bilinear height at normalised coordinates: [0, 1) covers the grid, and anything at or
  // beyond the last row or column repeats it. (k / 64, j / 64) of a 384 grid is exactly the height
  // at (6k, 6j).
  float sample(float u, float v) const;
};

}  // namespace zided_uruv
