#include <gtest/gtest.h>

#include <vector>

#include "drawing_views.hpp"
#include "headline/layout/align.hpp"
#include "headline/layout/padding.hpp"
#include "headline/line.hpp"
#include "headline/patterned.hpp"
#include "headline/rect.hpp"
#include "headline/round_rect.hpp"

namespace headline {
namespace {

using testing::Canvas;
using testing::kBlank;

constexpr uint32_t kInk = 0xFF3D474B;

// The canvas as rows of '#' (changed) and '.' (untouched), for pictures small enough to read.
std::vector<std::string> marks(const Canvas& canvas) {
  std::vector<std::string> rows;
  for (uint16_t y = 0; y < canvas.texture.limit_height(); ++y) {
    std::string row;
    for (uint16_t x = 0; x < canvas.texture.stride(); ++x) row += canvas.at(x, y) == kBlank ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

template <class View>
void draw(View& view, Canvas& canvas, Frame frame, DrawContext& context) {
  canvas.texture.frame = frame;
  view.draw(context, canvas.texture);
  EXPECT_EQ(canvas.texture.frame, frame) << "the frame is restored";
}

TEST(Lines, FillTwoPixelsAlongTheTopOrTheLeftOfTheirFrame) {
  DrawContext context;
  context.fill_pattern = Pattern::solid(kInk);
  HLine hline;
  VLine vline;
  EXPECT_EQ(hline.size(context), (Size{0, kUnbounded, 2, 2, 0}));
  EXPECT_EQ(vline.size(context), (Size{2, 2, 0, kUnbounded, 0}));

  Canvas canvas(7, 5);
  draw(hline, canvas, Frame{1, 1, 4, 3}, context);
  draw(vline, canvas, Frame{6, 1, 1, 3}, context);  // 1 pixel wide: a 1-pixel line
  draw(hline, canvas, Frame{0, 4, 7, 0}, context);  // no height: nothing
  EXPECT_EQ(marks(canvas), (std::vector<std::string>{".......", ".####.#", ".####.#", "......#", "......."}));

  // Aligned against the bottom while half shown, a line is 1 pixel thick.
  Canvas aligned(3, 4);
  Align bottom(AlignAxis::Vertical, HLine());
  context.animation.direction = AnimationDirection::Appearing;
  context.animation.animation.value = 0.5f;
  draw(bottom, aligned, Frame{0, 0, 3, 4}, context);
  EXPECT_EQ(marks(aligned), (std::vector<std::string>{"...", "...", "...", "###"}));
}

TEST(Lines, GradientsRunOverTheStripForHLinesAndTheFrameForVLines) {
  DrawContext context;
  context.fill_pattern = Pattern::vertical_gradient(0xFFFF0000, 0xFF0000FF);
  Canvas canvas(2, 4);
  HLine hline;
  draw(hline, canvas, Frame{0, 0, 1, 4}, context);
  EXPECT_EQ(canvas.at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas.at(0, 1), 0xFF800080u);  // half way over the 2-pixel strip
  EXPECT_EQ(canvas.at(0, 2), kBlank);
  VLine vline;
  draw(vline, canvas, Frame{1, 0, 1, 4}, context);
  EXPECT_EQ(canvas.at(1, 0), 0xFF0000FFu);
  EXPECT_EQ(canvas.at(1, 2), 0xFF800080u);  // half way over the 4-pixel frame
}

TEST(Rect, FillsItsFrameWithTheFillPattern) {
  DrawContext context;
  Rect rect;
  EXPECT_EQ(rect.size(context), (Size{0, kUnbounded, 0, kUnbounded, 0}));
  Canvas canvas(4, 3);
  draw(rect, canvas, Frame{1, 1, 2, 5}, context);
  EXPECT_EQ(marks(canvas), (std::vector<std::string>{"....", ".##.", ".##."}));
  EXPECT_EQ(canvas.at(1, 1), 0xFF000000u);  // the root fill, opaque black
}

using Stroke = Padding<StrokePatterned<RoundRect>>;

Stroke stroke(Insets insets, CornerRadii radii, Pattern pattern = Pattern::solid(kInk)) {
  return Stroke(insets, StrokePatterned(pattern, RoundRect(radii)));
}

TEST(RoundRect, SizeHoldsTheInsetsAndTheRadii) {
  DrawContext context;
  EXPECT_EQ(RoundRect(CornerRadii{1, 2, 3, 4}).size(context), (Size{6, kUnbounded, 14, kUnbounded, 0}));
  auto light = stroke(Insets{1, 0, 1, 0}, CornerRadii{6, 5, 5, 7});
  auto dark = stroke(Insets{0, 1, 0, 1}, CornerRadii{7, 5, 5, 6});
  EXPECT_EQ(light.size(context), (Size{24, kUnbounded, 26, kUnbounded, 0}));
  EXPECT_EQ(dark.size(context), (Size{26, kUnbounded, 24, kUnbounded, 2}));
}

TEST(RoundRect, RadiusZeroGivesASquareOutlineOfTheEdgesOnly) {
  DrawContext context;
  auto square = stroke(Insets{1, 0, 0, 0}, CornerRadii{});
  Canvas canvas(9, 6);
  draw(square, canvas, Frame{0, 0, 9, 6}, context);
  EXPECT_EQ(marks(canvas), (std::vector<std::string>{"..#######", "..#######", "..##...##", "..##...##", "..#######",
                                                      "..#######"}));
}

TEST(RoundRect, RadiiBeyondHalfTheFrameAreDrawnAsHalfTheFrame) {
  DrawContext context;
  auto huge = stroke(Insets{}, CornerRadii{100, 100, 100, 100});
  auto half = stroke(Insets{}, CornerRadii{3, 3, 3, 3});  // 6 pixels, limited to 10 / 2 = 5 as well
  auto exact = stroke(Insets{}, CornerRadii{2, 2, 2, 2});  // 4 pixels: a different picture
  Canvas a(24, 10);
  Canvas b(24, 10);
  Canvas c(24, 10);
  draw(huge, a, Frame{0, 0, 24, 10}, context);
  draw(half, b, Frame{0, 0, 24, 10}, context);
  draw(exact, c, Frame{0, 0, 24, 10}, context);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_NE(a.pixels, c.pixels);
}

// A rounded rectangle across the canvas's right and bottom edges: what shows is the part of the whole
// drawing inside the canvas; corners traced pixel by pixel stop at the edges as the filled edges do,
// and nothing lands in the next row or the padding beyond the width.
TEST(RoundRect, IsClippedToTheCanvas) {
  DrawContext context;
  auto rect = stroke(Insets{}, CornerRadii{4, 4, 4, 4});
  Canvas whole(40, 40);
  draw(rect, whole, Frame{6, 4, 30, 30}, context);
  Canvas clipped(20, 12, 24);
  draw(rect, clipped, Frame{6, 4, 30, 30}, context);
  for (uint16_t y = 0; y < 12; ++y) {
    for (uint16_t x = 0; x < 24; ++x) {
      EXPECT_EQ(clipped.at(x, y), x < 20 ? whole.at(x, y) : kBlank) << x << "," << y;
    }
  }
  EXPECT_NE(clipped.at(19, 4), kBlank);  // the top edge runs to the canvas's edge
}

TEST(RoundRectDeathTest, NeedsASolidStrokePattern) {
  DrawContext context;
  Canvas canvas(20, 20);
  RoundRect bare(CornerRadii{2, 2, 2, 2});
  EXPECT_DEATH(bare.draw(context, canvas.texture), "not yet implemented: RoundRect requires a stroke pattern to be set.");
  auto gradient = stroke(Insets{}, CornerRadii{2, 2, 2, 2}, Pattern::vertical_gradient(kInk, 0xFFFFFFFF));
  EXPECT_DEATH(gradient.draw(context, canvas.texture), "not yet implemented\n");
}

}  // namespace
}  // namespace headline
