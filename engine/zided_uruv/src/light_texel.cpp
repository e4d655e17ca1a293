/*
 * Turns light values into opaque grey texels: each light is sRGB-encoded, scaled to a byte, and
 * that one byte fills the red, green and blue channels under an alpha of 0xFF.
 */
#include "zided_uruv/light_texel.hpp"

#include "noise/float_exactness.hpp"
#include "platform/srgb.hpp"
#include "platform/unit_byte.hpp"

namespace zided_uruv {

uint32_t light_texel(float light) {
  const uint32_t grey = platform::unit_to_byte(platform::srgb_encode(light));
  return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

std::vector<uint32_t> light_texels(std::span<const float> lights) {
  std::vector<uint32_t> texels;
  texels.reserve(lights.size());
  for (float light : lights) texels.push_back(light_texel(light));
  return texels;
}

}  // namespace zided_uruv
