/*
 * Checks the layout views by sizing and drawing them around Block leaves, which record each frame
 * and drawing state they get in vectors shared with the copies the containers hold. A Size reads
 * minimum width, maximum width, minimum height, maximum height, baseline. One layout unit is two
 * pixels, so Width(37) gives 74 and an inset of 1 moves the child 2 pixels. Each draw goes through
 * draw_in into a fresh canvas, and the tests read only the recorded frames and sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drawing_views.hpp"
#include "headline/kit/section.hpp"
#include "headline/layout/align.hpp"
#include "headline/layout/grow.hpp"
#include "headline/layout/hpair.hpp"
#include "headline/layout/identity.hpp"
#include "headline/layout/padding.hpp"
#include "headline/layout/slist.hpp"
#include "headline/layout/vstack.hpp"
#include "headline/layout/width.hpp"
#include "headline/layout/zstack.hpp"
#include "headline/patterned.hpp"
#include "headline/prepare_list.hpp"
#include "headline/styled.hpp"

namespace headline {
namespace {

using testing::Block;
using testing::Canvas;

constexpr Size kTenByTen{10, 10, 10, 10, 0};

// Draws `view` into a 400 x 300 canvas in `frame`; the view must put the frame back.
template <class View>
void draw_in(View& view, Frame frame, DrawContext& context) {
  Canvas canvas(400, 300);
  canvas.texture.frame = frame;
  view.draw(context, canvas.texture);
  // Wrappers change the texture's frame for their child, so this fails if any of them leaves it
  // changed afterwards.
  EXPECT_EQ(canvas.texture.frame, frame) << "the frame is restored";
}
template <class View>
void draw_in(View& view, Frame frame) {
  DrawContext context;
  draw_in(view, frame, context);
}

TEST(Padding, InsetsAreLayoutUnitsAroundTheChild) {
  Block block(kTenByTen);
  Padding padding(Insets{1, 2, 3, 4}, block);
  DrawContext context;
  // Insets are left, right, top, bottom, each doubled: width 10 + 2 * (1 + 2) = 16, height 10 + 2
  // * (3 + 4) = 24, baseline 0 + 2 * 4 = 8.
  EXPECT_EQ(padding.size(context), (Size{16, 16, 24, 24, 8}));
  draw_in(padding, Frame{100, 50, 200, 100});
  ASSERT_EQ(block.drawn->size(), 1u);
  // The child starts at (100 + 2, 50 + 6) and loses 2 * 3 = 6 pixels of width and 2 * 7 = 14 of
  // height: 194 x 86.
  EXPECT_EQ(block.drawn->at(0).frame, (Frame{102, 56, 194, 86}));
  EXPECT_EQ(padding.layout_identity(), LayoutIdentity::Padding);

  // A frame narrower than the insets leaves the child nothing.
  draw_in(padding, Frame{100, 50, 5, 7});
  // 5 - 6 and 7 - 14 would go below zero, so both clamp to 0 while the origin still moves by the
  // left and top insets.
  EXPECT_EQ(block.drawn->at(1).frame, (Frame{102, 56, 0, 0}));
  draw_in(padding, Frame{100, 50, 1, 1});
  EXPECT_EQ(block.drawn->at(2).frame, (Frame{102, 56, 0, 0}));

  // Unbounded maxima stay unbounded; a baseline is raised only by a bottom inset.
  EXPECT_EQ(padded_size(Size{0, kUnbounded, 0, kUnbounded, 7}, Insets{3, 3, 3, 0}), (Size{12, kUnbounded, 6, kUnbounded, 7}));

  // The four insets are bindings of their own, listed left, right, top, bottom.
  std::vector<BindingIdentifier*> identifiers;
  padding.binding_identifiers(identifiers);
  ASSERT_EQ(identifiers.size(), 4u);
  // The four are constructed one after another, so their ids run on from the first: id, id + 1, id
  // + 2, id + 3.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(identifiers[i]->id, static_cast<uint8_t>(identifiers[0]->id + i));
}

TEST(Align, PlacesTheChildAgainstTheFarEdgeScaledByTheAnimation) {
  struct Case {
    const char* what;
    AlignAxis axis;
    Size child;
    AnimationDirection direction;
    float value;
    Frame expected;  // in the frame (10, 20, 200, 300)
  };
  // Appearing shows value times the child's length against the far edge and Disappearing shows one
  // minus it: 100 * 0.5 = 50 rows at 20 + 300 - 50 = 270; an unbounded child first takes all 200
  // columns, and a quarter gone leaves 150 at 60; 3 * 0.5 = 1.5 rounds to 2.
  const Case cases[] = {
      {"vertical, half way in", AlignAxis::Vertical, Size{0, kUnbounded, 100, 100, 0}, AnimationDirection::Appearing, 0.5f,
       Frame{10, 270, 200, 50}},
      {"vertical, no animation", AlignAxis::Vertical, Size{0, kUnbounded, 100, 100, 0}, AnimationDirection::None, 0.0f,
       Frame{10, 220, 200, 100}},
      {"horizontal, the child's max", AlignAxis::Horizontal, Size{40, 60, 0, 0, 0}, AnimationDirection::None, 0.0f,
       Frame{150, 20, 60, 300}},
      {"horizontal, disappearing a quarter", AlignAxis::Horizontal, Size{0, kUnbounded, 0, 0, 0},
       AnimationDirection::Disappearing, 0.25f, Frame{60, 20, 150, 300}},
      {"horizontal, ties round away from zero", AlignAxis::Horizontal, Size{3, 3, 0, 0, 0}, AnimationDirection::Appearing,
       0.5f, Frame{208, 20, 2, 300}},
      {"horizontal, a child longer than the frame shows nothing", AlignAxis::Horizontal, Size{250, 250, 0, 0, 0},
       AnimationDirection::None, 0.0f, Frame{static_cast<uint16_t>(10 + 200 - 250), 20, 0, 300}},
  };
  for (const Case& c : cases) {
    Block block(c.child);
    Align align(c.axis, block);
    DrawContext context;
    context.animation.direction = c.direction;
    context.animation.animation.value = c.value;
    // Align reports its child's size unchanged; only drawing moves the child.
    EXPECT_EQ(align.size(context), c.child) << c.what;
    draw_in(align, Frame{10, 20, 200, 300}, context);
    ASSERT_EQ(block.drawn->size(), 1u) << c.what;
    EXPECT_EQ(block.drawn->at(0).frame, c.expected) << c.what;
  }
}

TEST(Width, FixesTheWidthInLayoutUnits) {
  Block block(Size{0, kUnbounded, 5, 9, 3});
  Width width(37, block);
  DrawContext context;
  // 37 units give 74 pixels for both width bounds; heights and baseline pass through from the
  // child.
  EXPECT_EQ(width.size(context), (Size{74, 74, 5, 9, 3}));
  draw_in(width, Frame{0, 0, 200, 9});
  draw_in(width, Frame{0, 0, 50, 9});
  EXPECT_EQ(block.drawn->at(0).frame.width, 74);
  // A frame narrower than 74 pixels cuts the child to the frame's 50 instead of letting it run
  // past.
  EXPECT_EQ(block.drawn->at(1).frame.width, 50);
}

TEST(VStack, SpacesNeighboursByTheirIdentities) {
  struct Case {
    LayoutIdentity upper;
    LayoutIdentity lower;
    uint16_t spacing;
  };
  // Spacing depends on the order of the pair: Text over GroupBox is 16, but GroupBox over Text is
  // 24.
  const Case cases[] = {{LayoutIdentity::GroupBoxTitle, LayoutIdentity::Text, 8},
                        {LayoutIdentity::GroupBox, LayoutIdentity::Text, 24},
                        {LayoutIdentity::Text, LayoutIdentity::Text, 16},
                        {LayoutIdentity::Text, LayoutIdentity::GroupBox, 16}};
  for (const Case& c : cases) {
    VStack stack(Block(Size{10, 50, 10, 20, 1}, c.upper), Block(Size{30, 40, 5, 15, 4}, c.lower));
    DrawContext context;
    // Widths take the larger minimum and the smaller maximum, max(10, 30) = 30 and min(50, 40) =
    // 40; heights add both children plus the spacing, 10 + 5 and 20 + 15; the baseline is the
    // lower child's 4.
    EXPECT_EQ(stack.size(context), (Size{30, 40, static_cast<uint16_t>(15 + c.spacing), static_cast<uint16_t>(35 + c.spacing), 4}))
        << layout_identity_name(c.upper) << " over " << layout_identity_name(c.lower);
  }
}

TEST(VStackDeathTest, AnUnsupportedNeighbourPairIsFatal) {
  VStack stack(Block::rows(10, LayoutIdentity::Text), Block::rows(10, LayoutIdentity::Separator));
  DrawContext context;
  EXPECT_DEATH(stack.size(context), "not yet implemented: v_pad between Text and Separator");
}

TEST(VStack, DrawsRowsDownwardsAndStopsWhenTheHeightIsUsedUp) {
  Block first = Block::rows(10);
  Block second = Block::rows(10);
  Block third = Block::rows(10);
  VStack stack(first, second, third);
  draw_in(stack, Frame{5, 7, 100, 200});
  EXPECT_EQ(first.drawn->at(0).frame, (Frame{5, 7, 100, 10}));
  // Rows 10 high with the Text-over-Text spacing of 16: 7 + 10 + 16 = 33, then 33 + 26 = 59.
  EXPECT_EQ(second.drawn->at(0).frame, (Frame{5, 33, 100, 10}));
  EXPECT_EQ(third.drawn->at(0).frame, (Frame{5, 59, 100, 10}));

  // Rows of 30 pixels in 50: the first in full, the second clipped to the 4 pixels left, no third.
  Block tall_first = Block::rows(30);
  Block tall_second = Block::rows(30);
  Block tall_third = Block::rows(30);
  VStack tall(tall_first, tall_second, tall_third);
  draw_in(tall, Frame{0, 0, 100, 50});
  EXPECT_EQ(tall_first.drawn->at(0).frame, (Frame{0, 0, 100, 30}));
  EXPECT_EQ(tall_second.drawn->at(0).frame, (Frame{0, 46, 100, 4}));
  EXPECT_TRUE(tall_third.drawn->empty());
  // In 40 nothing is left after the first row and its spacing.
  draw_in(tall, Frame{0, 0, 100, 40});
  EXPECT_EQ(tall_first.drawn->at(1).frame, (Frame{0, 0, 100, 30}));
  // 30 + 16 = 46 already passes the 40 rows, so the second child keeps its single record from the
  // earlier draw.
  EXPECT_EQ(tall_second.drawn->size(), 1u);
}

TEST(VStack, IdentityIsTheBestOfItsChildren) {
  VStack text_then_box(Block::rows(10, LayoutIdentity::Text), Block::rows(10, LayoutIdentity::GroupBox));
  // GroupBox outranks Text, so the stack counts as a group box when its own neighbours are spaced.
  EXPECT_EQ(text_then_box.layout_identity(), LayoutIdentity::GroupBox);
  // A section stands as what its content and title are together.
  Section section(Block::rows(10, LayoutIdentity::Text), std::move(text_then_box));
  EXPECT_EQ(section.layout_identity(), LayoutIdentity::GroupBox);
  // A list of one item is that item stacked alone.
  Block item(Size{4, 8, 10, 20, 2});
  // With one item the list adds no separator, so its size is the item's own; drawn in 50 rows, the
  // item gets its maximum height of 20.
  SList<VViews1<Block>, Separator> list(item);
  DrawContext context;
  EXPECT_EQ(list.size(context), (Size{4, 8, 10, 20, 2}));
  draw_in(list, Frame{0, 0, 100, 50});
  EXPECT_EQ(item.drawn->at(0).frame, (Frame{0, 0, 100, 20}));
}

TEST(VStackDeathTest, UnitsFollowedByAGroupBoxAreFatal) {
  VStack stack(Block::rows(10, LayoutIdentity::TextUnit), Block::rows(10, LayoutIdentity::TextUnit),
               Block::rows(10, LayoutIdentity::GroupBox));
  EXPECT_DEATH((void)stack.layout_identity(), "not yet implemented: best size between TextUnit and GroupBox");
}

TEST(HPair, GapComesFromTheIdentities) {
  struct Case {
    LayoutIdentity left;
    LayoutIdentity right;
    uint16_t gap;
  };
  const Case cases[] = {{LayoutIdentity::Text, LayoutIdentity::TextUnit, 8},
                        {LayoutIdentity::Text, LayoutIdentity::Text, 24},
                        {LayoutIdentity::Padding, LayoutIdentity::Text, 0}};
  for (const Case& c : cases) {
    // Both blocks have a fixed width, so both width bounds are 74 + 186 plus the gap the identity
    // pair gives.
    HPair pair(Block(Size{74, 74, 37, 37, 9}, c.left), Block(Size{186, 186, 37, 37, 9}, c.right));
    DrawContext context;
    EXPECT_EQ(pair.size(context).min_width, 74 + 186 + c.gap);
    EXPECT_EQ(pair.size(context).max_width, 74 + 186 + c.gap);
  }
  EXPECT_DEATH(pair_gap(LayoutIdentity::TextUnit, LayoutIdentity::Text), "not yet implemented");
}

TEST(HPair, LinesUpBaselinesAndSplitsTheWidth) {
  Block key(Size{20, 40, 30, 30, 5});
  Block value(Size{10, kUnbounded, 28, 40, 9});
  HPair pair(key, value);
  DrawContext context;
  // The key moves down 4 pixels to the value's baseline; an unbounded value keeps the pair unbounded.
  EXPECT_EQ(pair.size(context), (Size{54, kUnbounded, 34, 34, 5}));
  draw_in(pair, Frame{10, 10, 200, 30});
  EXPECT_EQ(key.drawn->at(0).frame, (Frame{10, 14, 40, 26}));
  // The key takes its maximum of 40 columns and the 30 - 4 = 26 rows below its shift; the value
  // starts after the gap at 10 + 40 + 24 = 74 and gets the remaining 136.
  EXPECT_EQ(value.drawn->at(0).frame, (Frame{74, 10, 136, 30}));
  // Narrower than both want: the key keeps its minimum, the gap and the value take what is left.
  draw_in(pair, Frame{10, 10, 30, 30});
  EXPECT_EQ(key.drawn->at(1).frame, (Frame{10, 14, 20, 26}));
  // 30 - 20 leaves 10 columns, which the gap uses up, so the value starts at 40 with no width.
  EXPECT_EQ(value.drawn->at(1).frame, (Frame{40, 10, 0, 30}));
}

TEST(HPairDeathTest, AHeightOutsideTheCommonRangeIsFatal) {
  // The heights both children accept run from 25 to 30; 24 and 31 fall outside that range.
  HPair pair(Block(Size{10, 10, 20, 30, 0}), Block(Size{10, 10, 25, 40, 0}));
  EXPECT_DEATH(draw_in(pair, Frame{0, 0, 100, 24}), "assertion failed: layout_dimension >= self.min");
  EXPECT_DEATH(draw_in(pair, Frame{0, 0, 100, 31}), "assertion failed: layout_dimension <= self.max");
}

TEST(ZStack, DrawsEveryChildInTheWholeFrameAndTakesTheLargestMinimum) {
  Block back(Size{0, kUnbounded, 0, kUnbounded, 0});
  Block front(Size{30, 50, 20, 25, 7});
  ZStack stack(back, front);
  DrawContext context;
  // Widths and heights take the largest minimum and the smallest maximum of the layers, all from
  // the front block here.
  EXPECT_EQ(stack.size(context), (Size{30, 50, 20, 25, 0}));
  draw_in(stack, Frame{1, 2, 3, 4});
  EXPECT_EQ(back.drawn->at(0).frame, (Frame{1, 2, 3, 4}));
  EXPECT_EQ(front.drawn->at(0).frame, (Frame{1, 2, 3, 4}));
  // Its own preparation step awaits its children's; they then add their own steps.
  PrepareList list;
  stack.prepare(list);
  EXPECT_EQ(list.size(), 3u);
}

// Stacks of no child are what Empty is: they need nothing, accept any frame, stand as Zero and draw
// nothing; inside another stack they count as an Empty would.
TEST(Stacks, WithNoChildTheyAreSizedAndIdentifiedAsEmpty) {
  DrawContext context;
  VStack<VViews<>> no_rows;
  ZStack<ZViews<>> no_layers;
  struct Case {
    const char* what;
    Size size;
    LayoutIdentity identity;
  };
  const Case cases[] = {
      {"VStack", no_rows.size(context), no_rows.layout_identity()},
      {"ZStack", no_layers.size(context), no_layers.layout_identity()},
      {"stack rules", stack_size(context, {}), best_of({})},
      {"overlay rule", overlay_size({}), LayoutIdentity::Zero},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.size, kEmptySize) << c.what;
    EXPECT_EQ(c.identity, LayoutIdentity::Zero) << c.what;
  }
  // Both must still restore the frame, although they draw nothing.
  draw_in(no_rows, Frame{1, 2, 3, 4});
  draw_in(no_layers, Frame{1, 2, 3, 4});

  Block block(kTenByTen, LayoutIdentity::Zero);
  ZStack layered(block, ZStack<ZViews<>>{});
  // The empty layer's unbounded maxima leave the block's 10 x 10 bounds in place.
  EXPECT_EQ(layered.size(context), (Size{10, 10, 10, 10, 0}));
  VStack rows(block, VStack<VViews<>>{});
  // Below the block, the empty stack adds no rows to the minimum but makes the maximum height
  // unbounded; the Zero pair gets no spacing and keeps the stack's identity Zero.
  EXPECT_EQ(rows.size(context), (Size{10, 10, 10, kUnbounded, 0}));
  EXPECT_EQ(rows.layout_identity(), LayoutIdentity::Zero);
}

TEST(Wrappers, SetTheirPartOfTheDrawingStateForTheChildOnly) {
  Block block(kTenByTen);
  const Pattern fill = Pattern::solid(0xFF8D6A2D);
  const Pattern stroke = Pattern::solid(0xFFB9C8CA);
  // From the outside in: fill pattern, stroke pattern, text style 1, the GroupBoxTitle identity,
  // and Grow, which hands the block the whole frame.
  Patterned patterned(fill, StrokePatterned(stroke, Styled(1, LayoutIdentified(LayoutIdentity::GroupBoxTitle, Grow(block)))));
  DrawContext context;
  const DrawContext before = context;
  EXPECT_EQ(patterned.size(context), kTenByTen);
  draw_in(patterned, Frame{0, 0, 50, 50}, context);
  // Sizing already runs under the wrapped fill pattern, not only drawing.
  EXPECT_EQ(block.sized_with->at(0), fill);
  const testing::Drawn& drawn = block.drawn->at(0);
  EXPECT_EQ(drawn.fill, fill);
  EXPECT_EQ(drawn.stroke, stroke);
  EXPECT_EQ(drawn.text_style, 1);
  EXPECT_EQ(drawn.frame, (Frame{0, 0, 50, 50}));
  // Afterwards the caller's context holds its earlier patterns and style again, so siblings drawn
  // next see none of the wrappers' settings.
  EXPECT_EQ(context.fill_pattern, before.fill_pattern);
  EXPECT_EQ(context.stroke_pattern, std::nullopt);
  EXPECT_EQ(context.text_style, before.text_style);
  // The identity set deep inside reaches the outermost wrapper, because Patterned, StrokePatterned
  // and Styled with style 1 pass their child's identity up.
  EXPECT_EQ(patterned.layout_identity(), LayoutIdentity::GroupBoxTitle);

  // The unit style makes its text a TextUnit; other styles keep the child's identity.
  EXPECT_EQ(Styled(3, Block(kTenByTen)).layout_identity(), LayoutIdentity::TextUnit);
  EXPECT_EQ(Styled(0, Block(kTenByTen)).layout_identity(), LayoutIdentity::Text);
}

}  // namespace
}  // namespace headline
