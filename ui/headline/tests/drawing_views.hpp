#pragma once
// What the drawing tests share: a canvas over a pixel vector, and a leaf view of a given size and
// identity that records the state it was drawn in and fills its frame with the fill pattern.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "goldenimage/golden_image.hpp"
#include "headline/draw_context.hpp"
#include "headline/framed_texture.hpp"
#include "headline/headline_view.hpp"

namespace headline::testing {

inline constexpr uint32_t kBlank = 0x11223344;

// A canvas of width x height whose rows lie `stride` pixels apart (the pixels beyond the width are
// padding nothing may touch), every pixel `background` at first.
struct Canvas {
  Canvas(uint16_t width, uint16_t height, uint16_t stride = 0, uint32_t background = kBlank, size_t pixel_count = 0)
      : pixels(pixel_count ? pixel_count : size_t{stride ? stride : width} * height, background),
        texture(pixels.data(), pixels.size(), stride ? stride : width, width, height) {}
  Canvas(const Canvas&) = delete;

  uint32_t at(uint16_t x, uint16_t y) const { return pixels[size_t{texture.stride()} * y + x]; }
  goldenimage::Picture picture() const { return {texture.limit_width(), texture.limit_height(), pixels}; }

  std::vector<uint32_t> pixels;
  FramedTexture texture;
};

// The state a Block was drawn in.
struct Drawn {
  Frame frame;
  float fraction;
  Pattern fill;
  std::optional<Pattern> stroke;
  uint8_t text_style;
};

class Block final : public TypedView<Block> {
 public:
  static constexpr std::string_view kTypeName = "headline::testing::Block";

  explicit Block(Size size, LayoutIdentity identity = LayoutIdentity::Text) : size_(size), identity_(identity) {}
  // Any width, exactly `height` high.
  static Block rows(uint16_t height, LayoutIdentity identity = LayoutIdentity::Text) {
    return Block(Size{0, kUnbounded, height, height, 0}, identity);
  }

  Size size(DrawContext& context) override {
    sized_with->push_back(context.fill_pattern);
    return size_;
  }
  LayoutIdentity layout_identity() const override { return identity_; }
  void draw(DrawContext& context, FramedTexture& canvas) override {
    drawn->push_back(Drawn{canvas.frame, context.animation_fraction(), context.fill_pattern, context.stroke_pattern,
                           context.text_style});
    if (fills) context.fill_pattern.fill(canvas);
  }

  // Shared by the copies a container holds.
  std::shared_ptr<std::vector<Drawn>> drawn = std::make_shared<std::vector<Drawn>>();
  std::shared_ptr<std::vector<Pattern>> sized_with = std::make_shared<std::vector<Pattern>>();
  bool fills = false;

 private:
  Size size_;
  LayoutIdentity identity_;
};

}  // namespace headline::testing
