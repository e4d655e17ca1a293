// The text view: its size rules, the shaping cache, the style wrapper, what is fatal, and the texts
// the program draws staying inside their images.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headline/binding.hpp"
#include "headline/markup.hpp"
#include "tessaro/text.hpp"
#include "tessaro/text_metrics.hpp"
#include "text_fixture.hpp"

namespace tessaro {
namespace {

using testing::Canvas;
using testing::text_context;

// Each view gets its own binding over a fixed string, so a view's shaping cache changes only
// through its context.
Text text_view(std::string text) { return Text{headline::Binding<std::string>(std::move(text))}; }

TEST(TextView, OneLineOfTheRootStyleIs37PixelsHighWithItsBaselineFromTheBottom) {
  headline::DrawContext context = text_context(2);
  Text view = text_view("fl 60 FPS");
  headline::Size size = view.size(context);
  EXPECT_EQ(size.min_height, 37);  // the ceiling of 28 + 0.3 x 28
  EXPECT_EQ(size.max_height, 37);
  const auto& runs = view.shaped_buffer(context).layout_runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].line_height, 28.0f);
  // The baseline is counted up from the bottom of the box: the box height minus the rounded y of
  // the only run's line, e.g. a line_y of 27.6 rounds to 28 and gives 37 - 28 = 9.
  EXPECT_EQ(size.baseline, 37 - static_cast<int>(std::round(runs[0].line_y)));
  EXPECT_GT(size.min_width, 0);
  // A single unwrapped line has nothing to reflow, so its narrowest and widest sizes are equal.
  EXPECT_EQ(size.min_width, size.max_width);
}

