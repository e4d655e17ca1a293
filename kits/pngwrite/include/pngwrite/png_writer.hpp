#pragma once
// Encoding images as PNG, in any colour type and bit depth the format has, plain or interlaced.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pngwrite {

enum class ColorType : uint8_t { Grayscale = 0, Rgb = 2, Indexed = 3, GrayscaleAlpha = 4, Rgba = 6 };

struct PngDescription {
  uint32_t width = 0;
  uint32_t height = 0;
  ColorType color_type = ColorType::Rgba;
  int bit_depth = 8;
  bool interlaced = false;
  // For Indexed images: RGB triples.
  std::vector<uint8_t> palette;
  // Marks the samples as sRGB (an sRGB chunk, perceptual intent).
  bool srgb = false;
};

// The file's bytes. `rows` holds the rows one after the other, each as many bytes as the format
// needs (16-bit samples big-endian), with no filter byte. Throws std::runtime_error on what libpng
// refuses.
std::vector<uint8_t> encode_png(const PngDescription& description, const std::vector<uint8_t>& rows);

// An 8-bit RGBA image from R, G, B, A bytes, row by row.
std::vector<uint8_t> encode_rgba8(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba,
                                  bool interlaced = false);

// An 8-bit RGBA image marked sRGB from 0xAARRGGBB words (straight alpha), row by row: the pixel format
// of the UI canvas and of the terrain maps. Throws std::runtime_error when `pixels` does not hold
// width x height words.
std::vector<uint8_t> encode_argb32(uint32_t width, uint32_t height, std::span<const uint32_t> pixels);

// encode_argb32 written to `path` by write_file_atomically.
void write_argb32_file(const std::string& path, uint32_t width, uint32_t height, std::span<const uint32_t> pixels);

// Writes the bytes to `path` through a temporary file beside it and a rename, so that a reader (or a
// second writer) never sees half a file.
void write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pngwrite
