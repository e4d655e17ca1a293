// The program's UI drawn headless: the overlay, the inspector's reveal, the preparation and the copy
// into the frame texture's CPU side.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "frescoline/frame_texture.hpp"
#include "headline/binding_identifier.hpp"
#include "overlay/overlay.hpp"
#include "testkit/own_process.hpp"
#include "ui_fixture.hpp"

namespace headline_render::testing {
namespace {

// Each case traces the reporter values through the formatting: an fps below four digits is padded
// to three characters (60 gives " 60", -5 gives " -5", 1000 stays "1000"), and gpu and cpu are
// shown as tenths with one decimal (16 gives 1.6, 125 gives 12.5, -7 gives -0.7).
TEST(OverlayText, FormatsTheReporterValues) {
  struct Case {
    int32_t fps, gpu, cpu;
    std::string second_line;
  };
  const std::vector<Case> cases = {
      {60, 16, 3, "fl  60[FPS⁝size=small] gpu 1.6[ms⁝size=small] cpu 0.3[ms⁝size=small]"},
      {1000, 0, 125, "fl 1000[FPS⁝size=small] gpu 0.0[ms⁝size=small] cpu 12.5[ms⁝size=small]"},
      {-5, -7, 3, "fl  -5[FPS⁝size=small] gpu -0.7[ms⁝size=small] cpu 0.3[ms⁝size=small]"},
  };
  for (const Case& c : cases) {
    const std::string text = overlay::overlay_text(c.fps, c.gpu, c.cpu);
    const size_t line_break = text.find('\n');
    ASSERT_NE(line_break, std::string::npos);
    // Only the end of the first line is pinned, so whatever comes before that text can change
    // without breaking the test.
    EXPECT_TRUE(text.substr(0, line_break).ends_with("0.1.0 ")) << text;
    EXPECT_EQ(text.substr(line_break + 1), c.second_line);
  }
}

// Counts a view and all of its descendants by recursion; a view without children gives 1.
size_t count_views(headline::HeadlineView& view) {
  size_t count = 1;
  view.for_each_child([&count](headline::HeadlineView& child) { count += count_views(child); });
  return count;
}

TEST_F(UiTree, PreparationRunsOneStepPerViewAndLoadsTheFonts) {
  if (testkit::ran_in_own_process()) return;
  const std::string out = build();
  // Every view of the tree adds its own step (a text adds its font loading), depth first.
  EXPECT_EQ(count_views(*root_), 147u);
  EXPECT_EQ(out, "running 147 futures in headline prep\nheadline prep is finished\n");
  // A text state exists only once the preparation has loaded the fonts.
  EXPECT_NE(context_.text_state, nullptr);
}

TEST_F(UiTree, TheInspectorTakesSeventyBindingsAndTheOverlayFive) {
  if (testkit::ran_in_own_process()) return;
  // Each span is the difference between two calls of next_binding_identifier, less one; for
  // example, first = 5 and after_inspector = 76 give 70.
  const uint8_t first = headline::next_binding_identifier();
  investigator::Investigator inspector = investigator::build_object_properties_view(channel.observer());
  const uint8_t after_inspector = headline::next_binding_identifier();
  ::testing::internal::CaptureStdout();
  overlay::Overlay status(fps.observer(), gpu.observer(), cpu.observer());
  ::testing::internal::GetCapturedStdout();
  const uint8_t after_overlay = headline::next_binding_identifier();
  EXPECT_EQ(after_inspector - first - 1, 70);
  // Together, 70 and 5 are the 75 identifiers a whole tree takes, which is why a process holds
  // only a few trees.
  EXPECT_EQ(after_overlay - after_inspector - 1, 5);
}

TEST_F(UiTree, OverlaySitsInTheBottomRightCornerOverATransparentCanvas) {
  if (testkit::ran_in_own_process()) return;
  build();
  const UiCanvas canvas = frame(0);
  EXPECT_FALSE(canvas.animations_running);
  // The pixels run row by row, so front() is the top-left pixel, which is transparent, and back()
  // is the bottom-right pixel, inside the overlay's box.
  EXPECT_EQ(canvas.pixels.front(), 0x00000000u);
  EXPECT_EQ(canvas.pixels.back(), 0xFF1C1408u);
  EXPECT_TRUE(goldenimage::matches_golden(kGoldenDir, "overlay_60fps", picture(canvas)));
}

TEST_F(UiTree, OverlayRedrawsWhenAReporterValueChanges) {
  if (testkit::ran_in_own_process()) return;
  build();
  const UiCanvas first = frame(0);
  fps.set(1000);
  const UiCanvas changed = frame(10);
  EXPECT_NE(first.pixels, changed.pixels);
  fps.set(60);
  // Setting the value back gives the first frame's pixels again, so a frame depends only on the
  // current values.
  EXPECT_EQ(frame(20).pixels, first.pixels);
}

// Selecting the vehicle reveals the panel from the right edge over 0.175 s; the loop is told to keep
// drawing until it is fully shown. Clearing the selection slides it out with the last values.
TEST_F(UiTree, SelectingTheVehicleRevealsTheInspector) {
  if (testkit::ran_in_own_process()) return;
  build();
  frame(0);
  channel.set(vehicle_selected());
  const UiCanvas flip = frame(100);
  EXPECT_TRUE(flip.animations_running);
  // 35 ms into the 175 ms reveal, the panel is a fifth of the way in.
  const UiCanvas middle = frame(100 + 35);
  EXPECT_TRUE(middle.animations_running);
  EXPECT_TRUE(goldenimage::matches_golden(kGoldenDir, "inspector_mid_reveal", picture(middle)));

  ::testing::internal::CaptureStdout();
  // This frame is already past the end of the reveal; the check that nothing is running is made on
  // the frame after it.
  frame(400);
  ::testing::internal::GetCapturedStdout();
  const UiCanvas shown = frame(500);
  EXPECT_FALSE(shown.animations_running);
  EXPECT_TRUE(goldenimage::matches_golden(kGoldenDir, "inspector_shown", picture(shown)));

  channel.set({});
  EXPECT_TRUE(frame(600).animations_running);
  ::testing::internal::CaptureStdout();
  frame(900);
  ::testing::internal::GetCapturedStdout();
  const UiCanvas hidden = frame(1000);
  EXPECT_FALSE(hidden.animations_running);
  // Once the panel is hidden, a later frame draws the same pixels.
  EXPECT_EQ(hidden.pixels, frame(1100).pixels);
}

TEST_F(UiTree, TheCanvasGoesIntoTheTextureRowByRowAtItsPitch) {
  constexpr uint16_t kWidth = 3;
  constexpr uint16_t kHeight = 2;
  const uint32_t pitch = frescoline::frame_texture_pitch(kWidth);
  // The pitch is the row's bytes rounded up to a multiple of 256: 3 pixels of 4 bytes are 12
  // bytes, which round up to 256.
  ASSERT_EQ(pitch, 256u);
  frescoline::MappableTexture texture("ui", kWidth, kHeight, std::vector<std::byte>(size_t{pitch} * kHeight));
  // The pixels are row-major: index y * 3 + x, so the fourth value is pixel (0, 1).
  UiCanvas canvas{kWidth, kHeight, {0x11223344, 0x55667788, 0x99AABBCC, 0xFF000001, 0x80FFFFFF, 0x00000000}, false};
  write_canvas(texture, canvas);
  for (uint16_t y = 0; y < kHeight; ++y) {
    for (uint16_t x = 0; x < kWidth; ++x) {
      EXPECT_EQ(texture.pixel(x, y).packed(), canvas.pixels[size_t{y} * kWidth + x]) << x << "," << y;
    }
  }
  const auto bytes = texture.bytes();
  // 0x11223344 is stored low byte first: 0x44 goes to byte 0 and 0x11, the alpha, to byte 3.
  EXPECT_EQ(bytes[0], std::byte{0x44});  // blue first
  EXPECT_EQ(bytes[3], std::byte{0x11});  // alpha last
  // Row 1 starts at the pitch, not at byte 12, and its first pixel 0xFF000001 puts 0xFF in its
  // alpha byte.
  EXPECT_EQ(bytes[pitch + 3], std::byte{0xFF});
}

}  // namespace
}  // namespace headline_render::testing
