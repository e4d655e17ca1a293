#include "headline/framed_texture.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "headline/blend.hpp"
#include "headline/pattern.hpp"
#include "drawing_views.hpp"

namespace headline {
namespace {

using testing::Canvas;
using testing::kBlank;

TEST(FramedTexture, StartsWithTheWholeCanvasAsItsFrame) {
  Canvas canvas(6, 5, 8);
  EXPECT_EQ(canvas.texture.frame, (Frame{0, 0, 6, 5}));
}

TEST(FramedTexture, PutPixelBlendsAtTheFrameOriginWithoutClippingToTheFrameSize) {
  Canvas canvas(6, 5, 8);
  canvas.texture.frame = Frame{2, 1, 1, 1};
  canvas.texture.put_pixel(3, 2, 0xFF00FF00);  // outside the 1 x 1 frame, inside the canvas
  EXPECT_EQ(canvas.at(5, 3), 0xFF00FF00u);

  canvas.pixels.assign(canvas.pixels.size(), 0);
  canvas.texture.put_pixel(0, 0, 0x80FF0000);
  EXPECT_EQ(canvas.at(2, 1), 0x0C800000u);

  // Positions wrap at 65536: one column left of the frame's origin.
  canvas.texture.put_pixel(0xFFFF, 0, 0xFF0000FF);
  EXPECT_EQ(canvas.at(1, 1), 0xFF0000FFu);
}

// Single pixels beyond the canvas's right or bottom edge are left out: they would land in the next
// row or past the array.
TEST(FramedTexture, PutPixelLeavesOutPixelsBeyondTheLimits) {
  Canvas canvas(6, 5, 8);
  canvas.texture.frame = Frame{4, 3, 2, 2};
  canvas.texture.put_pixel(2, 0, 0xFF000000);   // column 6: padding, the next row's neighbour
  canvas.texture.put_pixel(0, 2, 0xFF000000);   // row 5: past the last row (index 44 of 40)
  canvas.texture.frame = Frame{100, 0, 2, 2};   // a frame beyond the canvas starts at its edge
  canvas.texture.put_pixel(0, 0, 0xFF000000);
  for (uint32_t pixel : canvas.pixels) EXPECT_EQ(pixel, kBlank);
}

// A canvas whose array is shorter than its limits say: drawing into the missing rows stops the
// program instead of writing past the array.
TEST(FramedTextureDeathTest, APixelBeyondTheArrayIsFatal) {
  Canvas short_canvas(6, 5, 8, kBlank, 30);
  EXPECT_DEATH(short_canvas.texture.fill_color(0xFF000000), "lies beyond the canvas's 30 pixels");
  EXPECT_DEATH(short_canvas.texture.put_pixel(0, 4, 0xFF000000), "index 32 lies beyond the canvas's 30 pixels");
}

// Every way of filling, against frames that cross each edge of the canvas: the pixels inside both the
// frame and the canvas change, nothing else does (the padding beyond the width included).
TEST(FramedTexture, FillsAreClippedToTheFrameAndTheCanvas) {
  struct Case {
    Frame frame;
    uint16_t x0, y0, x1, y1;  // expected changed area, [x0, x1) x [y0, y1)
  };
  const Case cases[] = {
      {{1, 1, 3, 2}, 1, 1, 4, 3},        // inside: the frame's own edges clip
      {{4, 3, 5, 5}, 4, 3, 6, 5},        // across the right and the bottom edge
      {{0, 0, 6, 5}, 0, 0, 6, 5},        // exactly the canvas
      {{0, 0, 0xFFFF, 0xFFFF}, 0, 0, 6, 5},
      {{5, 4, 1, 1}, 5, 4, 6, 5},        // the last pixel
      {{6, 0, 3, 3}, 0, 0, 0, 0},        // starts at the right edge
      {{0, 5, 3, 3}, 0, 0, 0, 0},        // starts at the bottom edge
      {{100, 100, 3, 3}, 0, 0, 0, 0},    // beyond both
      {{2, 2, 0, 3}, 0, 0, 0, 0},        // no width
      {{2, 2, 3, 0}, 0, 0, 0, 0},        // no height
  };
  const std::vector<uint32_t> image(64, 0xFF0000FF);  // 8 x 8, opaque
  const struct {
    const char* name;
    void (*fill)(FramedTexture&, const std::vector<uint32_t>&);
  } operations[] = {
      {"opaque fill", [](FramedTexture& t, const std::vector<uint32_t>&) { t.fill_color(0xFF00FF00); }},
      {"translucent fill", [](FramedTexture& t, const std::vector<uint32_t>&) { t.fill_color(0x80FF0000); }},
      {"gradient", [](FramedTexture& t, const std::vector<uint32_t>&) {
         Pattern::vertical_gradient(0xFFFF0000, 0x800000FF).fill(t);
       }},
      {"image", [](FramedTexture& t, const std::vector<uint32_t>& pixels) {
         t.blend_image(pixels.data(), 8, std::min<uint16_t>(8, t.frame.width), std::min<uint16_t>(8, t.frame.height));
       }},
  };
  for (const auto& operation : operations) {
    for (const Case& c : cases) {
      Canvas canvas(6, 5, 8);
      canvas.texture.frame = c.frame;
      operation.fill(canvas.texture, image);
      EXPECT_EQ(canvas.texture.frame, c.frame);
      for (uint16_t y = 0; y < 5; ++y) {
        for (uint16_t x = 0; x < 8; ++x) {
          const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
          EXPECT_EQ(canvas.at(x, y) != kBlank, inside)
              << operation.name << ", frame " << c.frame.x << "," << c.frame.y << " " << c.frame.width << "x"
              << c.frame.height << ": pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(FramedTexture, TranslucentFillsBlendAndOpaqueFillsStore) {
  Canvas canvas(2, 2, 2);
  canvas.texture.fill_color(0x80FF0000);
  EXPECT_EQ(canvas.at(1, 1), blend_pixel(kBlank, 0x80FF0000));
  canvas.texture.fill_color(0xFF010203);
  EXPECT_EQ(canvas.at(1, 1), 0xFF010203u);
}

TEST(FramedTexture, GradientRunsFromTheSecondColourAtItsStartRow) {
  Canvas canvas(1, 160, 1);
  canvas.texture.frame = Frame{0, 100, 1, 50};
  Pattern::vertical_gradient(0xFFFF0000, 0xFF0000FF).fill(canvas.texture);
  EXPECT_EQ(canvas.at(0, 99), kBlank);
  EXPECT_EQ(canvas.at(0, 100), 0xFF0000FFu);
  // u = 49/50 on the sRGB bytes: red round(0.98 * 255) = 250, blue round(0.02 * 255) = 5.
  EXPECT_EQ(canvas.at(0, 149), 0xFFFA0005u);
  EXPECT_EQ(canvas.at(0, 150), kBlank);

  // A gradient row that is not opaque is blended.
  Canvas clear(1, 4, 1);
  std::fill(clear.pixels.begin(), clear.pixels.end(), 0u);
  clear.texture.fill_gradient(0, 4, 0x80FF0000, 0x80FF0000);
  EXPECT_EQ(clear.at(0, 3), 0x0C800000u);
}

TEST(FramedTexture, ImagesAreBlendedFromTheFrameCorner) {
  Canvas canvas(4, 3, 4);
  canvas.texture.frame = Frame{1, 1, 3, 2};
  const uint32_t image[] = {0xFF0000FF, 0x00FFFFFF, 0x80FF0000, 0xFFABCDEF};  // 2 x 2
  canvas.texture.blend_image(image, 2, 2, 2);
  EXPECT_EQ(canvas.at(1, 1), 0xFF0000FFu);
  EXPECT_EQ(canvas.at(2, 1), blend_pixel(kBlank, 0x00FFFFFF));  // transparent: the colour stays
  EXPECT_EQ(canvas.at(2, 1) & 0x00FFFFFF, kBlank & 0x00FFFFFF);
  EXPECT_EQ(canvas.at(1, 2), blend_pixel(kBlank, 0x80FF0000));
  EXPECT_EQ(canvas.at(2, 2), 0xFFABCDEFu);
  EXPECT_EQ(canvas.at(3, 1), kBlank);
}

}  // namespace
}  // namespace headline
