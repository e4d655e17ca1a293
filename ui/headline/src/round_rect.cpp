#include "headline/round_rect.hpp"

#include <algorithm>

#include "headline/draw_context.hpp"
#include "headline/framed_texture.hpp"
#include "platform/fatal.hpp"

namespace headline {

Size RoundRect::size(DrawContext&) {
  return Size{layout_units_to_pixels(min_sum(radii_units_.top_left, radii_units_.top_right)), kUnbounded,
              layout_units_to_pixels(min_sum(radii_units_.bottom_left, radii_units_.bottom_right)), kUnbounded, 0};
}

namespace {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// One quarter ring of outer radius `r` and inner radius r - 1, traced by two midpoint circles in
// step, drawn into a box of r x r pixels whose top-left corner is `box_x`, `box_y` in the frame.
// For each step y the ring covers, at one row, the columns between the two circles, and at one
// column the rows between them; the corner decides how those are mirrored into the box.
void draw_corner(FramedTexture& canvas, const Frame& stroke_frame, Corner corner, int r, uint16_t box_x,
                 uint16_t box_y, uint32_t colour) {
  if (r == 0) return;
  const int box_width = std::min<int>(r, stroke_frame.width - box_x);
  const int box_height = std::min<int>(r, stroke_frame.height - box_y);
  canvas.frame = Frame{static_cast<uint16_t>(stroke_frame.x + box_x), static_cast<uint16_t>(stroke_frame.y + box_y),
                       static_cast<uint16_t>(box_width), static_cast<uint16_t>(box_height)};

  // A row run stops at the box's width; a column run is drawn only inside it. Rows are not clipped.
  const auto row_run = [&](int row, int from, int to) {
    for (int column = from; column <= to && column < box_width; ++column) {
      canvas.put_pixel(static_cast<uint16_t>(column), static_cast<uint16_t>(row), colour);
    }
  };
  const auto column_run = [&](int column, int from, int to) {
    if (column >= box_width) return;
    for (int row = from; row <= to; ++row) {
      canvas.put_pixel(static_cast<uint16_t>(column), static_cast<uint16_t>(row), colour);
    }
  };

  int outer = r;
  int outer_decision = 1 - r;
  int inner = r - 1;
  int inner_decision = 2 - r;
  for (int y = 0; y <= outer;) {
    switch (corner) {
      case Corner::TopLeft:
        row_run(r - y, r - outer, r - inner);
        column_run(r - y, r - outer, r - inner);
        break;
      case Corner::TopRight:
        row_run(r - y, inner, outer - 1);
        column_run(y, r - outer, r - inner);
        break;
      case Corner::BottomLeft:
        row_run(y, r - outer, r - inner);
        column_run(r - y, inner, outer);
        break;
      case Corner::BottomRight:
        row_run(y, inner, outer);
        column_run(y, inner, outer);
        break;
    }
    const int next = y + 1;
    if (outer_decision < 0) {
      outer_decision += 2 * next + 1;
    } else {
      --outer;
      outer_decision += 2 * (next - outer) + 2;
    }
    if (next <= r - 1) {
      if (inner_decision < 0) {
        inner_decision += 2 * next + 1;
      } else {
        --inner;
        inner_decision += 2 * (next - inner) + 2;
      }
    } else {
      inner = next;
    }
    y = next;
  }
}

}  // namespace

void RoundRect::draw(DrawContext& context, FramedTexture& canvas) {
  if (!context.stroke_pattern) platform::fatal("not yet implemented: RoundRect requires a stroke pattern to be set.");
  const Pattern stroke = *context.stroke_pattern;
  SavedFrame saved(canvas);
  const Frame frame = saved.saved();
  const int w = frame.width;
  const int h = frame.height;
  const auto radius = [&](uint16_t units) { return std::min({int{layout_units_to_pixels(units)}, w / 2, h / 2}); };
  const int top_left = radius(radii_units_.top_left);
  const int top_right = radius(radii_units_.top_right);
  const int bottom_left = radius(radii_units_.bottom_left);
  const int bottom_right = radius(radii_units_.bottom_right);

  // The edges, 2 pixels thick (thinner where the frame is), between the corners.
  const auto fill_edge = [&](int x, int y, int width, int height) {
    canvas.frame = Frame{static_cast<uint16_t>(frame.x + x), static_cast<uint16_t>(frame.y + y),
                         static_cast<uint16_t>(std::max(width, 0)), static_cast<uint16_t>(std::max(height, 0))};
    stroke.fill(canvas);
  };
  if (w - top_left > top_right) fill_edge(top_left, 0, w - top_left - top_right, h <= 1 ? h : 2);
  if (w - bottom_left > bottom_right) {
    const int offset = std::max(h - 2, 0);
    fill_edge(bottom_left, offset, w - bottom_left - bottom_right, std::min(h - offset, 2));
  }
  fill_edge(0, top_left, std::min(w, 2), h - top_left - bottom_left);
  const int right_offset = std::max(w - 2, 0);
  fill_edge(right_offset, top_right, std::min(w - right_offset, 2), h - top_right - bottom_right);

  if (stroke.kind != Pattern::Kind::Solid) platform::fatal("not yet implemented");
  const auto at = [](int value) { return static_cast<uint16_t>(std::max(value, 0)); };
  draw_corner(canvas, frame, Corner::TopLeft, top_left, 0, 0, stroke.first);
  draw_corner(canvas, frame, Corner::TopRight, top_right, at(w - top_right), 0, stroke.first);
  draw_corner(canvas, frame, Corner::BottomLeft, bottom_left, 0, at(h - bottom_left - 2), stroke.first);
  draw_corner(canvas, frame, Corner::BottomRight, bottom_right, at(w - bottom_right - 1), at(h - bottom_right - 1),
              stroke.first);
}

}  // namespace headline
