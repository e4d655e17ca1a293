#include "zided_uruv/light_texel.hpp"

#include <cmath>

#include "noise/float_exactness.hpp"
#include "platform/saturating_cast.hpp"

namespace zided_uruv {

float srgb_encode(float linear) {
  if (linear <= 0.0031308f) return 12.92f * linear;
  return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

uint8_t unit_to_byte(float v) { return platform::saturating_cast<uint8_t>(std::round(v * 255.0f)); }

uint32_t light_texel(float light) {
  const uint32_t grey = unit_to_byte(srgb_encode(light));
  return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

std::vector<uint32_t> light_texels(std::span<const float> lights) {
  std::vector<uint32_t> texels;
  texels.reserve(lights.size());
  for (float light : lights) texels.push_back(light_texel(light));
  return texels;
}

}  // namespace zided_uruv
