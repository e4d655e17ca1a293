#pragma once
// What the layout reports of one laid-out line: its baseline, height and width and its glyphs in
// visual order, left to right. Positions are in pixels; y grows downward.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tessaro {

// Which rasterised image a glyph needs: a glyph of a face at a size, shifted right and down by a
// quarter-pixel step (0 to 3) each way.
struct GlyphCacheKey {
  uint16_t face = 0;
  uint32_t glyph_id = 0;
  uint32_t size_bits = 0;  // the font size's float bits, so equal sizes share images
  uint8_t x_bin = 0;
  uint8_t y_bin = 0;

  friend bool operator==(const GlyphCacheKey&, const GlyphCacheKey&) = default;
};

struct GlyphCacheKeyHash {
  size_t operator()(const GlyphCacheKey& key) const;
};

// A glyph placed on whole pixels, with the remaining fraction kept in the key's bins.
struct PhysicalGlyph {
  GlyphCacheKey cache_key;
  int32_t x = 0;
  int32_t y = 0;
};

struct LayoutGlyph {
  // The glyph's cluster: bytes [start, end) of its paragraph's text.
  size_t start = 0;
  size_t end = 0;
  float x = 0;         // pen position from the line's left edge
  float y = 0;         // offset below the baseline (marks that sit higher have a negative one)
  float w = 0;         // advance
  float x_offset = 0;  // ink offset from the pen position
  float font_size = 0;
  uint16_t face = 0;
  uint32_t glyph_id = 0;
  uint8_t level = 0;  // bidirectional embedding level; odd is right to left
  std::optional<uint32_t> color;  // 0xAARRGGBB of its run, when the run set one

  // The engine's rounding of the glyph's position to pixels and quarter pixels.
  PhysicalGlyph physical() const;
};

struct LayoutRun {
  size_t line_index = 0;  // which laid-out line, counting from the first
  float line_top = 0;
  float line_y = 0;  // the baseline position, down from the top of the layout
  float line_height = 0;
  float line_w = 0;
  bool rtl = false;  // the paragraph runs right to left
  std::vector<LayoutGlyph> glyphs;
};

// Splits a position into whole pixels and a quarter-pixel step 0 to 3, rounding to the nearest
// quarter: 1.3 gives (1, 1), 1.9 gives (2, 0), -0.3 gives (-1, 3).
struct SubpixelPosition {
  int32_t whole = 0;
  uint8_t bin = 0;
};
SubpixelPosition subpixel_position(float position);

}  // namespace tessaro
