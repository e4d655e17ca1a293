/*
 * Gives rectangles and lines their size ranges and paints them with the context's fill pattern; a
 * rectangle may be any size, while a line is kLineThickness across and unbounded along its length.
 */
#include <algorithm>

#include "headline/draw_context.hpp"
#include "headline/framed_texture.hpp"
#include "headline/line.hpp"
#include "headline/rect.hpp"

namespace headline {

Size Rect::size(DrawContext&) { return Size{0, kUnbounded, 0, kUnbounded, 0}; }

void Rect::draw(DrawContext& context, FramedTexture& canvas) { context.fill_pattern.fill(canvas); }

Size HLine::size(DrawContext&) { return Size{0, kUnbounded, kLineThickness, kLineThickness, 0}; }

void HLine::draw(DrawContext& context, FramedTexture& canvas) {
  SavedFrame saved(canvas);
  // Paints only the top kLineThickness rows, or the whole frame when it is shorter.
  canvas.frame.height = std::min(canvas.frame.height, kLineThickness);
  context.fill_pattern.fill(canvas);
}

Size VLine::size(DrawContext&) { return Size{kLineThickness, kLineThickness, 0, kUnbounded, 0}; }

void VLine::draw(DrawContext& context, FramedTexture& canvas) {
  SavedFrame saved(canvas);
  canvas.frame.width = std::min(canvas.frame.width, kLineThickness);
  context.fill_pattern.fill(canvas);
}

}  // namespace headline
