// Writes the PNG fuzz target's seed files into the folder given as the only argument: small images
// of the kind the texture decoder accepts, valid images of the kinds it refuses, and broken ones.
// Run by hand when the seeds change: vandrel_write_png_corpus engine/vandrel/fuzz/corpus/png

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "png_fixtures.hpp"
#include "pngwrite/png_writer.hpp"

namespace {

using pngwrite::ColorType;
using pngwrite::PngDescription;
using vandrel::test_support::header_only_png;
using vandrel::test_support::patterned_rgba;

// A 4 x 2 image of the given kind, every sample byte 1.
std::vector<uint8_t> other_kind(ColorType color_type, int bit_depth, bool interlaced = false) {
  const int channels = color_type == ColorType::Rgba ? 4 : color_type == ColorType::Rgb ? 3
                       : color_type == ColorType::GrayscaleAlpha                        ? 2
                                                                                        : 1;
  PngDescription description{4, 2, color_type, bit_depth, interlaced, {}};
  if (color_type == ColorType::Indexed) description.palette = {0, 0, 0, 255, 255, 255};
  return pngwrite::encode_png(description, std::vector<uint8_t>((4 * channels * bit_depth + 7) / 8 * 2, 1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vandrel_write_png_corpus <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  auto write = [&folder](const char* name, const std::vector<uint8_t>& bytes) {
    pngwrite::write_file_atomically(folder + "/" + name, bytes);
  };
  const std::vector<uint8_t> rgba_16x16 = pngwrite::encode_rgba8(16, 16, patterned_rgba(16, 16));
  const uint32_t argb[] = {0xFF112233, 0x80FFFFFF, 0x00000000, 0x44112233};

  // Accepted.
  write("rgba8_1x1", pngwrite::encode_rgba8(1, 1, {0x11, 0x22, 0x33, 0x44}));
  write("rgba8_10x5", pngwrite::encode_rgba8(10, 5, patterned_rgba(10, 5)));
  write("rgba8_16x16", rgba_16x16);
  write("rgba8_interlaced_13x11", pngwrite::encode_rgba8(13, 11, patterned_rgba(13, 11), true));
  write("rgba8_transparent_3x2", pngwrite::encode_rgba8(3, 2, std::vector<uint8_t>(24, 0)));
  write("rgba8_srgb_2x2", pngwrite::encode_argb32(2, 2, argb));
  // Valid images of other kinds, refused.
  write("rgb8", other_kind(ColorType::Rgb, 8));
  write("indexed8", other_kind(ColorType::Indexed, 8));
  write("indexed4", other_kind(ColorType::Indexed, 4));
  write("grayscale8", other_kind(ColorType::Grayscale, 8));
  write("grayscale1", other_kind(ColorType::Grayscale, 1));
  write("grayscale_alpha8", other_kind(ColorType::GrayscaleAlpha, 8));
  write("rgba16", other_kind(ColorType::Rgba, 16));
  write("rgb16_interlaced", other_kind(ColorType::Rgb, 16, true));
  // Broken.
  write("rgba8_cut_in_half", std::vector<uint8_t>(rgba_16x16.begin(), rgba_16x16.begin() + rgba_16x16.size() / 2));
  write("signature_only", std::vector<uint8_t>(rgba_16x16.begin(), rgba_16x16.begin() + 8));
  write("header_promises_4096x4096", header_only_png(4096, 4096));
  write("header_promises_100000x100000", header_only_png(100000, 100000));
  const std::string gif = "GIF89a is not what this decoder reads";
  write("not_a_png", std::vector<uint8_t>(gif.begin(), gif.end()));
  return 0;
}
