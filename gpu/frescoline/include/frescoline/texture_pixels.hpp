#pragma once
// The pixel type of static and frame textures, their creation options, and the CPU-built mip chain.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace frescoline {

// Bytes b, g, r, a in memory order (colour sRGB-encoded, alpha linear); as one little-endian 32-bit
// value that is 0xAARRGGBB.
struct BGRA8UnormPixelSRGB {
  uint8_t b = 0, g = 0, r = 0, a = 0;

  uint32_t packed() const;
  static BGRA8UnormPixelSRGB from_packed(uint32_t argb);
  friend bool operator==(const BGRA8UnormPixelSRGB&, const BGRA8UnormPixelSRGB&) = default;
};
static_assert(sizeof(BGRA8UnormPixelSRGB) == 4);

// Four option bytes carried with every static and frame texture. Only byte 3 has an effect here:
// 1 builds and uploads the full mip chain.
struct TextureOptions {
  std::array<uint8_t, 4> bytes{};
  bool mipmapped() const { return bytes[3] == 1; }
};

// A side of mip level `level`: halved per level, never below 1.
uint32_t mip_level_side(uint16_t side, uint32_t level);
// The texels of the full chain below: every level down to 1 x 1, its sides halved as
// mip_level_side halves them. A side of 0 counts as 1 beside a longer one (0 x 5 gives 5 + 2 + 1);
// only 0 x 0 gives none.
size_t mip_chain_texels(uint16_t width, uint16_t height);

// Level 0 (`width` x `height` pixels) followed by every smaller level down to 1 x 1, each tightly
// packed. Each texel averages its 2 x 2 block of the level above channel by channel, the sum shifted
// right by 2; a side of 1 repeats its texels, and a trailing odd row or column is dropped. A level 0
// of another size ("Slice length must match width * height"), and an empty one with levels below it
// (a side of 0 beside a side above 1), are fatal stops; 0 x 0 and 1 x 0 give an empty chain.
std::vector<uint32_t> build_mip_chain(std::span<const uint32_t> level0, uint16_t width, uint16_t height);

}  // namespace frescoline
