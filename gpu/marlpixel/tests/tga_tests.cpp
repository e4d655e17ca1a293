/*
 * Checks write_tga byte for byte on a tiny image and checks sizes and header fields on a large and
 * an empty one. It also has ImageMagick's identify read a written file and checks the fatal stop
 * on a wrong pixel count.
 */
#include "marlpixel/tga.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(TgaTest, TwoPixelImageByteForByte) {
  const std::vector<uint32_t> pixels = {0xFF0000FF, 0x80402010};
  // Header: ID length 17, no colour map, type 2, width 2 at byte 12, height 1 at byte 14, 32 bits
  // per pixel, descriptor 0x28.
  std::vector<uint8_t> expected = {17, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28};
  for (char c : std::string("tovenmarsh/marlpx")) expected.push_back(static_cast<uint8_t>(c));
  for (uint8_t b : {0xFF, 0x00, 0x00, 0xFF, 0x10, 0x20, 0x40, 0x80}) expected.push_back(b);
  EXPECT_EQ(marlpixel::write_tga(2, 1, pixels), expected);
  // 18 header bytes + 17 ID bytes + 2 pixels of 4 bytes = 43.
  EXPECT_EQ(expected.size(), 43u);
}

TEST(TgaTest, LengthIsHeaderIdAndFourBytesAPixel) {
  std::vector<uint32_t> pixels(1280 * 960, 0x11223344);
  auto bytes = marlpixel::write_tga(1280, 960, pixels);
  // 35 + 4 × 1280 × 960 = 4 915 235.
  EXPECT_EQ(bytes.size(), 4'915'235u);
  EXPECT_EQ(bytes[12] | bytes[13] << 8, 1280);
  EXPECT_EQ(bytes[14] | bytes[15] << 8, 960);
  // The last byte is the top byte of the last pixel, 0x11223344.
  EXPECT_EQ(bytes.back(), 0x11);
  // An empty image is only the header and the ID.
  EXPECT_EQ(marlpixel::write_tga(0, 0, {}).size(), 35u);
}

// Runs a shell command and answers its standard output.
std::string output_of(const std::string& command) {
  // pclose as the deleter closes the pipe on every return.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "";
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

// ImageMagick (installed by the set-up) reads the image with its size, alpha and top-left origin.
TEST(TgaTest, AStandardToolReadsALargerImage) {
  constexpr uint16_t kWidth = 37, kHeight = 5;
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < kHeight; ++y) {
    // Red is x * 6, green y * 50 and blue 7, so p{3,1} should read (18,50,7) and p{36,4} should
    // read (216,200,7).
    for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(0xFF000000u | (x * 6) << 16 | (y * 50) << 8 | 7);
  }
  pixels[0] = 0x80FFFFFFu;  // half-transparent white at the top left
  const std::string path = ::testing::TempDir() + "marlpixel_" + std::to_string(getpid()) + ".tga";
  std::vector<uint8_t> bytes = marlpixel::write_tga(kWidth, kHeight, pixels);
  // The temporary stream is flushed and closed at the end of this statement, before identify reads
  // the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string described = output_of("identify -format '%w %h %m %[channels] %[pixel:p{3,1}] %[pixel:p{36,4}] %[fx:p{0,0}.a]' '" +
                                    path + "' 2>&1");
  std::remove(path.c_str());
  // Alpha 0x80 in the first pixel reads as 128/255 ≈ 0.501961 at p{0,0}, which shows a top-left
  // origin.
  EXPECT_EQ(described, "37 5 TGA srgba srgba(18,50,7,1) srgba(216,200,7,1) 0.501961");
}

TEST(TgaDeathTest, APixelCountOtherThanWidthTimesHeightIsFatal) {
  std::vector<uint32_t> three(3);
  EXPECT_DEATH(marlpixel::write_tga(2, 2, three), "width times height must equal the pixel count");
}

}  // namespace
