/*
 * Draws into a strided buffer of 32-bit pixels through a movable frame. Views set frame, and each
 * drawing call works from the frame's origin. Every call first clips to the limit width and
 * height, then checks each row's last index against the pixel count before writing. An opaque
 * colour is stored directly, and any other colour is blended in linear light through the shared
 * sRGB tables. A single pixel is dropped when it falls outside the limits, while the fills draw
 * only the part that lies inside them.
 */
#include "headline/framed_texture.hpp"

#include <algorithm>
#include <string>

#include "headline/blend.hpp"
#include "platform/fatal.hpp"
#include "platform/unit_byte.hpp"

namespace headline {

// The frame starts as the whole limit area, so a view drawn without any reframing fills the
// canvas.
FramedTexture::FramedTexture(uint32_t* pixels, size_t pixel_count, uint16_t stride, uint16_t limit_width,
                             uint16_t limit_height)
    : frame{0, 0, limit_width, limit_height},
      pixels_(pixels),
      pixel_count_(pixel_count),
      stride_(stride),
      limit_width_(limit_width),
      limit_height_(limit_height) {}

size_t FramedTexture::checked_index(uint32_t column, uint32_t row) const {
  // Computed in size_t, so a stride times a row such as 4000 * 3000 cannot wrap the way a 16-bit
  // product would.
  const size_t index = size_t{stride_} * row + column;
  if (index >= pixel_count_) {
    platform::fatal("canvas pixel (" + std::to_string(column) + ", " + std::to_string(row) + ") at index " +
                    std::to_string(index) + " lies beyond the canvas's " + std::to_string(pixel_count_) +
                    " pixels");
  }
  return index;
}

void FramedTexture::put_pixel(uint16_t x, uint16_t y, uint32_t colour) {
  // The frame origin is first pulled back to the limit, so a frame lying wholly beyond the right
  // edge starts at limit_width_ and the test below rejects it.
  const auto column = static_cast<uint16_t>(std::min(frame.x, limit_width_) + x);
  const auto row = static_cast<uint16_t>(std::min(frame.y, limit_height_) + y);
  // A pixel beyond the right edge would land in the next row, one beyond the bottom past the canvas:
  // it is not drawn, as the fills clip to the limits.
  if (column >= limit_width_ || row >= limit_height_) return;
  uint32_t& pixel = pixels_[checked_index(column, row)];
  pixel = blend_pixel(pixel, colour);
}

FramedTexture::Area FramedTexture::clipped(uint16_t columns_wanted, uint16_t rows_wanted) const {
  const uint16_t x0 = std::min(frame.x, limit_width_);
  const uint16_t y0 = std::min(frame.y, limit_height_);
  // Example: with limits 100 by 50 and a frame at (90, 40), a 30 by 20 request gives 10 columns
  // and 10 rows. A frame at x = 120 gives x0 = 100 and 0 columns.
  return Area{x0, y0, std::min(static_cast<uint16_t>(limit_width_ - x0), columns_wanted),
              std::min(static_cast<uint16_t>(limit_height_ - y0), rows_wanted)};
}

uint32_t* FramedTexture::checked_row(const Area& area, uint16_t row_in_area) const {
  // Indices grow along a row, so checking the last one checks them all.
  const uint32_t row = uint32_t{area.y0} + row_in_area;
  // Underflows when columns is 0, so every caller returns on an empty area before asking for a
  // row.
  checked_index(uint32_t{area.x0} + area.columns - 1, row);
  return pixels_ + (size_t{stride_} * row + area.x0);
}

void FramedTexture::fill_color(uint32_t colour) {
  const Area area = clipped(frame.width, frame.height);
  if (area.columns == 0 || area.rows == 0) return;
  // An opaque colour gives back the colour itself when blended, so the opaque rows are filled with
  // a plain copy.
  const bool opaque = (colour >> 24) == 255;
  const SrgbTables& tables = SrgbTables::get();
  for (uint16_t r = 0; r < area.rows; ++r) {
    uint32_t* row = checked_row(area, r);
    if (opaque) {
      std::fill_n(row, area.columns, colour);
    } else {
      for (uint16_t c = 0; c < area.columns; ++c) row[c] = blend_pixel(tables, row[c], colour);
    }
  }
}

namespace {

// u * first + (1 - u) * second on each sRGB byte, rounded to nearest (ties away from zero), capped.
uint32_t gradient_colour(float u, uint32_t first, uint32_t second) {
  uint32_t colour = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const float a = static_cast<float>((first >> shift) & 0xFF);
    const float b = static_cast<float>((second >> shift) & 0xFF);
    // Alpha is mixed the same way as the colour bytes. Example: u = 0.5 between 255 and 0 gives
    // 127.5, which rounds to 128.
    colour |= uint32_t{platform::round_to_byte(u * a + (1.0f - u) * b)} << shift;
  }
  return colour;
}

}  // namespace

void FramedTexture::fill_gradient(uint16_t start, uint16_t height, uint32_t first, uint32_t second) {
  const Area area = clipped(frame.width, frame.height);
  if (area.columns == 0 || area.rows == 0) return;
  const SrgbTables& tables = SrgbTables::get();
  for (uint16_t r = 0; r < area.rows; ++r) {
    const auto canvas_row = static_cast<uint16_t>(area.y0 + r);
    // The row offset from start is taken on 16 bits and divided by height. At the start row u is
    // 0, so the colour is second; height rows further down u is 1, so the colour is first.
    const float u = static_cast<float>(static_cast<uint16_t>(canvas_row - start)) / static_cast<float>(height);
    const uint32_t colour = gradient_colour(u, first, second);
    uint32_t* row = checked_row(area, r);
    if ((colour >> 24) == 255) {
      std::fill_n(row, area.columns, colour);
    } else {
      for (uint16_t c = 0; c < area.columns; ++c) row[c] = blend_pixel(tables, row[c], colour);
    }
  }
}

void FramedTexture::blend_image(const uint32_t* image, size_t image_stride, uint16_t columns, uint16_t rows) {
  const Area area = clipped(columns, rows);
  if (area.columns == 0 || area.rows == 0) return;
  const SrgbTables& tables = SrgbTables::get();
  for (uint16_t r = 0; r < area.rows; ++r) {
    uint32_t* row = checked_row(area, r);
    // Source row r matches area row r, and source columns start at 0, because clipping trims only
    // the right and bottom edges of the image.
    const uint32_t* source = image + image_stride * r;
    for (uint16_t c = 0; c < area.columns; ++c) row[c] = blend_pixel(tables, row[c], source[c]);
  }
}

}  // namespace headline
