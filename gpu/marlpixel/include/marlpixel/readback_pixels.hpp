#pragma once
// Turning rows read back from the GPU into pixels for a TGA image. Texture-to-buffer copies pad every
// row to a multiple of 256 bytes; the padding is skipped.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace marlpixel {

// Bytes per row of a read-back copy: `width * bytes_per_pixel` rounded up to a multiple of 256. None
// when that does not fit in 32 bits.
std::optional<uint32_t> padded_bytes_per_row(uint32_t width, uint32_t bytes_per_pixel);

// Colour rows: each pixel's four bytes b0..b3 as b0 | b1 << 8 | b2 << 16 | b3 << 24.
std::vector<uint32_t> colour_pixels(std::span<const uint8_t> rows, uint32_t bytes_per_row, uint32_t width, uint32_t height);

// 16-bit depth rows: each value d as an opaque grey v = d / 65535 * 255 (32-bit float, truncated).
std::vector<uint32_t> depth_pixels(std::span<const uint8_t> rows, uint32_t bytes_per_row, uint32_t width, uint32_t height);

}  // namespace marlpixel
