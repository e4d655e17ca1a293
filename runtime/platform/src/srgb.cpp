/*
 * Converts between 8-bit sRGB bytes and linear floats with the sRGB curve: linear below the knee
 * and a 2.4 power above it.
 */
#include "platform/srgb.hpp"

#include <cmath>

namespace platform {

float srgb_decode(uint8_t byte) {
  const float c = static_cast<float>(byte) / 255.0f;
  if (c <= 0.04045f) return c / 12.92f;
  return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float srgb_encode(float linear) {
  if (linear < 0.0031308f) return linear * 12.92f;
  return 1.055f * std::pow(linear, 0.41666666f) - 0.055f;
}

}  // namespace platform
