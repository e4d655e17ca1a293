/*
 * Builds a TGA file in memory. It sizes a zero-filled buffer for the header, the image ID and the
 * pixels, writes the header fields at their offsets, then copies in the ID and each pixel's four
 * bytes, low byte first.
 */
#include "marlpixel/tga.hpp"

#include <string>

#include "platform/fatal.hpp"

namespace marlpixel {
namespace {

constexpr size_t kImageIdBytes = sizeof(kTgaImageId) - 1;  // no terminator in the file
static_assert(kImageIdBytes == 17);

// Stores the value little-endian at at and at + 1, the order the TGA header fields use.
void put_u16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> write_tga(uint16_t width, uint16_t height, std::span<const uint32_t> pixels) {
  const size_t pixel_count = static_cast<size_t>(width) * height;
  if (pixel_count != pixels.size()) {
    // Fatal, reporting both counts as strings.
    platform::fatal_assert_eq(std::to_string(pixel_count), std::to_string(pixels.size()),
                              "width times height must equal the pixel count");
  }
  // Zero filling leaves the colour map and origin fields at 0 without writing them.
  std::vector<uint8_t> bytes(kTgaHeaderBytes + kImageIdBytes + 4 * pixel_count, 0);
  bytes[0] = kImageIdBytes;  // image ID length
  bytes[1] = 0;              // no colour map
  bytes[2] = 2;              // uncompressed true-colour
  // 3..7: colour map fields, 8..11: origin; all zero.
  put_u16(bytes, 12, width);
  put_u16(bytes, 14, height);
  bytes[16] = 32;    // bits per pixel
  bytes[17] = 0x28;  // 8 alpha bits, top-left origin
  std::copy(kTgaImageId, kTgaImageId + kImageIdBytes, bytes.begin() + kTgaHeaderBytes);
  size_t at = kTgaHeaderBytes + kImageIdBytes;
  // Low byte first, so 0xAARRGGBB lands as B, G, R, A: 0xFF0000FF is written FF 00 00 FF.
  for (uint32_t pixel : pixels) {
    bytes[at++] = static_cast<uint8_t>(pixel);
    bytes[at++] = static_cast<uint8_t>(pixel >> 8);
    bytes[at++] = static_cast<uint8_t>(pixel >> 16);
    bytes[at++] = static_cast<uint8_t>(pixel >> 24);
  }
  return bytes;
}

}  // namespace marlpixel
