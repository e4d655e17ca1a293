#pragma once
// The world's height grid, built once per test program (it samples the noise 590,000 times).

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "noise/layered_noise.hpp"
#include "zided_uruv/height_patch.hpp"
#include "zided_uruv/softmap.hpp"

namespace zided_uruv_test {

inline const zided_uruv::Softmap& world_grid() {
  static const zided_uruv::Softmap grid(noise::startup_noise());
  return grid;
}

// A small grid whose point (x, y) has the height height_at(x, y).
template <class HeightAt>
zided_uruv::Softmap formula_grid(uint32_t width, uint32_t height, HeightAt height_at) {
  std::vector<float> heights;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) heights.push_back(height_at(static_cast<float>(x), static_cast<float>(y)));
  }
  return zided_uruv::Softmap(std::move(heights), width, height);
}

inline std::string hex(float value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", std::bit_cast<uint32_t>(value));
  return text;
}

// Patches compared bit for bit (== on floats would let -0 pass for 0).
inline bool same_bits(const zided_uruv::HeightPatch& a, const zided_uruv::HeightPatch& b) {
  return a.col == b.col && a.row == b.row && std::memcmp(a.samples.data(), b.samples.data(), sizeof a.samples) == 0 &&
         std::memcmp(a.rows.data(), b.rows.data(), sizeof a.rows) == 0;
}

}  // namespace zided_uruv_test
