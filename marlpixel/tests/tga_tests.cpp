/*
 * Checks write_tga's output byte for byte: an 18-byte header, a 17-character id string, then four
 * bytes a pixel. A pixel count other than width times height must end the process.
 */
#include "marlpixel/tga.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TgaTest, TwoPixelImageByteForByte) {
  const std::vector<uint32_t> pixels = {0xFF0000FF, 0x80402010};
  std::vector<uint8_t> expected = {17, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
  for (char c : std::string("tovenmarsh/marlpx")) expected.push_back(static_cast<uint8_t>(c));
  // Each pixel is written low byte first, so 0x80402010 becomes 10 20 40 80.
  for (uint8_t b : {0xFF, 0x00, 0x00, 0xFF, 0x10, 0x20, 0x40, 0x80}) expected.push_back(b);
  EXPECT_EQ(marlpixel::write_tga(2, 1, pixels), expected);
  EXPECT_EQ(expected.size(), 43u);
}

TEST(TgaTest, LengthIsHeaderIdAndFourBytesAPixel) {
  std::vector<uint32_t> pixels(1280 * 960, 0x11223344);
  auto bytes = marlpixel::write_tga(1280, 960, pixels);
  // 18 + 17 + 1280 × 960 × 4 = 4,915,235. The last byte, 0x11, is the top byte of the last pixel.
  EXPECT_EQ(bytes.size(), 4'915'235u);
  EXPECT_EQ(bytes[12] | bytes[13] << 8, 1280);
  EXPECT_EQ(bytes[14] | bytes[15] << 8, 960);
  EXPECT_EQ(bytes.back(), 0x11);
  EXPECT_EQ(marlpixel::write_tga(0, 0, {}).size(), 35u);
}

TEST(TgaDeathTest, APixelCountOtherThanWidthTimesHeightIsFatal) {
  std::vector<uint32_t> three(3);
  EXPECT_DEATH(marlpixel::write_tga(2, 2, three), "width times height must equal the pixel count");
}

}  // namespace
