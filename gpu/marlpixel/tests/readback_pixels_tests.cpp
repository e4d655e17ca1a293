/*
 * Checks row padding, the skipping of that padding when colour and depth rows are unpacked, and
 * the fatal stop on a buffer that is too short.
 */
#include "marlpixel/readback_pixels.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using marlpixel::padded_bytes_per_row;

TEST(ReadbackPixelsTest, RowsArePaddedToMultiplesOf256) {
  struct Case {
    uint32_t width, bytes_per_pixel;
    std::optional<uint32_t> bytes_per_row;
  };
  // Width 100 at 2 bytes is 200, padded to 256. 0xFFFFFFFF / 4 = 1073741823, times 4 is
  // 4294967292, and adding 255 passes 32 bits.
  const Case cases[] = {
      {1280, 4, 5120}, {1280, 2, 2560}, {100, 4, 512}, {100, 2, 256}, {1, 4, 256}, {0, 4, 0},
      {0xFFFFFFFFu / 4, 4, std::nullopt},  // 4w + 255 no longer fits in 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(padded_bytes_per_row(c.width, c.bytes_per_pixel), c.bytes_per_row) << c.width;
}

TEST(ReadbackPixelsTest, ColourPixelsSkipTheRowPadding) {
  const uint32_t width = 2, height = 2, stride = 256;
  std::vector<uint8_t> rows(stride * height, 0xEE);  // padding bytes are 0xEE
  const uint8_t row0[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t row1[] = {9, 10, 11, 12, 13, 14, 15, 16};
  std::copy(std::begin(row0), std::end(row0), rows.begin());
  std::copy(std::begin(row1), std::end(row1), rows.begin() + stride);
  // Bytes 1, 2, 3, 4 become 0x04030201, and the second row is read from byte 256, after the 0xEE
  // padding.
  EXPECT_EQ(marlpixel::colour_pixels(rows, stride, width, height),
            (std::vector<uint32_t>{0x04030201, 0x08070605, 0x0C0B0A09, 0x100F0E0D}));
}

TEST(ReadbackPixelsTest, DepthBecomesOpaqueGrey) {
  const uint32_t stride = 256;
  std::vector<uint8_t> rows(stride, 0);
  const uint16_t depths[] = {0, 65535, 32768, 257};
  for (size_t i = 0; i < 4; ++i) {
    rows[2 * i] = static_cast<uint8_t>(depths[i]);
    rows[2 * i + 1] = static_cast<uint8_t>(depths[i] >> 8);
  }
  // 0 gives black, 65535 white, 32768 grey 0x7F and 257 grey 0x01, all opaque.
  EXPECT_EQ(marlpixel::depth_pixels(rows, stride, 4, 1),
            (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFF7F7F7F, 0xFF010101}));
}

TEST(ReadbackPixelsDeathTest, RowsShorterThanTheImageAreFatal) {
  std::vector<uint8_t> rows(100);
  // Two rows at stride 256 need 264 bytes, but only 100 are given.
  EXPECT_DEATH(marlpixel::colour_pixels(rows, 256, 2, 2), "read-back rows are shorter than the image");
}

}  // namespace
