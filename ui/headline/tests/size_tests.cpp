/*
 * Checks the sizing arithmetic and the layout spacing rules: saturating 16-bit sums, dimension
 * clamps and checks, the layout-unit to pixel scale, how two layout identities combine through
 * best, and the vertical gap v_pad puts between an upper and a lower identity. Combinations with
 * no rule and out-of-range checks are expected to stop the process with a fixed message, so those
 * cases run as death tests.
 */
#include "headline/size.hpp"

#include <gtest/gtest.h>

#include "headline/layout_identity.hpp"
#include "testkit/regex_literal.hpp"

namespace headline {
namespace {

using enum LayoutIdentity;
using testkit::regex_literal;

TEST(SizeArithmetic, MaxSumsSaturateAndNeverFallBelowTheMinimum) {
  // Sums cap at 0xFFFF instead of wrapping: 0xFFF0 + 0x20 would be 0x10010, so the result stays at
  // 0xFFFF, while 0xFFFD + 1 is below the cap and comes out exact.
  EXPECT_EQ(saturating_max_sum(0xFFF0, 0x20), 0xFFFF);
  EXPECT_EQ(saturating_max_sum(0xFFFF, 0xFFFF), 0xFFFF);
  EXPECT_EQ(saturating_max_sum(0xFFFE, 1), 0xFFFF);
  EXPECT_EQ(saturating_max_sum(0xFFFD, 1), 0xFFFE);
  // The sum is raised to the third argument when it is smaller: 4 + 6 = 10 becomes 30, while 40 +
  // 6 = 46 already exceeds 30 and is kept.
  EXPECT_EQ(max_sum_at_least(4, 6, 30), 30);
  EXPECT_EQ(max_sum_at_least(40, 6, 30), 46);
}

TEST(SizeArithmetic, ClampRemainderAndLayoutUnits) {
  Dimension d{10, 20};
  EXPECT_EQ(d.clamp(5), 10);
  EXPECT_EQ(d.clamp(15), 15);
  EXPECT_EQ(d.clamp(25), 20);
  // When min exceeds the offered length, min wins.
  EXPECT_EQ((Dimension{30, 10}).clamp(20), 30);
  // For these inputs remainder acts as a subtraction floored at zero: 5 - 7 gives 0 and 7 - 5
  // gives 2.
  EXPECT_EQ(remainder(5, 7), 0);
  EXPECT_EQ(remainder(7, 5), 2);
  // One layout unit is two pixels here, so 37 becomes 74.
  EXPECT_EQ(layout_units_to_pixels(37), 74);
}

TEST(DimensionCheck, BoundsPassAndOnePixelOutsideIsFatalMinFirst) {
  Dimension d{10, 20};
  d.check(10);
  d.check(20);
  // regex_literal makes the expected text match literally, so the message must be reproduced
  // exactly.
  EXPECT_DEATH(d.check(9), regex_literal("assertion failed: layout_dimension >= self.min"));
  EXPECT_DEATH(d.check(21), regex_literal("assertion failed: layout_dimension <= self.max"));
  // An inverted range reports the min test, which runs first.
  EXPECT_DEATH((Dimension{20, 10}).check(5), regex_literal("assertion failed: layout_dimension >= self.min"));
}

struct BestCase {
  LayoutIdentity a, b, result;
};

TEST(LayoutIdentityBest, CombinesThePairsTheTreesUse) {
  const BestCase cases[] = {
      {Text, Text, Text},
      {TextUnit, TextUnit, TextUnit},
      {GroupBox, GroupBox, GroupBox},
      {Zero, Zero, Zero},
      {Text, TextUnit, Text},
      {TextUnit, Text, Text},
      {Text, GroupBox, GroupBox},
      {GroupBox, Text, GroupBox},
      {Padding, Text, Text},
      {Padding, TextUnit, TextUnit},
  };
  for (const BestCase& c : cases) {
    // Equal identities give themselves; Text beats TextUnit and GroupBox beats Text in either
    // order, while Padding first yields to its partner.
    EXPECT_EQ(best(c.a, c.b), c.result) << layout_identity_name(c.a) << ", " << layout_identity_name(c.b);
  }
}

TEST(LayoutIdentityBest, FoldedOverAStackOfTextRowsAndAGroupBox) {
  // Properties (Text) followed by a group box make a GroupBox for the stack's neighbours; unit rows
  // (TextUnit) followed by a group box are a fatal stop naming both.
  EXPECT_EQ(best(best(Text, Text), GroupBox), GroupBox);
  EXPECT_DEATH(best(best(TextUnit, TextUnit), GroupBox),
               regex_literal("not yet implemented: best size between TextUnit and GroupBox"));
  EXPECT_DEATH(best(GroupBox, TextUnit), regex_literal("not yet implemented: best size between GroupBox and TextUnit"));
  EXPECT_DEATH(best(Text, Padding), regex_literal("not yet implemented: best size between Text and Padding"));
}

struct SpacingCase {
  LayoutIdentity upper, lower;
  uint16_t pixels;
};

// A GroupBox below gets 16 pixels above it and a GroupBox above gets 24 below it; GroupBox over
// GroupBox gives 16, so the lower rule wins there. Text over Zero gives 0 and GroupBoxTitle over
// Text gives 8.
TEST(VerticalSpacing, FollowsTheTable) {
  const SpacingCase cases[] = {
      {Zero, Zero, 0},          {Zero, GroupBox, 16},          {Text, Zero, 0},
      {Text, Text, 16},         {Text, GroupBox, 16},          {Separator, Text, 16},
      {Separator, GroupBox, 16}, {TextUnit, GroupBox, 16},     {GroupBox, GroupBox, 16},
      {GroupBoxTitle, GroupBox, 16}, {Padding, GroupBox, 16},  {GroupBox, Zero, 24},
      {GroupBox, Text, 24},     {GroupBox, Separator, 24},     {GroupBox, TextUnit, 24},
      {GroupBox, GroupBoxTitle, 24}, {GroupBox, Padding, 24},  {GroupBoxTitle, Text, 8},
  };
  for (const SpacingCase& c : cases) {
    EXPECT_EQ(v_pad(c.upper, c.lower), c.pixels) << layout_identity_name(c.upper) << " above "
                                                  << layout_identity_name(c.lower);
  }
}

TEST(VerticalSpacing, PairsWithoutARuleAreFatalUpperFirst) {
  // The message names the upper identity first, in the order of the arguments.
  EXPECT_DEATH(v_pad(Text, Separator), regex_literal("not yet implemented: v_pad between Text and Separator"));
  EXPECT_DEATH(v_pad(TextUnit, Text), regex_literal("not yet implemented: v_pad between TextUnit and Text"));
  EXPECT_DEATH(v_pad(Zero, Text), regex_literal("not yet implemented: v_pad between Zero and Text"));
}

}  // namespace
}  // namespace headline
