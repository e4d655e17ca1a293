/*
 * Lays out and draws a markup-styled text node. Its shaped buffer is cached against the text, the
 * proposed size, the fill pattern and the style. A miss wraps the text in markup, parses it into
 * spans, turns the spans into rich runs and shapes them with the loaded fonts. Drawing rasterises
 * every laid-out glyph into an Image and blends the part that fits onto the canvas. Shaping and
 * drawing need the font-loading step that prepare queues to have finished first.
 */
#include "tessaro/text.hpp"

#include <algorithm>
#include <cstdint>

#include "headline/framed_texture.hpp"
#include "headline/markup.hpp"
#include "ledgerline/log.hpp"
#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"
#include "tessaro/font_roles.hpp"
#include "tessaro/glyph_pixel.hpp"
#include "tessaro/load_fonts.hpp"
#include "tessaro/text_metrics.hpp"
#include "tessaro/text_state.hpp"
#include "tessaro/text_style.hpp"

namespace tessaro {

namespace {

// The metrics of a new buffer, for lines no run covers.
constexpr Metrics kBufferMetrics{10.0f, 10.0f};
// A glyph without a colour of its own (the text view always gives one).
constexpr uint32_t kUncolouredGlyph = 0xC8C8C8;

// The text state is set only by the font-loading step, so using it before that step has run stops
// the program.
headline::TextState& loaded_text_state(const headline::DrawContext& context) {
  if (!context.text_state) platform::fatal_missing_value();
  return *context.text_state;
}

// Glyph positions are summed in 64 bits and pulled back into int32 range, so blend_glyph_pixel
// rejects them as lying off the image instead of wrapping onto it.
int32_t clamp_i32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// An unbounded length gives nullopt. With no width a paragraph is one line, and with no height
// every line stays visible.
std::optional<float> bound(uint16_t length) {
  if (length == headline::kUnbounded) return std::nullopt;
  return static_cast<float>(length);
}

// Both the font size and the line height take the span's size.
RichRun rich_run(const headline::TextSpan& span) {
  RichRun run;
  run.text = span.text;
  // Bold and Book both ask for the grotesk family at the normal weight.
  run.attrs.family = std::string(font_role(span.font).family);
  run.attrs.color = span.color;
  run.attrs.metrics = {span.size, span.size};
  run.attrs.weight = 400;
  return run;
}

}  // namespace

// For example, colour 0x80FF0000 gives "⁝color=255,0,0,128]": red, green and blue come from the
// low three bytes and alpha from the top byte, written last.
std::string styled_markup(std::string_view text, uint32_t colour, uint8_t style) {
  const TextStyle& chosen = text_style(style);
  auto byte = [colour](int shift) { return std::to_string((colour >> shift) & 0xFF); };
  std::string markup = "[[[";
  markup += text;
  markup += "⁝color=" + byte(16) + "," + byte(8) + "," + byte(0) + "," + byte(24) + "]⁝font=";
  markup += chosen.font_name;
  markup += "]⁝size=" + std::to_string(chosen.size) + "]";
  return markup;
}

// A load is asked for only while the shared fonts have no text state. Otherwise the queued step
// finishes at its first poll.
void Text::prepare(headline::PrepareList& list) {
  const auto& shared = list.fonts();
  if (!shared) platform::fatal_missing_value();
  list.push(load_fonts(shared, text_state_absent(*shared)));
}

void Text::binding_identifiers(std::vector<headline::BindingIdentifier*>& out) { out.push_back(&text_.identifier()); }

// Any change in the key reshapes from nothing and adds one to shape_count_. A match returns the
// same buffer.
const ShapedBuffer& Text::shaped_buffer(headline::DrawContext& context) {
  CacheKey key{text_.get(), context.proposed_width, context.proposed_height, context.fill_pattern, context.text_style};
  if (buffer_ && key_ == key) return *buffer_;
  if (key.pattern.kind != headline::Pattern::Kind::Solid) platform::fatal("not yet implemented");

  // Only the pattern's first colour reaches the glyphs, through the markup.
  std::vector<headline::TextSpan> spans = headline::parse_markup(styled_markup(key.text, key.pattern.first, key.style));
  headline::TextState& state = loaded_text_state(context);
  auto buffer = std::make_shared<ShapedBuffer>(kBufferMetrics);
  buffer->set_size(bound(key.width), bound(key.height));
  std::vector<RichRun> runs;
  runs.reserve(spans.size());
  for (const headline::TextSpan& span : spans) {
    if (span.small_caps) ledgerline::warn("small caps not implemented");
    runs.push_back(rich_run(span));
  }
  buffer->set_rich_text(state.fonts(), runs);
  ++shape_count_;
  key_ = std::move(key);
  buffer_ = std::move(buffer);
  return *buffer_;
}

headline::Size Text::size(headline::DrawContext& context) { return text_size(shaped_buffer(context).layout_runs()); }

Image render_text(const ShapedBuffer& buffer, headline::TextState& state) {
  const std::vector<LayoutRun>& runs = buffer.layout_runs();
  Image image(measure_text_width(runs), text_height(runs));
  int32_t shift = text_vertical_shift(runs);
  for (const LayoutRun& run : runs) {
    auto baseline = platform::saturating_cast<int32_t>(run.line_y);
    for (const LayoutGlyph& glyph : run.glyphs) {
      PhysicalGlyph physical = glyph.physical();
      // The glyph colour's alpha byte is dropped, because a mask's coverage supplies the alpha.
      uint32_t colour = glyph.color ? (*glyph.color & 0xFFFFFF) : kUncolouredGlyph;
      const GlyphImage* raster = state.glyphs().get(state.fonts(), physical.cache_key);
      if (raster == nullptr || raster->content == GlyphImage::Content::SubpixelMask) continue;
      for (uint32_t r = 0; r < raster->height; ++r) {
        for (uint32_t c = 0; c < raster->width; ++c) {
          size_t at = static_cast<size_t>(r) * raster->width + c;
          // A mask byte becomes the alpha over the glyph's colour. A colour raster's four bytes
          // are read as red, green, blue and alpha and packed as ARGB.
          uint32_t pixel = raster->content == GlyphImage::Content::Mask
                               ? uint32_t{raster->data[at]} << 24 | colour
                               : uint32_t{raster->data[4 * at + 3]} << 24 | uint32_t{raster->data[4 * at]} << 16 |
                                     uint32_t{raster->data[4 * at + 1]} << 8 | raster->data[4 * at + 2];
          // Rows count down from the raster's top bearing. With baseline 20, top 12 and r 0, the
          // row is 8 plus the glyph's y and the shift.
          int64_t x = int64_t{physical.x} + raster->left + c;
          int64_t y = int64_t{baseline} + physical.y + (int64_t{r} - raster->top) + shift;
          blend_glyph_pixel(image, clamp_i32(x), clamp_i32(y), pixel);
        }
      }
    }
  }
  return image;
}

// Only the top-left region that fits both the image and the frame is copied in ARGB and blended
// onto the canvas, with a stride equal to its width.
void Text::draw(headline::DrawContext& context, headline::FramedTexture& canvas) {
  const ShapedBuffer& buffer = shaped_buffer(context);
  Image image = render_text(buffer, loaded_text_state(context));
  auto columns = std::min(image.width(), canvas.frame.width);
  auto rows = std::min(image.height(), canvas.frame.height);
  std::vector<uint32_t> visible(size_t{columns} * rows);
  for (uint16_t r = 0; r < rows; ++r) {
    for (uint16_t c = 0; c < columns; ++c) visible[size_t{r} * columns + c] = image.argb(c, r);
  }
  canvas.blend_image(visible.data(), columns, columns, rows);
}

}  // namespace tessaro
