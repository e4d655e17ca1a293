#pragma once
// The RGBA raster text is drawn into before it goes to the canvas: 4 bytes per pixel (R, G, B, A,
// straight alpha), rows top to bottom. A new image is transparent black. Every pixel access is
// checked, x first: "x out of bounds: {x} < {width}" and "y out of bounds: {y} < {height}" are fatal.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro {

class Image {
 public:
  Image(uint16_t width, uint16_t height) : width_(width), height_(height), data_(size_t{4} * width * height, 0) {}

  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  const std::vector<uint8_t>& data() const { return data_; }

  std::array<uint8_t, 4> pixel(uint32_t x, uint32_t y) const {
    const uint8_t* at = data_.data() + checked_offset(x, y);
    return {at[0], at[1], at[2], at[3]};
  }
  void set_pixel(uint32_t x, uint32_t y, std::array<uint8_t, 4> rgba) {
    uint8_t* at = data_.data() + checked_offset(x, y);
    for (size_t i = 0; i < 4; ++i) at[i] = rgba[i];
  }
  // The pixel's bytes R, G, B, A as 0xAARRGGBB.
  uint32_t argb(uint32_t x, uint32_t y) const {
    auto [r, g, b, a] = pixel(x, y);
    return uint32_t{a} << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  }

 private:
  size_t checked_offset(uint32_t x, uint32_t y) const {
    if (x >= width_ || y >= height_) out_of_bounds(x, y);
    return 4 * (size_t{y} * width_ + x);
  }
  [[noreturn]] void out_of_bounds(uint32_t x, uint32_t y) const;

  uint16_t width_;
  uint16_t height_;
  std::vector<uint8_t> data_;
};

}  // namespace tessaro
