#pragma once
// The text view: shows the string of a binding in the drawing state's text style and fill colour.
// The string is wrapped in markup that carries the style (so only small caps written in the string
// itself survive), shaped and laid out within the proposed size, measured, and drawn glyph by glyph
// into an RGBA image that goes into the canvas's current frame, unaligned.
//
// Shaping is cached: the view keeps its last shaped buffer and shapes again only when the string,
// the proposed size, the fill pattern or the style changed. Text under a gradient fill is a fatal
// stop ("not yet implemented"), and so is shaping or drawing before the fonts are loaded.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headline/binding.hpp"
#include "headline/draw_context.hpp"
#include "headline/headline_view.hpp"
#include "headline/pattern.hpp"
#include "headline/type_names.hpp"
#include "tessaro/image.hpp"
#include "tessaro/shaped_buffer.hpp"

namespace tessaro {

class Text final : public headline::TypedView<Text> {
 public:
  static constexpr std::string_view kTypeName = headline::type_names::kText;

  explicit Text(headline::Binding<std::string> text) : text_(std::move(text)) {}

  // Appends one font-loading step, which loads only when the text state was absent just now.
  void prepare(headline::PrepareList& list) override;
  void binding_identifiers(std::vector<headline::BindingIdentifier*>& out) override;

  headline::Size size(headline::DrawContext& context) override;
  void draw(headline::DrawContext& context, headline::FramedTexture& canvas) override;
  headline::LayoutIdentity layout_identity() const override { return headline::LayoutIdentity::Text; }

  // The shaped buffer for the current string and drawing state, from the cache when it still fits.
  const ShapedBuffer& shaped_buffer(headline::DrawContext& context);

  // How many times this view has shaped its text.
  uint64_t shape_count() const { return shape_count_; }

 private:
  struct CacheKey {
    std::string text;
    uint16_t width;
    uint16_t height;
    headline::Pattern pattern;
    uint8_t style;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
  };

  headline::Binding<std::string> text_;
  std::optional<CacheKey> key_;
  // Shared between copies of the view; a new shaping replaces it rather than changing it.
  std::shared_ptr<const ShapedBuffer> buffer_;
  uint64_t shape_count_ = 0;
};

// The markup a text view shapes: the string inside three groups that set the colour (0xAARRGGBB),
// the style's face and the style's size.
std::string styled_markup(std::string_view text, uint32_t colour, uint8_t style);

// The text drawn into a new image of its measured size (what `Text::draw` writes to the canvas).
Image render_text(const ShapedBuffer& buffer, headline::TextState& state);

}  // namespace tessaro
