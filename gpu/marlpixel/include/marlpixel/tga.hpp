#pragma once
// Uncompressed 32-bit true-colour TGA images: an 18-byte header, the 17-byte image ID
// "tovenmarsh/marlpx", then every pixel as a little-endian 32-bit value, rows from the top, pixels from
// the left (descriptor 0x28: 8 alpha bits, top-left origin). Nothing follows the pixels.

#include <cstdint>
#include <span>
#include <vector>

namespace marlpixel {

inline constexpr size_t kTgaHeaderBytes = 18;
inline constexpr char kTgaImageId[] = "tovenmarsh/marlpx";

// A pixel count other than width x height is a fatal stop.
std::vector<uint8_t> write_tga(uint16_t width, uint16_t height, std::span<const uint32_t> pixels);

}  // namespace marlpixel
