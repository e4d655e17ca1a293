#include "tessaro/image.hpp"

#include <string>

#include "platform/fatal.hpp"

namespace tessaro {

Image::Image(uint16_t width, uint16_t height)
    : width_(width), height_(height), data_(size_t{4} * width * height, 0) {}

size_t Image::checked_offset(uint32_t x, uint32_t y) const {
  if (x >= width_) platform::fatal("x out of bounds: " + std::to_string(x) + " < " + std::to_string(width_));
  if (y >= height_) platform::fatal("y out of bounds: " + std::to_string(y) + " < " + std::to_string(height_));
  return 4 * (size_t{y} * width_ + x);
}

std::array<uint8_t, 4> Image::pixel(uint32_t x, uint32_t y) const {
  size_t at = checked_offset(x, y);
  return {data_[at], data_[at + 1], data_[at + 2], data_[at + 3]};
}

void Image::set_pixel(uint32_t x, uint32_t y, std::array<uint8_t, 4> rgba) {
  size_t at = checked_offset(x, y);
  for (size_t i = 0; i < 4; ++i) data_[at + i] = rgba[i];
}

uint32_t Image::argb(uint32_t x, uint32_t y) const {
  auto [r, g, b, a] = pixel(x, y);
  return uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

}  // namespace tessaro
