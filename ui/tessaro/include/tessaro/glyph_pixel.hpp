#pragma once
// Blending one pixel of a rasterised glyph into the text image. Pixels outside the image are
// skipped, each with one line on standard output (checks in this order, against the full image):
//   "Rejecting glyph with negative x: {x}"
//   "Rejecting glyph with negative adjusted y: {y}"
//   "Rejecting glyph extending beyond width: {x} + 1 > {width}"
//   "Rejecting glyph extending beyond height: {y} + 1 > {height}"
// Inside, the colour (0xAARRGGBB) goes over the pixel with the straight-alpha over rule.

#include <cstdint>

#include "tessaro/image.hpp"

namespace tessaro {

void blend_glyph_pixel(Image& image, int32_t x, int32_t y, uint32_t colour);

}  // namespace tessaro
