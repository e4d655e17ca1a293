#pragma once
// Blending a colour into a canvas pixel. Both are 0xAARRGGBB with sRGB-encoded bytes and a straight
// alpha. An opaque colour replaces the pixel without reading it. Any other colour is mixed in linear
// light: all eight bytes are decoded (the alphas too), each of red, green and blue becomes
// encode(d * (1 - a) + s * a), and the alpha becomes a * a + (1 - a) * decoded destination alpha,
// turned into a byte without encoding. The source alpha enters the alpha squared, so 0x80FF0000 over
// transparent black gives red 128 and alpha 12.

#include <cstdint>

#include "headline/srgb.hpp"
#include "platform/unit_byte.hpp"

namespace headline {

// The linear value of one colour channel after the mix; both forms share it so they agree bit for bit.
inline float blend_mix(float destination, float source, float alpha) {
  return destination * (1.0f - alpha) + source * alpha;
}

inline uint8_t blend_alpha_byte(float alpha, float destination_alpha) {
  return platform::unit_to_byte(alpha * alpha + (1.0f - alpha) * destination_alpha);
}

// The table form, which the canvas uses. A fully transparent colour leaves red, green and blue as they
// are (decode then encode gives every byte back) and only decodes the alpha, as the full rule would.
inline uint32_t blend_pixel(const SrgbTables& tables, uint32_t destination, uint32_t colour) {
  const uint32_t source_alpha = colour >> 24;
  if (source_alpha == 255) return colour;
  if (source_alpha == 0) {
    return (destination & 0x00FFFFFFu) | uint32_t{tables.decoded_alpha_byte(static_cast<uint8_t>(destination >> 24))} << 24;
  }
  const float a = tables.decode(static_cast<uint8_t>(source_alpha));
  const auto channel = [&](uint32_t shift) -> uint32_t {
    const float d = tables.decode(static_cast<uint8_t>(destination >> shift));
    const float s = tables.decode(static_cast<uint8_t>(colour >> shift));
    return uint32_t{tables.encode_to_byte(blend_mix(d, s, a))} << shift;
  };
  const uint32_t alpha = blend_alpha_byte(a, tables.decode(static_cast<uint8_t>(destination >> 24)));
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

inline uint32_t blend_pixel(uint32_t destination, uint32_t colour) {
  return blend_pixel(SrgbTables::get(), destination, colour);
}

// The formula form: every decode and encode through powf. The definition the table form is checked
// against, and the baseline of the blend benchmark.
uint32_t blend_pixel_formula(uint32_t destination, uint32_t colour);

}  // namespace headline
