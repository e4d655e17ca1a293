#pragma once
// Rasterised glyphs, kept across frames and across every text view: a glyph is rasterised once per
// face, glyph, size and quarter-pixel position. Not thread-safe, like the font system it reads.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tessaro/font_system.hpp"
#include "tessaro/layout_run.hpp"

namespace tessaro {

struct GlyphImage {
  enum class Content : uint8_t {
    Mask,          // one coverage byte per pixel
    Color,         // four bytes per pixel: R, G, B, A
    SubpixelMask,  // three coverage bytes per pixel (not drawn by the program)
  };

  // Where the image's top-left corner lies: `left` right of the pen, `top` above the baseline.
  int32_t left = 0;
  int32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  Content content = Content::Mask;
  std::vector<uint8_t> data;  // rows top to bottom, no padding
};

class GlyphCache {
 public:
  // The image for `key`, rasterised on a miss; null when the rasteriser gives none.
  const GlyphImage* get(const FontSystem& fonts, const GlyphCacheKey& key);

  size_t size() const { return images_.size(); }
  uint64_t rasterised() const { return rasterised_; }

 private:
  std::unordered_map<GlyphCacheKey, std::optional<GlyphImage>, GlyphCacheKeyHash> images_;
  uint64_t rasterised_ = 0;
};

// Rasterises one glyph with FreeType, without hinting (advances come unhinted from the shaper).
std::optional<GlyphImage> rasterise_glyph(const FontSystem& fonts, const GlyphCacheKey& key);

}  // namespace tessaro
