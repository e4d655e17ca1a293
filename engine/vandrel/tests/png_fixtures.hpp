#pragma once
// Small PNG files made for the tests.

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "pngwrite/png_writer.hpp"

namespace vandrel::test_support {

// width x height RGBA pixels whose bytes all differ from their neighbours' (none is 0).
inline std::vector<uint8_t> patterned_rgba(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(1 + (i * 37) % 251);
  return rgba;
}

// The pixel values those bytes give, in order.
inline std::vector<uint32_t> packed(const std::vector<uint8_t>& rgba) {
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    pixels.push_back(uint32_t{rgba[i + 3]} << 24 | uint32_t{rgba[i]} << 16 | uint32_t{rgba[i + 1]} << 8 | rgba[i + 2]);
  }
  return pixels;
}

// A header that promises a huge image, followed by an empty image data chunk.
inline std::vector<uint8_t> header_only_png(uint32_t width, uint32_t height) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&file](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    put32(static_cast<uint32_t>(data.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    put32(static_cast<uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
  };
  std::vector<uint8_t> ihdr;
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<uint8_t>(v >> shift));
  }
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  chunk("IHDR", ihdr);
  chunk("IDAT", {});
  return file;
}

}  // namespace vandrel::test_support
