/*
 * Colours terrain texels. The height sets a saturation and a value, and these mix grey with kHue
 * for each channel. The baked light of that texel then scales the colour, and each channel becomes
 * a byte packed as opaque ARGB. terrain_colour_map visits the grid row by row, so its output
 * matches the row-major lights.
 */
#include "zided_uruv/terrain_colour.hpp"

#include "noise/float_exactness.hpp"
#include "platform/fatal.hpp"
#include "platform/unit_byte.hpp"

namespace zided_uruv {

namespace {

// The hue's full-saturation colour, green with a touch of blue.
constexpr Rgb kHue{0.0f, 1.0f, 0.12160015f};

// Saturation 0 gives plain grey `value`, and saturation 1 gives value × hue_channel. Saturation
// above 1 pushes channels whose hue is below 1 under zero.
float channel(float value, float saturation, float hue_channel) {
  return value * ((1.0f - saturation) + saturation * hue_channel);
}

}  // namespace

Rgb terrain_colour_unlit(float height) {
  // At height 0 the saturation is 0.72611463 and the value is 0.2198, so green is 0.2198. The
  // saturation passes 1 above a height of about 548, which is why red goes negative at height 1000
  // in the tests.
  const float saturation = 0.0005f * height + 0.72611463f;
  const float value = 0.2198f - 0.00015f * height;
  return {channel(value, saturation, kHue.red), channel(value, saturation, kHue.green), channel(value, saturation, kHue.blue)};
}

uint32_t terrain_colour(const Softmap& softmap, std::span<const float> lights, uint32_t x, uint32_t y) {
  const float height = softmap.sample(static_cast<float>(x) / static_cast<float>(softmap.width),
                                      static_cast<float>(y) / static_cast<float>(softmap.height));
  if (x >= softmap.width || y >= softmap.height || lights.size() != softmap.data.size()) {
    platform::fatal("assertion failed: the texel and its light lie in the grid");
  }
  const float lit = lights[size_t{y} * softmap.width + x];
  const Rgb unlit = terrain_colour_unlit(height);
  // The tests show a negative channel ending as byte 0.
  const uint32_t red = platform::unit_to_byte(lit * unlit.red);
  const uint32_t green = platform::unit_to_byte(lit * unlit.green);
  const uint32_t blue = platform::unit_to_byte(lit * unlit.blue);
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

std::vector<uint32_t> terrain_colour_map(const Softmap& softmap, std::span<const float> lights) {
  std::vector<uint32_t> texels;
  // The assertion above ties lights.size() to the number of grid points, so this reserves exactly
  // one texel per point.
  texels.reserve(lights.size());
  for (uint32_t y = 0; y < softmap.height; ++y) {
    for (uint32_t x = 0; x < softmap.width; ++x) texels.push_back(terrain_colour(softmap, lights, x, y));
  }
  return texels;
}

}  // namespace zided_uruv
