#include "tessaro/glyph_pixel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/saturating_cast.hpp"
#include "platform/stderr.hpp"

namespace tessaro {

namespace {

void reject(const std::string& line) { platform::write_to_stdout(line + "\n"); }

uint8_t to_byte(float unit) { return platform::saturating_cast<uint8_t>(std::min(std::round(unit * 255.0f), 255.0f)); }

}  // namespace

void blend_glyph_pixel(Image& image, int32_t x, int32_t y, uint32_t colour) {
  if (x < 0) return reject("Rejecting glyph with negative x: " + std::to_string(x));
  if (y < 0) return reject("Rejecting glyph with negative adjusted y: " + std::to_string(y));
  // A glyph pixel is one pixel wide and high.
  if (int64_t{x} + 1 > image.width()) {
    return reject("Rejecting glyph extending beyond width: " + std::to_string(x) + " + 1 > " +
                  std::to_string(image.width()));
  }
  if (int64_t{y} + 1 > image.height()) {
    return reject("Rejecting glyph extending beyond height: " + std::to_string(y) + " + 1 > " +
                  std::to_string(image.height()));
  }
  // No coverage leaves every pixel as it was (the rule below gives the same bytes back); most of a
  // glyph's box is empty.
  if ((colour >> 24) == 0) return;
  auto [pr, pg, pb, pa] = image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  float a = static_cast<float>(colour >> 24) / 255.0f;
  float da = static_cast<float>(pa) / 255.0f;
  float oa = a + (1.0f - a) * da;
  if (!(oa > 0.0f)) return;
  auto channel = [&](uint32_t source, uint8_t pixel) {
    float s = static_cast<float>(source & 0xFF) / 255.0f;
    float d = static_cast<float>(pixel) / 255.0f;
    return to_byte((s * a + (1.0f - a) * da * d) / oa);
  };
  image.set_pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                  {channel(colour >> 16, pr), channel(colour >> 8, pg), channel(colour, pb), to_byte(oa)});
}

}  // namespace tessaro
