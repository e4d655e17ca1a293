#pragma once
// The "terrain lights 16" texture: the ground's green, whose saturation rises and brightness falls
// with height, times the baked light. Texels are packed as 0xAARRGGBB (sRGB bytes, alpha 255).

#include <cstdint>
#include <span>
#include <vector>

#include "zided_uruv/softmap.hpp"

namespace zided_uruv {

struct Rgb {
  float red = 0.0f, green = 0.0f, blue = 0.0f;
};

// The colour of hue 127.3 degrees at saturation 0.0005 x height + 0.72611463 and value 0.2198 -
// 0.00015 x height, before the light. Above a height of about 548 the saturation passes 1 and red
// drops to 0.
Rgb terrain_colour_unlit(float height);

// The texel of grid point (x, y): the unlit colour at the bilinear height there times the point's
// light, each channel as a byte (platform::unit_to_byte).
uint32_t terrain_colour(const Softmap& softmap, std::span<const float> lights, uint32_t x, uint32_t y);

// Every texel, row by row; `lights` holds one value per grid point.
std::vector<uint32_t> terrain_colour_map(const Softmap& softmap, std::span<const float> lights);

}  // namespace zided_uruv
