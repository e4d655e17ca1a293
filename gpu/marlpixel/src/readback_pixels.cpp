/*
 * Turns rows copied back from the GPU into 32-bit pixels. Both public converters go through
 * collect_pixels, which first checks with check_rows_cover that the buffer holds every row. It
 * then walks rows at the padded stride and pixels at their byte width, handing each pixel's bytes
 * to a lambda for its format.
 */
#include "marlpixel/readback_pixels.hpp"

#include <algorithm>

#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace marlpixel {
namespace {

constexpr uint32_t kRowAlignment = 256;

void check_rows_cover(std::span<const uint8_t> rows, uint32_t bytes_per_row, uint32_t width, uint32_t height,
                      uint32_t bytes_per_pixel) {
  if (height == 0 || width == 0) return;
  // The last row needs only its pixel bytes, not its padding: a 2 x 2 colour image at stride 256
  // needs 256 + 8 = 264 bytes.
  const uint64_t needed = static_cast<uint64_t>(bytes_per_row) * (height - 1) + static_cast<uint64_t>(width) * bytes_per_pixel;
  // It is also fatal when a row's pixels would run past the stride into the next row.
  if (static_cast<uint64_t>(width) * bytes_per_pixel > bytes_per_row || rows.size() < needed) {
    platform::fatal("read-back rows are shorter than the image they should hold");
  }
}

}  // namespace

std::optional<uint32_t> padded_bytes_per_row(uint32_t width, uint32_t bytes_per_pixel) {
  // Computed in 64 bits so the check sees the true sum: width 100 at 4 bytes gives 400 + 255 =
  // 655, masked down to 512, and width 0 gives 0.
  uint64_t unpadded = static_cast<uint64_t>(width) * bytes_per_pixel + (kRowAlignment - 1);
  if (unpadded > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(unpadded) & ~(kRowAlignment - 1);
}

// Calls `pixel_of` with the bytes of every pixel, rows from the top, pixels from the left, skipping
// each row's padding, and collects what it returns.
template <class PixelOf>
std::vector<uint32_t> collect_pixels(std::span<const uint8_t> rows, uint32_t bytes_per_row, uint32_t width, uint32_t height,
                                     uint32_t bytes_per_pixel, PixelOf pixel_of) {
  check_rows_cover(rows, bytes_per_row, width, height, bytes_per_pixel);
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (uint32_t r = 0; r < height; ++r) {
    // The offset is widened to size_t before multiplying, so row times stride is not computed in
    // 32 bits.
    const uint8_t* row = rows.data() + static_cast<size_t>(r) * bytes_per_row;
    for (uint32_t c = 0; c < width; ++c) pixels.push_back(pixel_of(row + static_cast<size_t>(c) * bytes_per_pixel));
  }
  return pixels;
}

std::vector<uint32_t> colour_pixels(std::span<const uint8_t> rows, uint32_t bytes_per_row, uint32_t width, uint32_t height) {
  return collect_pixels(rows, bytes_per_row, width, height, 4, [](const uint8_t* b) {
    // b[3] is widened before the shift, since an int-promoted byte shifted by 24 could reach the
    // sign bit.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  });
}

std::vector<uint32_t> depth_pixels(std::span<const uint8_t> rows, uint32_t bytes_per_row, uint32_t width, uint32_t height) {
  return collect_pixels(rows, bytes_per_row, width, height, 2, [](const uint8_t* b) {
    const uint16_t depth = static_cast<uint16_t>(b[0] | b[1] << 8);
    const float scaled = static_cast<float>(depth) / 65535.0f * 255.0f;
    // Capped at 255 so the grey stays within one byte; 32768 gives about 127.5, truncated to 127.
    const uint32_t grey = std::min<uint32_t>(platform::saturating_cast<uint32_t>(scaled), 255);
    // Multiplying by 0x010101 copies the grey into the red, green and blue bytes under full alpha.
    return 0xFF000000u | grey * 0x010101u;
  });
}

}  // namespace marlpixel