TEST(TextView, SizesOfTheStylesAndOfEmptyAndMultiLineText) {
  struct Case {
    const char* name;
    uint8_t style;
    std::string text;
    uint16_t height;
  };
  // Heights are the ceiling of the summed line heights; the two-line case adds 28 for the first
  // line and 1.3 x 28 = 36.4 for the last, and 64.4 rounds up to 65.
  const Case cases[] = {
      {"bold 32", 0, "Object properties", 42},  // ceil(1.3 x 32)
      {"book 28", 1, "position", 37},
      {"unit 24", 3, "m/s", 32},  // ceil(31.2)
      {"two lines of 28: 28 + 36.4", 2, " \nfl", 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headline::DrawContext context = text_context(c.style);
    Text view = text_view(c.text);
    EXPECT_EQ(view.size(context).min_height, c.height);
  }
  headline::DrawContext context = text_context(2);
  Text empty = text_view("");
  EXPECT_EQ(empty.size(context).min_width, 0);
  // This loop passes even when the empty text yields no runs; it only checks that any run it does
  // yield is empty and has no width.
  for (const LayoutRun& run : empty.shaped_buffer(context).layout_runs()) {
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_EQ(run.line_w, 0.0f);
  }
}

TEST(TextView, TheStyleWrapperGivesEverySpanTheViewsColourFaceAndSize) {
  // Style 3 gives the span a size of 24 and the book face, so the wrapper's outer groups decide
  // all three attributes.
  auto spans = headline::parse_markup(styled_markup("abc", 0xff3d474b, 3));
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(styled_markup("abc", 0xff3d474b, 3), "[[[abc⁝color=61,71,75,255]⁝font=book]⁝size=24]");
  EXPECT_EQ(spans[0].text, "abc");
  EXPECT_EQ(spans[0].size, 24.0f);
  EXPECT_EQ(spans[0].color, 0xff3d474bu);
  EXPECT_EQ(spans[0].font, headline::Font::Book);
  // Size groups inside the string lose against the wrapper's: the unit labels keep the style's size.
  for (const auto& span : headline::parse_markup(styled_markup(" 60[FPS⁝size=small] gpu", 0xFF8D6A2D, 2))) {
    EXPECT_EQ(span.size, 28.0f) << span.text;
    EXPECT_EQ(span.font, headline::Font::Default) << span.text;
    EXPECT_EQ(span.color, 0xFF8D6A2Du) << span.text;
  }
}

TEST(TextView, BoldAndBookAskForTheSameFaceSoBothDrawInTheBookFace) {
  const FontSystem& fonts = testing::shared_text_state()->fonts();
  uint16_t book = 2;
  // The matcher has a separate face, index 1, for weight 700, yet every glyph below lands on face
  // 2, so none of these styles takes the heavier match.
  EXPECT_EQ(fonts.match(kGroteskFamily, 400), book);
  EXPECT_EQ(fonts.match(kGroteskFamily, 700), 1);
  EXPECT_EQ(fonts.match(kMonoFamily, 400), 0);
  for (uint8_t style : {0, 1, 3}) {
    headline::DrawContext context = text_context(style);
    Text view = text_view("ab");
    for (const LayoutRun& run : view.shaped_buffer(context).layout_runs()) {
      for (const LayoutGlyph& glyph : run.glyphs) EXPECT_EQ(glyph.face, book) << int{style};
    }
  }
}

TEST(TextView, DrawingTwiceWithNothingChangedShapesOnce) {
  headline::DrawContext context = text_context(2);
  headline::Binding<std::string> text("fl 60 FPS");
  Text view{text};
  Canvas canvas(400, 100, 0xFFFFFFFF);
  // The draw, the size query and the second draw all share one shaping, because none of them
  // changes the cache key.
  view.draw(context, canvas.texture);
  view.size(context);
  view.draw(context, canvas.texture);
  EXPECT_EQ(view.shape_count(), 1u);

  // Each part of the key: the string, the proposed size, the pattern and the style.
  text.identifier().open = true;
  // A new string is a cache miss, so the count goes up by one.
  text.send("fl 61 FPS");
  text.identifier().open = false;
  view.draw(context, canvas.texture);
  EXPECT_EQ(view.shape_count(), 2u);
  // Each later change alters one part of the key and adds exactly one shaping.
  context.proposed_width = 300;
  view.draw(context, canvas.texture);
  EXPECT_EQ(view.shape_count(), 3u);
  context.fill_pattern = headline::Pattern::solid(0xFF8D6A2D);
  view.draw(context, canvas.texture);
  EXPECT_EQ(view.shape_count(), 4u);
  context.text_style = 1;
  view.draw(context, canvas.texture);
  // The repeated draw under the same style reuses the fifth shaping, so the count stays at 5.
  view.draw(context, canvas.texture);
  EXPECT_EQ(view.shape_count(), 5u);
}

TEST(TextView, TextIsDrawnFromTheFrameCornerAndClippedOnTheRight) {
  headline::DrawContext context = text_context(2);
  Text view = text_view("MMMM");
  headline::Size size = view.size(context);
  Canvas full(200, 60, 0xFFFFFFFF);
  full.texture.frame = {10, 5, 200, 60};
  view.draw(context, full.texture);
  Canvas clipped(200, 60, 0xFFFFFFFF);
  // The frame starts at the same corner as the full one but is only 20 wide, so its right edge is
  // at x = 30.
  clipped.texture.frame = {10, 5, 20, 60};
  view.draw(context, clipped.texture);
  bool ink_left_of_frame = false;
  bool ink_in_full = false;
  for (uint16_t y = 0; y < 60; ++y) {
    for (uint16_t x = 0; x < 200; ++x) {
      uint32_t want = full.pixels[size_t{y} * 200 + x];
      uint32_t got = clipped.pixels[size_t{y} * 200 + x];
      // Any ink left of x = 10 or above y = 5 would mean the text is not drawn from the frame
      // corner.
      if (x < 10 || y < 5) ink_left_of_frame |= want != 0xFFFFFFFF;
      ink_in_full |= want != 0xFFFFFFFF;
      // Inside the narrow frame the pictures agree; right of it the clipped one is untouched.
      EXPECT_EQ(got, x < 30 ? want : 0xFFFFFFFFu) << x << "," << y;
    }
  }
  EXPECT_TRUE(ink_in_full);
  EXPECT_FALSE(ink_left_of_frame);
  // The text is wider than 20, so the narrow frame really cuts it off and the clipping is tested.
  EXPECT_GT(size.min_width, 20);
}

TEST(TextView, CoverageAloneGivesTheAlphaOfMaskGlyphs) {
  headline::DrawContext opaque = text_context(2, 0xFF8D6A2D);
  headline::DrawContext translucent = text_context(2, 0x208D6A2D);
  // Two separate views, so neither image can come from the other's cache.
  Text first = text_view("fl 60");
  Text second = text_view("fl 60");
  Image drawn = render_text(first.shaped_buffer(opaque), *opaque.text_state);
  // The same image under an opaque colour and a mostly transparent one shows that the colour's
  // alpha does not scale the glyph masks.
  EXPECT_EQ(drawn.data(), render_text(second.shaped_buffer(translucent), *translucent.text_state).data());
  bool opaque_ink = false;
  for (uint32_t y = 0; y < drawn.height(); ++y) {
    for (uint32_t x = 0; x < drawn.width(); ++x) opaque_ink |= drawn.pixel(x, y)[3] == 255;
  }
  EXPECT_TRUE(opaque_ink);
}

TEST(TextView, SmallCapsAreWarnedAboutPerSpanAndDrawnWithout) {
  headline::DrawContext context = text_context(2);
  Text plain = text_view("ab");
  Text small_caps = text_view("[a⁝sc]b[c⁝sc]");
  ::testing::internal::CaptureStderr();
  // Only this first sizing is captured; the text has two small-caps groups, so it must yield
  // exactly two warnings.
  small_caps.size(context);
  std::string log = ::testing::internal::GetCapturedStderr();
  size_t warnings = 0;
  for (size_t at = log.find("small caps not implemented"); at != std::string::npos;
       at = log.find("small caps not implemented", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 2u) << log;
  // Small caps are ignored in layout, so the text is as tall as plain text in the same style.
  EXPECT_EQ(small_caps.size(context).min_height, plain.size(context).min_height);
}

TEST(TextViewDeathTest, GradientTextAndMissingFontsAreFatal) {
  headline::DrawContext gradient = text_context(2);
  gradient.fill_pattern = headline::Pattern::vertical_gradient(0xFF000000, 0xFFFFFFFF);
  EXPECT_DEATH(text_view("a").size(gradient), "not yet implemented");
  headline::DrawContext unloaded = text_context(2);
  unloaded.text_state = nullptr;
  // A context with no text state stops the program instead of sizing the text.
  EXPECT_DEATH(text_view("a").size(unloaded), "called `Option::unwrap\\(\\)` on a `None` value");
}

// Every text the overlay and the inspector draw, in their styles, unbounded and at the widths their
// rows give them: no glyph pixel falls outside the text's image.
TEST(TextView, TheProgramsTextsStayInsideTheirImages) {
  struct Case {
    uint8_t style;
    uint32_t colour;
    std::string text;
  };
  const std::vector<Case> cases = {
      {2, 0xFF8D6A2D, "https://brightmoor.dev/ 0.1.0 \nfl  60[FPS⁝size=small] gpu 16.7[ms⁝size=small] cpu 3.2[ms⁝size=small]"},
      {2, 0xFF8D6A2D, "https://brightmoor.dev/ 0.1.0 \nfl 999[FPS⁝size=small] gpu 0.0[ms⁝size=small] cpu 1234.5[ms⁝size=small]"},
      {2, 0xFF8D6A2D, "https://brightmoor.dev/ 0.1.0 \nfl  -1[FPS⁝size=small] gpu 8.0[ms⁝size=small] cpu 9.9[ms⁝size=small]"},
      {0, 0xFF3D474B, "Object properties"},
      {1, 0xFF57656A, "id"},
      {1, 0xFF57656A, "type"},
      {1, 0xFF57656A, "position"},
      {1, 0xFF57656A, "x:"},
      {1, 0xFF57656A, "y:"},
      {1, 0xFF57656A, "z:"},
      {1, 0xFF242C2E, "0"},
      {1, 0xFF242C2E, "1"},
      {1, 0xFF242C2E, "None"},
      {1, 0xFF242C2E, "hi from vandrel"},
      {1, 0xFF242C2E, "-1234.5677"},
      {1, 0xFF242C2E, "200.12345"},
      {1, 0xFF242C2E, "-0.001"},
      {3, 0xFF57656A, "m/s"},
  };
  for (const Case& c : cases) {
    // Each text is drawn unbounded and at three fixed row widths, so wrapped and unwrapped layouts
    // are both covered.
    for (uint16_t width : {headline::kUnbounded, uint16_t{74}, uint16_t{150}, uint16_t{186}}) {
      SCOPED_TRACE(c.text + " at width " + std::to_string(width));
      headline::DrawContext context = text_context(c.style, c.colour);
      context.proposed_width = width;
      ::testing::internal::CaptureStdout();
      testing::draw_text_picture(c.text, context);
      // Any output from drawing the picture fails the case.
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
  }
}

}  // namespace
}  // namespace tessaro
