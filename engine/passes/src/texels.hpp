#pragma once
// Packed 0xAARRGGBB texels as the middleware's BGRA8 sRGB pixels.

#include <cstdint>
#include <span>
#include <vector>

#include "frescoline/texture_pixels.hpp"

namespace passes {

inline std::vector<frescoline::BGRA8UnormPixelSRGB> to_pixels(std::span<const uint32_t> packed) {
  std::vector<frescoline::BGRA8UnormPixelSRGB> pixels;
  pixels.reserve(packed.size());
  for (uint32_t value : packed) pixels.push_back(frescoline::BGRA8UnormPixelSRGB::from_packed(value));
  return pixels;
}

}  // namespace passes
