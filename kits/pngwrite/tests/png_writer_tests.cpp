/*
 * Checks the encoder by decoding its output with libpng's simplified reader and by walking the
 * chunk list. ARGB words must come back as straight RGBA bytes with an sRGB chunk right after
 * IHDR. Wrong pixel counts must throw, and write_argb32_file must leave exactly the file, or
 * nothing on failure.
 */
#include "pngwrite/png_writer.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>

#include "testkit/temporary_directory.hpp"

namespace pngwrite {
namespace {

struct Decoded {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
};

// libpng's own reading, as any viewer would see the file.
Decoded decode(const std::vector<uint8_t>& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // The simplified API needs the struct zeroed with its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) throw std::runtime_error(image.message);
  // Asking for RGBA makes libpng convert the file to 8-bit RGBA, so results compare byte for byte.
  image.format = PNG_FORMAT_RGBA;
  Decoded decoded{image.width, image.height, std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
  // A row stride of 0 means rows are packed tightly, width times 4 bytes.
  if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) throw std::runtime_error(image.message);
  return decoded;
}

// The chunk types in the file, in order (after the 8-byte signature: length, type, data, CRC).
std::vector<std::string> chunk_types(const std::vector<uint8_t>& file) {
  std::vector<std::string> types;
  // Stops once fewer than 8 bytes, a length and a type, remain.
  for (size_t at = 8; at + 8 <= file.size();) {
    // Lengths are big-endian.
    const size_t length = size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 | size_t{file[at + 2]} << 8 | file[at + 3];
    types.emplace_back(reinterpret_cast<const char*>(file.data() + at + 4), 4);
    // 12 covers the length, type and CRC fields around the data.
    at += 12 + length;
  }
  return types;
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 3 x 2: opaque colours, a translucent one and transparent black.
const std::vector<uint32_t> kArgb = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80123456, 0x00000000, 0xFFFFFFFF};
// kArgb reordered per pixel as R, G, B, A; 0x80123456 becomes 0x12, 0x34, 0x56, 0x80.
const std::vector<uint8_t> kRgba = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,    0,    0xFF, 0xFF,
                                    0x12, 0x34, 0x56, 0x80, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

TEST(PngWriterTest, Argb32WordsBecomeStraightRgbaBytesMarkedSrgb) {
  const std::vector<uint8_t> file = encode_argb32(3, 2, kArgb);
  const Decoded decoded = decode(file);
  EXPECT_EQ(decoded.width, 3u);
  EXPECT_EQ(decoded.height, 2u);
  EXPECT_EQ(decoded.rgba, kRgba);
  const std::vector<std::string> types = chunk_types(file);
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types[0], "IHDR");
  // The sRGB chunk comes straight after IHDR, before any image data.
  EXPECT_EQ(types[1], "sRGB");
  EXPECT_EQ(types.back(), "IEND");

  // The plain RGBA encoder gives the same pixels, without the colour-space mark.
  const std::vector<uint8_t> plain = encode_rgba8(3, 2, kRgba);
  EXPECT_EQ(decode(plain).rgba, kRgba);
  EXPECT_EQ(chunk_types(plain)[1], "IDAT");
}

TEST(PngWriterTest, Argb32RefusesPixelsThatAreNotTheImage) {
  // 5 and 7 pixels miss 3 x 2; the zero-sized cases have the matching 0 pixels and are refused by
  // libpng's header check instead.
  for (const auto& [width, height, count] : {std::tuple{3u, 2u, 5u}, {3u, 2u, 7u}, {0u, 2u, 0u}, {3u, 0u, 0u}}) {
    EXPECT_THROW(encode_argb32(width, height, std::vector<uint32_t>(count)), std::runtime_error)
        << width << " x " << height << " with " << count;
  }
}

TEST(PngWriterTest, Argb32FileIsWrittenWholeOrNotAtAll) {
  const testkit::TemporaryDirectory directory("pngwrite");
  const std::filesystem::path path = directory.path() / "p.png";
  write_argb32_file(path.string(), 3, 2, kArgb);
  EXPECT_EQ(read_file(path), encode_argb32(3, 2, kArgb));
  // One entry, the PNG itself: the temporary was renamed, not left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1) << "a temporary file is left";

  // A folder that is not there: the error names the file and the reason, and nothing is made.
  const std::filesystem::path missing = directory.path() / "none" / "p.png";
  try {
    write_argb32_file(missing.string(), 3, 2, kArgb);
    ADD_FAILURE() << "no error for " << missing;
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    // fopen of the temporary fails with ENOENT, and the temporary's name begins with `missing`, so
    // the message contains it.
    EXPECT_NE(message.find(missing.string()), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  }
  // write_file_atomically makes no directories.
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "none"));
}

}  // namespace
}  // namespace pngwrite
