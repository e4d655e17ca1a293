#pragma once
// Small PNG files made for the tests.

#include <cstdint>
#include <vector>

#include "pngwrite/png_writer.hpp"

namespace vandrel::test_support {

// width x height RGBA pixels whose bytes all differ from their neighbours' (none is 0).
inline std::vector<uint8_t> patterned_rgba(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(1 + (i * 37) % 251);
  return rgba;
}

// The pixel values those bytes give, in order.
inline std::vector<uint32_t> packed(const std::vector<uint8_t>& rgba) {
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    pixels.push_back(uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
  }
  return pixels;
}

}  // namespace vandrel::test_support
