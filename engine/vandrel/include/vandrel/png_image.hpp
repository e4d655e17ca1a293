#pragma once
// A decoded texture image: one 32-bit value per pixel, rows from the top, 0xAARRGGBB, so that in
// memory each pixel's bytes are B, G, R, A (the GPU's BGRA8 texel order).

#include <cstdint>
#include <vector>

namespace vandrel {

struct PngImage {
  std::vector<uint32_t> pixels;  // exactly width x height
  uint16_t width = 0;

  uint32_t height() const { return width == 0 ? 0 : static_cast<uint32_t>(pixels.size() / width); }
};

// The pixel value of the samples R, G, B, A as a PNG stores them (no colour conversion).
constexpr uint32_t pack_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

}  // namespace vandrel
