#pragma once
// Turning the bytes of a PNG file into a texture image. Only 8-bit RGBA images (interlaced or not)
// are textures; the decoder applies no transformation, so every other kind is refused. While it
// decodes it writes its diagnostic lines to standard output, in this order:
//
//   expected bytes <frame bytes>
//   output color type (<colour type>, <bit depth>)
//   PNG Info: Info { width: .., height: .., bit_depth: .., color_type: .., interlaced: .. }
//   Full OutputInfo: OutputInfo { width: .., height: .., color_type: .., bit_depth: .., line_size: .. }
//   buffer size is <line size x height>
//   file is <width> x <height> = <pixel count>
//   data was [<the file's first 50 bytes>] bytes
//   buf was [<the decoded frame's first 50 bytes>] bytes
//   first nonzero buf byte is Some(<index>) | None
//   out was [<the first 50 pixel values>] bytes
//   first nonzero out byte is Some(<index>) | None
//
// (fewer than 50 when the file, frame or image is smaller). The lines up to "PNG Info" come before
// a refused colour type or bit depth; a file the decoder cannot read stops earlier.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/debug_format.hpp"
#include "platform/result.hpp"
#include "vandrel/png_image.hpp"

namespace vandrel {

enum class PngColorType : uint8_t { Grayscale, Rgb, Indexed, GrayscaleAlpha, Rgba };
enum class PngBitDepth : uint8_t { One, Two, Four, Eight, Sixteen };

void debug_fmt(platform::DebugFormatter& f, PngColorType color_type);
void debug_fmt(platform::DebugFormatter& f, PngBitDepth bit_depth);

// What the file's header says.
struct PngInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  PngBitDepth bit_depth = PngBitDepth::Eight;
  PngColorType color_type = PngColorType::Rgba;
  bool interlaced = false;
  void fmt(platform::DebugFormatter& f) const;
};

// What one decoded frame is like.
struct PngOutputInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  PngColorType color_type = PngColorType::Rgba;
  PngBitDepth bit_depth = PngBitDepth::Eight;
  uint64_t line_size = 0;  // bytes per row
  void fmt(platform::DebugFormatter& f) const;
};

// Why a file is no texture.
struct PngRefusal {
  enum class Kind {
    Decoding,           // not a PNG the decoder can read; `found` is the decoder's message
    FrameSizeOverflow,  // the frame's byte count does not fit in memory's address range
    BitDepth,           // `found` is the image's bit depth, `required` Eight
    ColorType,          // `found` is the image's colour type, `required` Rgba
    WidthTooLarge,      // wider than 65535 pixels; `found` is the width
  };
  Kind kind;
  std::string found;
  std::string required;
};

// The decoder's largest frame: a larger image is refused as not decodable, before any allocation.
inline constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 30;

// Deflate's largest expansion: one byte of compressed data inflates to at most 1032 bytes. A frame
// is no larger than its inflated image data, so a header that promises more than a file of n bytes
// can inflate to is refused before the frame is allocated: a 60-byte file never costs a gigabyte.
inline constexpr uint64_t kMaxInflateRatio = 1032;

platform::Result<PngImage, PngRefusal> decode_png_texture(std::span<const uint8_t> file);

// Ends the program with the refusal's fatal message, which names `file`, the path it was read from.
[[noreturn]] void stop_on_refusal(const PngRefusal& refusal, const std::filesystem::path& file);

}  // namespace vandrel
