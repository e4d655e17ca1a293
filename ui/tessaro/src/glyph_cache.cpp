/*
 * Caches rasterised glyph images and produces them with FreeType. `get` rasterises only on a miss
 * and stores even an empty result, so a glyph that cannot be rasterised is not tried again;
 * `rasterised` counts those misses. Rasterising sets the size and a quarter-pixel shift on the
 * face's shared FreeType face, loads and renders the glyph unhinted, and repacks the bitmap into
 * packed rows.
 */
#include "tessaro/glyph_cache.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/saturating_cast.hpp"

namespace tessaro {

const GlyphImage* GlyphCache::get(const FontSystem& fonts, const GlyphCacheKey& key) {
  auto found = images_.find(key);
  if (found == images_.end()) {
    ++rasterised_;
    found = images_.emplace(key, rasterise_glyph(fonts, key)).first;
  }
  // Elements of an unordered_map keep their address across later insertions, so the returned
  // pointer stays valid through further misses.
  return found->second ? &*found->second : nullptr;
}

std::optional<GlyphImage> rasterise_glyph(const FontSystem& fonts, const GlyphCacheKey& key) {
  if (key.face >= fonts.face_count()) return std::nullopt;
  const Face& face = fonts.face(key.face);
  if (!face.usable()) return std::nullopt;
  FT_Face ft = face.ft_face();
  float size = std::bit_cast<float>(key.size_bits);
  auto size_26_6 = platform::saturating_cast<FT_F26Dot6>(std::round(size * 64.0f));
  // At 72 dots per inch points equal pixels; 28 pixels is 1792 in 26.6 fixed point.
  if (size_26_6 <= 0 || FT_Set_Char_Size(ft, 0, size_26_6, 72, 72) != 0) return std::nullopt;

  // The quarter-pixel shift, right and down (FreeType's y axis points up).
  FT_Vector shift{key.x_bin * 16, -(key.y_bin * 16)};
  // In 1/64 pixel: bin 2 shifts by 32, half a pixel.
  FT_Set_Transform(ft, nullptr, &shift);
  FT_Error error = FT_Load_Glyph(ft, key.glyph_id, FT_LOAD_NO_HINTING | FT_LOAD_COLOR);
  // A bitmap glyph, such as a colour strike, comes loaded already rendered.
  if (error == 0 && ft->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
    error = FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL);
  }
  // The transform is reset before any early return, so later loads on this shared face are not
  // shifted.
  FT_Set_Transform(ft, nullptr, nullptr);
  if (error != 0) return std::nullopt;

  const FT_Bitmap& bitmap = ft->glyph->bitmap;
  GlyphImage image;
  image.left = ft->glyph->bitmap_left;
  image.top = ft->glyph->bitmap_top;
  image.width = bitmap.width;
  image.height = bitmap.rows;
  size_t bytes_per_pixel = 1;
  switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
    case FT_PIXEL_MODE_MONO:
      image.content = GlyphImage::Content::Mask;
      break;
    case FT_PIXEL_MODE_BGRA:
      image.content = GlyphImage::Content::Color;
      bytes_per_pixel = 4;
      break;
    case FT_PIXEL_MODE_LCD:
      image.content = GlyphImage::Content::SubpixelMask;
      // An LCD bitmap is three bytes wide per pixel.
      image.width = bitmap.width / 3;
      bytes_per_pixel = 3;
      break;
    default:
      return std::nullopt;
  }
  image.data.assign(static_cast<size_t>(image.width) * image.height * bytes_per_pixel, 0);
  for (uint32_t row = 0; row < image.height; ++row) {
    // Source rows are pitch bytes apart, which may include padding; target rows are packed.
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint8_t* target = image.data.data() + static_cast<size_t>(row) * image.width * bytes_per_pixel;
    for (uint32_t column = 0; column < image.width; ++column) {
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
          target[column] = source[column];
          break;
        case FT_PIXEL_MODE_MONO:
          // One bit per pixel, most significant first: column 10 reads bit 0x20 of byte 1.
          target[column] = (source[column / 8] & (0x80 >> (column % 8))) != 0 ? 255 : 0;
          break;
        case FT_PIXEL_MODE_BGRA:
          // FreeType's B, G, R, A order becomes R, G, B, A.
          target[4 * column + 0] = source[4 * column + 2];
          target[4 * column + 1] = source[4 * column + 1];
          target[4 * column + 2] = source[4 * column + 0];
          target[4 * column + 3] = source[4 * column + 3];
          break;
        default:
          std::memcpy(target + 3 * column, source + 3 * column, 3);
          break;
      }
    }
  }
  return image;
}

}  // namespace tessaro
