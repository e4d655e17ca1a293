#pragma once
// The "terrain lights" texture's texels. Every static texture holds 8-bit sRGB BGRA texels and the
// shaders read the light from the red channel, so each light value is stored as a grey sRGB texel
// whose decoded value is the light: the byte platform::unit_to_byte(platform::srgb_encode(v)) in
// blue, green and red, alpha 255. Texels are packed as 0xAARRGGBB (bytes B, G, R, A in memory).

#include <cstdint>
#include <span>
#include <vector>

namespace zided_uruv {

// One light value as its grey sRGB texel.
uint32_t light_texel(float light);

std::vector<uint32_t> light_texels(std::span<const float> lights);

}  // namespace zided_uruv
