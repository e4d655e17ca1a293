#include "headline/blend.hpp"

namespace headline {

uint32_t blend_pixel_formula(uint32_t destination, uint32_t colour) {
  if ((colour >> 24) == 255) return colour;
  const float a = srgb_decode_formula(static_cast<uint8_t>(colour >> 24));
  const auto channel = [&](uint32_t shift) -> uint32_t {
    const float d = srgb_decode_formula(static_cast<uint8_t>(destination >> shift));
    const float s = srgb_decode_formula(static_cast<uint8_t>(colour >> shift));
    return uint32_t{unit_to_byte(srgb_encode_formula(blend_mix(d, s, a)))} << shift;
  };
  const uint32_t alpha = blend_alpha_byte(a, srgb_decode_formula(static_cast<uint8_t>(destination >> 24)));
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

}  // namespace headline
