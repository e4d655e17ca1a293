#pragma once
// A fill: one solid colour, or a vertical gradient from `second` at the top towards `first` at the
// bottom. Colours are 0xAARRGGBB with sRGB bytes and a straight alpha.

#include <cstdint>

#include "headline/framed_texture.hpp"

namespace headline {

struct Pattern {
  enum class Kind : uint8_t { Solid = 0, VerticalGradient = 1 };

  Kind kind = Kind::Solid;
  uint32_t first = 0xFF000000;
  uint32_t second = 0;

  static constexpr Pattern solid(uint32_t colour) { return Pattern{Kind::Solid, colour, 0}; }
  static constexpr Pattern vertical_gradient(uint32_t first, uint32_t second) {
    return Pattern{Kind::VerticalGradient, first, second};
  }

  // Fills the canvas's current frame; a gradient runs over the frame's height from its top row.
  void fill(FramedTexture& canvas) const;

  bool operator==(const Pattern&) const = default;
};

}  // namespace headline
