// Pictures of the shapes and kit views, compared with the golden PNGs in tests/golden (see
// goldenimage/golden_image.hpp for how to look at a failure and how to write new goldens).

#include <gtest/gtest.h>

#include "drawing_views.hpp"
#include "goldenimage/golden_image.hpp"
#include "headline/kit/group_box.hpp"
#include "headline/kit/pane.hpp"
#include "headline/layout/width.hpp"
#include "headline/layout/zstack.hpp"
#include "headline/update_loop.hpp"

namespace headline {
namespace {

using testing::Block;
using testing::Canvas;

constexpr uint32_t kPanel = 0xFFEAEFEF;
constexpr uint32_t kInk = 0xFF3D474B;

::testing::AssertionResult matches_golden(std::string_view name, const Canvas& canvas) {
  return goldenimage::matches_golden(HEADLINE_GOLDEN_DIR, name, canvas.picture());
}

template <class View>
void draw(View& view, Canvas& canvas, Frame frame) {
  DrawContext context;
  canvas.texture.frame = frame;
  view.draw(context, canvas.texture);
}

using Stroke = Padding<StrokePatterned<RoundRect>>;
Stroke stroke(uint32_t colour, Insets insets, CornerRadii radii) {
  return Stroke(insets, StrokePatterned(Pattern::solid(colour), RoundRect(radii)));
}

// Corners of several radii, the group box's light-and-dark pair among them, on the panel colour.
TEST(Pictures, RoundRectCorners) {
  Canvas canvas(124, 72, 0, kPanel);
  auto small = stroke(kInk, Insets{}, CornerRadii{1, 2, 3, 4});
  draw(small, canvas, Frame{4, 4, 36, 64});
  ZStack pair(stroke(0xFFFDFEFE, Insets{1, 0, 1, 0}, CornerRadii{6, 5, 5, 7}),
              stroke(0xFFB9C8CA, Insets{0, 1, 0, 1}, CornerRadii{7, 5, 5, 6}));
  draw(pair, canvas, Frame{44, 4, 36, 64});
  auto round = stroke(kInk, Insets{}, CornerRadii{8, 8, 8, 8});
  draw(round, canvas, Frame{84, 4, 36, 64});
  EXPECT_TRUE(matches_golden("round_rect_corners", canvas));
}

// A pane over a content block, on the transparent canvas the UI starts every frame with.
TEST(Pictures, Pane) {
  Block content(Size{80, 80, 40, 40, 0});
  content.fills = true;
  Pane pane(Patterned(Pattern::solid(0xFF9DB0B4), content));
  Canvas canvas(200, 140, 0, 0x00000000);
  draw(pane, canvas, Frame{0, 0, 200, 140});
  // The content sits inside the pane's padding of (12, 12, 16, 16) units.
  EXPECT_EQ(content.drawn->at(0).frame, (Frame{24, 32, 152, 76}));
  EXPECT_TRUE(matches_golden("pane", canvas));
}

// A group box whose title (a block standing in for the text) is 20 pixels high: after the first frame
// the update pass moves the border's top edge to the middle of the title row.
TEST(Pictures, GroupBoxBorder) {
  Block title(Size{60, 60, 20, 20, 0});
  title.fills = true;
  Block first_row = Block::rows(20);
  Block second_row = Block::rows(20);
  first_row.fills = second_row.fills = true;
  // Rows of a fixed width, as the inspector's are, so the border shows beside them.
  GroupBox box(title, Patterned(Pattern::solid(0xFF242C2E), VStack(Width(80, first_row), Width(80, second_row))));
  EXPECT_EQ(box.layout_identity(), LayoutIdentity::GroupBox);
  auto& border_top = box.child().child<0>().child().insets().top;

  Canvas first(220, 140, 0, kPanel);
  draw(box, first, Frame{10, 10, 200, 120});
  EXPECT_EQ(border_top.get(), 0);
  run_update_loop(box);
  EXPECT_EQ(border_top.get(), 5);  // half the published 10 units: 10 pixels, half the title row

  Canvas canvas(220, 140, 0, kPanel);
  draw(box, canvas, Frame{10, 10, 200, 120});
  // Title row, 8 pixels, the rows 16 apart; the title is padded (16 + 4 units in, style 1, its colour).
  EXPECT_EQ(title.drawn->at(1).frame, (Frame{50, 10, 152, 20}));
  EXPECT_EQ(title.drawn->at(1).text_style, 1);
  EXPECT_EQ(title.drawn->at(1).fill, Pattern::solid(0xFF57656A));
  EXPECT_EQ(first_row.drawn->at(1).frame, (Frame{10, 38, 160, 20}));
  EXPECT_EQ(second_row.drawn->at(1).frame, (Frame{10, 74, 160, 20}));
  EXPECT_TRUE(matches_golden("group_box", canvas));
}

}  // namespace
}  // namespace headline
