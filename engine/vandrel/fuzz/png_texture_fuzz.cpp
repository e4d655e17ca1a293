// Fuzz target: decoding a texture image from any bytes, as the loader does with a file's bytes.
//
// The decoder must come back with an image or a refusal, never stop. An image comes only from an
// 8-bit RGBA header and holds exactly width x height pixels; a refusal of the bit depth, the colour
// type or the width names what the header says.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "platform/fatal.hpp"
#include "vandrel/png_decoding.hpp"

namespace {

using vandrel::PngRefusal;

void check(bool holds, const char* what) {
  if (!holds) platform::fatal(std::string("png texture fuzz: ") + what);
}

// The fields of the header chunk.
struct Header {
  uint32_t width;
  uint32_t height;
  uint8_t bit_depth;
  uint8_t color_type;
};

uint32_t big_endian_at(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The first header chunk behind the signature. The decoder passes over ancillary chunks that come
// before it, so the walk does too: each chunk is its length, type, data and checksum.
std::optional<Header> header_of(std::span<const uint8_t> file) {
  constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
  for (uint64_t at = sizeof kSignature; at + 8 <= file.size();) {
    const uint32_t length = big_endian_at(file, at);
    if (std::memcmp(file.data() + at + 4, "IHDR", 4) == 0) {
      if (length != 13 || at + 8 + 13 > file.size()) return std::nullopt;
      return Header{big_endian_at(file, at + 8), big_endian_at(file, at + 12), file[at + 16], file[at + 17]};
    }
    at += uint64_t{12} + length;
  }
  return std::nullopt;
}

constexpr uint8_t kRgbaColorType = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const auto decoded = vandrel::decode_png_texture(file);
  const std::optional<Header> header = header_of(file);
  if (decoded) {
    const vandrel::PngImage& image = decoded.value();
    check(header.has_value(), "an image from bytes without a header chunk");
    check(header->bit_depth == 8 && header->color_type == kRgbaColorType, "an image from a header that is not 8-bit RGBA");
    check(image.width == header->width && image.width > 0, "an image whose width is not the header's");
    check(image.pixels.size() == uint64_t{header->width} * header->height, "an image without width x height pixels");
    return 0;
  }
  const PngRefusal& refusal = decoded.error();
  switch (refusal.kind) {
    case PngRefusal::Kind::Decoding:
      check(!refusal.found.empty(), "a decoding refusal without the decoder's message");
      break;
    case PngRefusal::Kind::BitDepth:
      check(header.has_value() && header->bit_depth != 8 && refusal.required == "Eight",
            "a bit depth refusal of a header with 8 bits");
      break;
    case PngRefusal::Kind::ColorType:
      check(header.has_value() && header->bit_depth == 8 && header->color_type != kRgbaColorType &&
                refusal.required == "Rgba",
            "a colour type refusal of an 8-bit RGBA header");
      break;
    case PngRefusal::Kind::WidthTooLarge:
      check(header.has_value() && header->width > 65535 && refusal.found == std::to_string(header->width),
            "a width refusal that does not name the header's width");
      break;
    case PngRefusal::Kind::FrameSizeOverflow:
      check(false, "a frame size overflow, which the decoder's own size limit rules out");
      break;
  }
  return 0;
}
