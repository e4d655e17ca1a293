/*
 * Blends one straight-alpha sRGB colour over a canvas pixel using the formula form of the sRGB
 * curve, which is the definition that the table form in srgb.hpp reproduces byte for byte.
 */
#include "headline/blend.hpp"

#include "platform/srgb.hpp"

namespace headline {

uint32_t blend_pixel_formula(uint32_t destination, uint32_t colour) {
  // An opaque colour replaces the pixel outright, with no decode or encode.
  if ((colour >> 24) == 255) return colour;
  const float a = platform::srgb_decode(static_cast<uint8_t>(colour >> 24));
  const auto channel = [&](uint32_t shift) -> uint32_t {
    const float d = platform::srgb_decode(static_cast<uint8_t>(destination >> shift));
    const float s = platform::srgb_decode(static_cast<uint8_t>(colour >> shift));
    return uint32_t{platform::unit_to_byte(platform::srgb_encode(blend_mix(d, s, a)))} << shift;
  };
  const uint32_t alpha = blend_alpha_byte(a, platform::srgb_decode(static_cast<uint8_t>(destination >> 24)));
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

}  // namespace headline
