#pragma once
// What the text tests share: the program's fonts as the set-up installs them (read from the
// repository's assets folder), a text state built from them, and drawing a text view into a canvas.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "goldenimage/golden_image.hpp"
#include "headline/binding.hpp"
#include "headline/draw_context.hpp"
#include "headline/framed_texture.hpp"
#include "tessaro/font_roles.hpp"
#include "tessaro/font_system.hpp"
#include "tessaro/locale.hpp"
#include "tessaro/text.hpp"
#include "tessaro/text_state.hpp"

namespace tessaro::testing {

inline const std::filesystem::path kSourceRoot = TESSARO_SOURCE_ROOT;
inline const std::filesystem::path kGoldenDir = TESSARO_GOLDEN_DIR;

inline FontSource program_font(const FontRole& role) {
  auto path = kSourceRoot / "assets" / kFontAssetFolder / role.file_name;
  FontSource source = read_installed_font(path.string());
  if (!source) ADD_FAILURE() << "missing " << path << " (run scripts/setup.sh)";
  return source;
}

// One text state for the whole test program: the fonts are read once.
inline std::shared_ptr<headline::TextState> shared_text_state() {
  static std::shared_ptr<headline::TextState> state = [] {
    std::array<FontSource, 3> sources;
    for (size_t i = 0; i < kFontRoles.size(); ++i) sources[i] = program_font(kFontRoles[i]);
    return std::make_shared<headline::TextState>(FontSystem::create(std::move(sources), "en-US"));
  }();
  return state;
}

inline headline::DrawContext text_context(uint8_t style = 2, uint32_t colour = 0xFF000000) {
  headline::DrawContext context;
  context.text_state = shared_text_state();
  context.text_style = style;
  context.fill_pattern = headline::Pattern::solid(colour);
  return context;
}

// A canvas of the given size filled with one colour.
struct Canvas {
  Canvas(uint16_t width, uint16_t height, uint32_t background)
      : pixels(size_t{width} * height, background), texture(pixels.data(), pixels.size(), width, width, height) {}

  goldenimage::Picture picture() const { return {texture.limit_width(), texture.limit_height(), pixels}; }

  std::vector<uint32_t> pixels;
  headline::FramedTexture texture;
};

// Draws `text` in `context` onto a canvas of exactly its measured size over `background`.
inline goldenimage::Picture draw_text_picture(const std::string& text, headline::DrawContext& context,
                                              uint32_t background = 0xFFFFFFFF) {
  Text view{headline::Binding<std::string>(text)};
  headline::Size size = view.size(context);
  Canvas canvas(std::max<uint16_t>(size.min_width, 1), std::max<uint16_t>(size.min_height, 1), background);
  view.draw(context, canvas.texture);
  return canvas.picture();
}

}  // namespace tessaro::testing
