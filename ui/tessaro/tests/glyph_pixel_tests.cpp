// One glyph pixel into the text image: the four rejections with their lines, the over rule, and the
// image's own bounds checks.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tessaro/glyph_pixel.hpp"
#include "tessaro/image.hpp"

namespace tessaro {
namespace {

TEST(GlyphPixel, PixelsOutsideTheImageAreRejectedOneLineEachAndLeaveItUnchanged) {
  struct Case {
    int32_t x;
    int32_t y;
    const char* line;
  };
  const Case cases[] = {
      {-1, 0, "Rejecting glyph with negative x: -1\n"},
      {-1, -1, "Rejecting glyph with negative x: -1\n"},  // x is checked first
      {0, -2, "Rejecting glyph with negative adjusted y: -2\n"},
      {4, 0, "Rejecting glyph extending beyond width: 4 + 1 > 4\n"},
      {4, 3, "Rejecting glyph extending beyond width: 4 + 1 > 4\n"},
      {3, 3, "Rejecting glyph extending beyond height: 3 + 1 > 3\n"},
  };
  for (const Case& c : cases) {
    Image image(4, 3);
    ::testing::internal::CaptureStdout();
    blend_glyph_pixel(image, c.x, c.y, 0xFF102030);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line) << c.x << "," << c.y;
    EXPECT_EQ(image.data(), Image(4, 3).data());
  }
  Image image(4, 3);
  ::testing::internal::CaptureStdout();
  blend_glyph_pixel(image, 3, 2, 0xFF102030);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(image.argb(3, 2), 0xFF102030u);
}

TEST(GlyphPixel, BlendsWithTheStraightAlphaOverRule) {
  struct Case {
    const char* name;
    std::array<uint8_t, 4> pixel;  // R, G, B, A
    uint32_t colour;
    std::array<uint8_t, 4> result;
  };
  const Case cases[] = {
      {"transparent over transparent stays", {0, 0, 0, 0}, 0x00FF0000, {0, 0, 0, 0}},
      {"coverage over transparent keeps the colour", {0, 0, 0, 0}, 0x80FF8000, {255, 128, 0, 128}},
      {"opaque replaces", {1, 2, 3, 255}, 0xFF0A0B0C, {10, 11, 12, 255}},
      // a = 128/255: red (1 x a + (1 - a) x 1 x 0) / 1 = 0.50196 -> 128; green the other way -> 127.
      {"half over opaque", {0, 255, 0, 255}, 0x80FF0000, {128, 127, 0, 255}},
      // a = da = 128/255: oa = a + (1 - a) x da = 0.752 -> 192; red a / oa -> 170, blue (1 - a) x da / oa -> 85.
      {"half over half", {0, 0, 255, 128}, 0x80FF0000, {170, 0, 85, 192}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image(1, 1);
    image.set_pixel(0, 0, c.pixel);
    blend_glyph_pixel(image, 0, 0, c.colour);
    EXPECT_EQ(image.pixel(0, 0), c.result);
  }
}

TEST(ImageDeathTest, PixelAccessOutsideTheImageIsFatalXFirst) {
  Image image(4, 3);
  EXPECT_DEATH(image.pixel(4, 0), "x out of bounds: 4 < 4");
  EXPECT_DEATH(image.pixel(4, 9), "x out of bounds: 4 < 4");
  EXPECT_DEATH(image.set_pixel(0, 3, {}), "y out of bounds: 3 < 3");
}

}  // namespace
}  // namespace tessaro
