/*
 * Tests decode_png_texture on files built in memory. It checks how RGBA samples pack into 32-bit
 * pixels, the exact lines the decoder prints to standard output, which valid PNG kinds it refuses
 * and with what, and how it handles truncated, foreign and oversized input. It also checks the
 * death message stop_on_refusal gives for each refusal kind. Every decode goes through decode(),
 * which keeps both the result and the printed lines.
 */
#include "vandrel/png_decoding.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "captured_stderr.hpp"
#include "png_fixtures.hpp"

namespace vandrel {
namespace {

using pngwrite::ColorType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using namespace vandrel::test_support;

struct Decoded {
  platform::Result<PngImage, PngRefusal> result;
  std::vector<std::string> lines;  // standard output
};

// Standard output is captured only around the decode call, so lines holds exactly what
// decode_png_texture printed, split at newlines with the newlines removed.
Decoded decode(const std::vector<uint8_t>& file) {
  ledgerline_test::CapturedStdout captured;
  auto result = decode_png_texture(file);
  std::istringstream text(captured.finish());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return {std::move(result), std::move(lines)};
}

// Formats values the way the decoder prints lists: {1, 2, 3} gives "[1, 2, 3]" and an empty vector
// gives "[]".
std::string list_of(const std::vector<uint32_t>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
  return text + "]";
}

TEST(PngDecodingTest, RgbaSamplesArePackedAsAlphaRedGreenBlue) {
  Decoded decoded = decode(pngwrite::encode_rgba8(2, 1, {0x11, 0x22, 0x33, 0x44, 0xFF, 0x00, 0x80, 0x01}));
  ASSERT_TRUE(decoded.result) << decoded.result.error().found;
  // A pixel is alpha << 24 | red << 16 | green << 8 | blue, so bytes 11 22 33 44 give 0x44112233.
  EXPECT_THAT(decoded.result.value().pixels, ElementsAre(0x44112233u, 0x01FF0080u));
  EXPECT_EQ(decoded.result.value().width, 2);
  EXPECT_EQ(decoded.result.value().height(), 1u);
}

TEST(PngDecodingTest, AnInterlacedImageGivesThePixelsOfThePlainOne) {
  // 13 x 11 is not a multiple of Adam7's 8 x 8 block, so some passes cover only partial blocks.
  const std::vector<uint8_t> rgba = patterned_rgba(13, 11);
  Decoded plain = decode(pngwrite::encode_rgba8(13, 11, rgba));
  Decoded interlaced = decode(pngwrite::encode_rgba8(13, 11, rgba, true));
  ASSERT_TRUE(plain.result);
  ASSERT_TRUE(interlaced.result) << interlaced.result.error().found;
  EXPECT_EQ(plain.result.value().pixels, packed(rgba));
  EXPECT_EQ(interlaced.result.value().pixels, plain.result.value().pixels);
  EXPECT_THAT(interlaced.lines, testing::Contains(HasSubstr("interlaced: true")));
}

TEST(PngDecodingTest, ATenByFiveImageWritesEveryLineInOrder) {
  const std::vector<uint8_t> rgba = patterned_rgba(10, 5);
  const std::vector<uint8_t> file = pngwrite::encode_rgba8(10, 5, rgba);
  Decoded decoded = decode(file);
  ASSERT_TRUE(decoded.result);
  std::vector<uint32_t> first_file_bytes(file.begin(), file.begin() + 50);
  std::vector<uint32_t> first_frame_bytes(rgba.begin(), rgba.begin() + 50);
  // Exactly these eleven lines, in this order. 200 is 10 x 5 x 4 bytes, line_size 40 is 10 x 4,
  // and 50 is the pixel count, which is also how many file and frame bytes are listed. The index
  // is Some(0) because patterned bytes are never zero.
  EXPECT_THAT(decoded.lines,
              ElementsAre("expected bytes 200", "output color type (Rgba, Eight)",
                          "PNG Info: Info { width: 10, height: 5, bit_depth: Eight, color_type: Rgba, interlaced: false }",
                          "Full OutputInfo: OutputInfo { width: 10, height: 5, color_type: Rgba, bit_depth: Eight, "
                          "line_size: 40 }",
                          "buffer size is 200", "file is 10 x 5 = 50", "data was " + list_of(first_file_bytes) + " bytes",
                          "buf was " + list_of(first_frame_bytes) + " bytes", "first nonzero buf byte is Some(0)",
                          "out was " + list_of(packed(rgba)) + " bytes", "first nonzero out byte is Some(0)"));
}

TEST(PngDecodingTest, ImagesSmallerThanTheShownCountShowWhatTheyHave) {
  // With fewer than 50 pixels the lists show only what exists: one pixel gives its 4 buf bytes and
  // the single packed value 0x04010203.
  Decoded one_pixel = decode(pngwrite::encode_rgba8(1, 1, {1, 2, 3, 4}));
  ASSERT_TRUE(one_pixel.result);
  EXPECT_THAT(one_pixel.lines, testing::IsSupersetOf(std::vector<std::string>{"file is 1 x 1 = 1", "buf was [1, 2, 3, 4] bytes",
                                                      "out was [" + std::to_string(0x04010203) + "] bytes"}));

  // With all-zero samples neither buffer has a nonzero byte, so both lines say None and every
  // pixel packs to 0.
  Decoded transparent = decode(pngwrite::encode_rgba8(3, 2, std::vector<uint8_t>(24, 0)));
  ASSERT_TRUE(transparent.result);
  EXPECT_THAT(transparent.lines, testing::IsSupersetOf(std::vector<std::string>{"first nonzero buf byte is None", "first nonzero out byte is None"}));
  EXPECT_THAT(transparent.result.value().pixels, testing::Each(0u));
}

TEST(PngDecodingTest, ValidImagesOfOtherKindsAreRefusedAfterTheirInfo) {
  struct Case {
    pngwrite::PngDescription description;
    PngRefusal::Kind kind;
    std::string found;
  };
  const std::vector<uint8_t> palette = {0, 0, 0, 255, 255, 255};
  const Case cases[] = {
      {{4, 2, ColorType::Rgb, 8, false, {}}, PngRefusal::Kind::ColorType, "Rgb"},
      {{4, 2, ColorType::Indexed, 8, false, palette}, PngRefusal::Kind::ColorType, "Indexed"},
      {{4, 2, ColorType::Grayscale, 8, false, {}}, PngRefusal::Kind::ColorType, "Grayscale"},
      {{4, 2, ColorType::GrayscaleAlpha, 8, false, {}}, PngRefusal::Kind::ColorType, "GrayscaleAlpha"},
      {{4, 2, ColorType::Rgba, 16, false, {}}, PngRefusal::Kind::BitDepth, "Sixteen"},
      {{4, 2, ColorType::Rgb, 16, true, {}}, PngRefusal::Kind::BitDepth, "Sixteen"},  // the depth is checked first
      {{4, 2, ColorType::Grayscale, 1, false, {}}, PngRefusal::Kind::BitDepth, "One"},
      {{4, 2, ColorType::Indexed, 4, false, palette}, PngRefusal::Kind::BitDepth, "Four"},
  };
  for (const Case& c : cases) {
    const pngwrite::PngDescription& d = c.description;
    // Samples per pixel; Indexed counts as one, like Grayscale.
    const int channels = d.color_type == ColorType::Rgba ? 4 : d.color_type == ColorType::Rgb ? 3
                         : d.color_type == ColorType::GrayscaleAlpha                          ? 2
                                                                                              : 1;
    // Packed row size times height, with every byte 1. A 4-wide Indexed image at 4 bits is (16 +
    // 7) / 8 = 2 bytes a row, 4 bytes in all.
    std::vector<uint8_t> rows((d.width * channels * d.bit_depth + 7) / 8 * d.height, 1);
    Decoded decoded = decode(pngwrite::encode_png(d, rows));
    ASSERT_FALSE(decoded.result) << c.found;
    EXPECT_EQ(decoded.result.error().kind, c.kind) << c.found;
    EXPECT_EQ(decoded.result.error().found, c.found);
    // required is what the decoder accepts: Eight for a depth refusal, Rgba for a color type
    // refusal.
    EXPECT_EQ(decoded.result.error().required, c.kind == PngRefusal::Kind::BitDepth ? "Eight" : "Rgba");
    // Refused after three lines, the last being the header info, so nothing after it is printed
    // for a refused kind.
    ASSERT_EQ(decoded.lines.size(), 3u) << c.found;
    EXPECT_THAT(decoded.lines[2], StartsWith("PNG Info: Info {"));
  }
}

TEST(PngDecodingTest, TruncatedAndForeignBytesAreRefusedWithTheDecodersMessage) {
  const std::vector<uint8_t> file = pngwrite::encode_rgba8(16, 16, patterned_rgba(16, 16));
  // The trailer is not read: every cut before the image data ends is a refusal.
  for (size_t length : {size_t{0}, size_t{7}, size_t{8}, size_t{30}, size_t{49}, file.size() / 2, file.size() * 3 / 4}) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    Decoded decoded = decode(cut);
    ASSERT_FALSE(decoded.result) << length;
    EXPECT_EQ(decoded.result.error().kind, PngRefusal::Kind::Decoding) << length;
    EXPECT_FALSE(decoded.result.error().found.empty()) << length;
  }
  const std::string text = "GIF89a is not what this decoder reads, whatever its length is";
  Decoded foreign = decode(std::vector<uint8_t>(text.begin(), text.end()));
  ASSERT_FALSE(foreign.result);
  EXPECT_EQ(foreign.result.error().kind, PngRefusal::Kind::Decoding);
  EXPECT_THAT(foreign.result.error().found, HasSubstr("Not a PNG file"));
  // A foreign file is refused before any line is printed.
  EXPECT_TRUE(foreign.lines.empty());
}

TEST(PngDecodingTest, AHeaderPromisingMoreThanTheDecoderTakesIsRefusedBeforeAnyAllocation) {
  struct Case {
    uint32_t side;
    std::string message;
    std::string expected_bytes;
  };
  // 45-byte files: the first promises more than the decoder's limit, the second a 64 MiB frame.
  const Case cases[] = {{100000, "image too large", "expected bytes 40000000000"},
                        {4096, "image data too short", "expected bytes 67108864"}};
  for (const Case& c : cases) {
    Decoded decoded = decode(header_only_png(c.side, c.side));
    ASSERT_FALSE(decoded.result) << c.side;
    EXPECT_EQ(decoded.result.error().kind, PngRefusal::Kind::Decoding) << c.side;
    EXPECT_THAT(decoded.result.error().found, HasSubstr(c.message)) << c.side;
    // Only the two lines printed before the frame is allocated appear, so neither case reaches the
    // buffer-size line.
    EXPECT_THAT(decoded.lines, ElementsAre(c.expected_bytes, "output color type (Rgba, Eight)")) << c.side;
  }

  // A real image that compresses about as well as deflate can (a thousand to one) still decodes.
  const std::vector<uint8_t> blank = pngwrite::encode_rgba8(1024, 1024, std::vector<uint8_t>(1024 * 1024 * 4, 0));
  // Checks that the raw 4 MiB exceeds 90% of kMaxInflateRatio times the file size, so this decode
  // runs near the ratio limit and shows that the limit lets it through.
  EXPECT_GT(size_t{1024} * 1024 * 4, blank.size() * kMaxInflateRatio * 9 / 10) << "the image compresses less than the test assumes";
  Decoded decoded = decode(blank);
  ASSERT_TRUE(decoded.result) << decoded.result.error().found;
  // 1024 x 1024 = 1048576 pixels, one uint32_t each.
  EXPECT_EQ(decoded.result.value().pixels.size(), 1024u * 1024u);
}

TEST(PngDecodingTest, AnImageWiderThanSixteenBitsIsRefusedAfterDecoding) {
  // 70000 exceeds 65535, the largest 16-bit width, so the refusal carries the width as text.
  Decoded decoded = decode(pngwrite::encode_rgba8(70000, 1, std::vector<uint8_t>(70000 * 4, 9)));
  ASSERT_FALSE(decoded.result);
  EXPECT_EQ(decoded.result.error().kind, PngRefusal::Kind::WidthTooLarge);
  EXPECT_EQ(decoded.result.error().found, "70000");
}

TEST(PngDecodingDeathTest, EachRefusalStopsWithItsMessageNamingTheFile) {
  const std::string file = "assets/vandrel/road.png";
  // For ColorType and BitDepth refusals, found is printed as left and required as right.
  EXPECT_DEATH(stop_on_refusal({PngRefusal::Kind::ColorType, "Rgb", "Rgba"}, file),
               "assertion `left == right` failed: the texture 'assets/vandrel/road.png' is RGBA\n  left: Rgb\n right: Rgba");
  EXPECT_DEATH(stop_on_refusal({PngRefusal::Kind::BitDepth, "Sixteen", "Eight"}, file),
               "assertion `left == right` failed: the texture 'assets/vandrel/road.png' has 8 bits per sample\n"
               "  left: Sixteen\n right: Eight");
  EXPECT_DEATH(stop_on_refusal({PngRefusal::Kind::Decoding, "Not a PNG file", ""}, file),
               "called `Result::unwrap\\(\\)` on an `Err` value: DecodingError\\(\"Not a PNG file\"\\) reading "
               "'assets/vandrel/road.png'");
  // This kind's message carries no file name.
  EXPECT_DEATH(stop_on_refusal({PngRefusal::Kind::FrameSizeOverflow, "", ""}, file),
               "called `Option::unwrap\\(\\)` on a `None` value");
  EXPECT_DEATH(stop_on_refusal({PngRefusal::Kind::WidthTooLarge, "70000", ""}, file),
               "called `Result::unwrap\\(\\)` on an `Err` value: TryFromIntError\\(70000 does not fit in 16 bits\\) "
               "reading 'assets/vandrel/road.png'");
}

}  // namespace
}  // namespace vandrel
