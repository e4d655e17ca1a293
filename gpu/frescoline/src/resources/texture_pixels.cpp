/*
 * Converts BGRA pixels to and from 32-bit words and builds a box-filtered mip chain of such words.
 * Every level is appended to one vector after level 0. mip_level_side gives the sides of each
 * level, and mip_chain_texels adds them up so that the whole chain can be reserved in advance.
 */
#include "frescoline/texture_pixels.hpp"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/fatal.hpp"

namespace frescoline {

uint32_t BGRA8UnormPixelSRGB::packed() const {
  // b goes to bits 0-7, g to bits 8-15, r to bits 16-23 and a to bits 24-31, so the word reads as
  // 0xAARRGGBB.
  return uint32_t{b} | uint32_t{g} << 8 | uint32_t{r} << 16 | uint32_t{a} << 24;
}

BGRA8UnormPixelSRGB BGRA8UnormPixelSRGB::from_packed(uint32_t argb) {
  return {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb >> 16),
          static_cast<uint8_t>(argb >> 24)};
}

namespace {

uint32_t average_of_four(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  uint32_t averaged = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Each 8-bit channel is summed on its own, at most 1020, so nothing carries into the next
    // channel. The shift by 2 truncates: 255 + 255 + 255 + 0 = 765 gives 191.
    uint32_t sum = (p0 >> shift & 0xFF) + (p1 >> shift & 0xFF) + (p2 >> shift & 0xFF) + (p3 >> shift & 0xFF);
    averaged |= (sum >> 2) << shift;
  }
  return averaged;
}

}  // namespace

// Halves the side once per level, never going below 1: a side of 5 gives 5, 2, 1, 1, and so on.
uint32_t mip_level_side(uint16_t side, uint32_t level) { return std::max(1u, uint32_t{side} >> level); }

size_t mip_chain_texels(uint16_t width, uint16_t height) {
  size_t texels = 0;
  // The level count is the bit width of the longer side: 5 gives 3 levels, 8 gives 4 (8, 4, 2, 1),
  // and 0 x 0 gives no levels and no texels.
  for (uint32_t level = 0; level < uint32_t(std::bit_width(std::max(width, height))); ++level) {
    texels += size_t{mip_level_side(width, level)} * mip_level_side(height, level);
  }
  return texels;
}

std::vector<uint32_t> build_mip_chain(std::span<const uint32_t> level0, uint16_t width, uint16_t height) {
  if (level0.size() != size_t{width} * height) platform::fatal("Slice length must match width * height");
  uint32_t levels = std::bit_width(std::max(width, height));
  // A side of 0 beside a longer one: level 1 would average texels of a level 0 that has none.
  if (level0.empty() && levels > 1) {
    platform::fatal("no mip chain can be averaged from an empty level 0 of " + std::to_string(width) + " x " +
                    std::to_string(height) + " texels");
  }
  // The whole chain in one allocation: growing it level by level would copy everything above each
  // level again, which for a large texture costs gigabytes.
  std::vector<uint32_t> chain;
  // For 5 x 3 this reserves 15 + 2 + 1 = 18 texels, because bit_width(5) gives three levels.
  chain.reserve(mip_chain_texels(width, height));
  chain.assign(level0.begin(), level0.end());
  // Offset and sides of the level being read, which is always the level pushed just before the
  // current one.
  size_t above_start = 0;
  uint32_t above_width = width, above_height = height;
  for (uint32_t level = 1; level < levels; ++level) {
    uint32_t w = mip_level_side(width, level), h = mip_level_side(height, level);
    size_t start = chain.size();
    for (uint32_t y = 0; y < h; ++y) {
      // An odd side drops its last row or column: a width of 5 halves to 2 and reads only columns
      // 0 to 3. A source one texel tall reuses the top row as the bottom, so each texel counts
      // twice.
      uint32_t top = 2 * y, bottom = above_height == 1 ? top : 2 * y + 1;
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t left = 2 * x, right = above_width == 1 ? left : 2 * x + 1;
        auto at = [&](uint32_t column, uint32_t row) { return chain[above_start + size_t{row} * above_width + column]; };
        chain.push_back(average_of_four(at(left, top), at(right, top), at(left, bottom), at(right, bottom)));
      }
    }
    // The level just written becomes the source for the next one.
    above_start = start;
    above_width = w;
    above_height = h;
  }
  return chain;
}

}  // namespace frescoline
