#pragma once
// The text engine's part of the drawing state: the font system and the glyph cache that every text
// view shapes and draws with. The UI core only declares it; the text engine completes it here.

#include <memory>
#include <utility>

#include "tessaro/font_system.hpp"
#include "tessaro/glyph_cache.hpp"

namespace headline {

class TextState {
 public:
  explicit TextState(std::unique_ptr<tessaro::FontSystem> fonts) : fonts_(std::move(fonts)) {}

  const tessaro::FontSystem& fonts() const { return *fonts_; }
  tessaro::GlyphCache& glyphs() { return glyphs_; }

 private:
  std::unique_ptr<tessaro::FontSystem> fonts_;
  tessaro::GlyphCache glyphs_;
};

}  // namespace headline
