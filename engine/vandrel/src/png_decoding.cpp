/*
 * Decodes PNG bytes through a libpng-backed reader, checking in a fixed order. The steps are: read
 * the header, check the frame size, allocate the frame and read the image, check bit depth and
 * then colour type, pack the pixels, print the diagnostics, and check the width last. Each step
 * that can fail returns a PngRefusal of its kind, and the order decides which diagnostic lines
 * were printed before it. stop_on_refusal turns each refusal kind into its own fatal message.
 */
#include "vandrel/png_decoding.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "platform/fatal.hpp"
#include "platform/stderr.hpp"
#include "path_finder/find_asset.hpp"
#include "platform/utf8_lossy.hpp"
#include "png_reader.hpp"

namespace vandrel {
namespace {

// The diagnostics show at most this many leading bytes or pixels.
constexpr size_t kShownItems = 50;

void print_line(const std::string& line) { platform::write_to_stdout(line + "\n"); }

// Turns libpng's colour type constants into the enum; any other value gives nullopt.
std::optional<PngColorType> color_type_of(int libpng_type) {
  switch (libpng_type) {
    case PNG_COLOR_TYPE_GRAY: return PngColorType::Grayscale;
    case PNG_COLOR_TYPE_RGB: return PngColorType::Rgb;
    case PNG_COLOR_TYPE_PALETTE: return PngColorType::Indexed;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return PngColorType::GrayscaleAlpha;
    case PNG_COLOR_TYPE_RGB_ALPHA: return PngColorType::Rgba;
    default: return std::nullopt;
  }
}

std::optional<PngBitDepth> bit_depth_of(int bits) {
  switch (bits) {
    case 1: return PngBitDepth::One;
    case 2: return PngBitDepth::Two;
    case 4: return PngBitDepth::Four;
    case 8: return PngBitDepth::Eight;
    case 16: return PngBitDepth::Sixteen;
    default: return std::nullopt;
  }
}

// The first `kShownItems` of `items` (all of them when there are fewer), as a debug list.
template <class T>
std::string leading_items(std::span<const T> items) {
  // Shows at most 50 items: a 120-byte file shows its first 50 bytes, a 10-pixel image all 10.
  const size_t shown = std::min(items.size(), kShownItems);
  return platform::debug_string(std::vector<T>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(shown)));
}

template <class T>
std::optional<size_t> first_nonzero(std::span<const T> items) {
  // An empty or all-zero span gives nullopt, printed as None.
  auto found = std::find_if(items.begin(), items.end(), [](T item) { return item != 0; });
  if (found == items.end()) return std::nullopt;
  return static_cast<size_t>(found - items.begin());
}

// `required` stays empty for refusal kinds that name no required value.
platform::Err<PngRefusal> refusal(PngRefusal::Kind kind, std::string found, std::string required = {}) {
  return platform::Err(PngRefusal{kind, std::move(found), std::move(required)});
}

}  // namespace

void debug_fmt(platform::DebugFormatter& f, PngColorType color_type) {
  constexpr const char* kNames[] = {"Grayscale", "Rgb", "Indexed", "GrayscaleAlpha", "Rgba"};
  // Indexes by the enum's underlying value, so these names must stay in declaration order.
  f.write(kNames[static_cast<size_t>(color_type)]);
}

void debug_fmt(platform::DebugFormatter& f, PngBitDepth bit_depth) {
  constexpr const char* kNames[] = {"One", "Two", "Four", "Eight", "Sixteen"};
  f.write(kNames[static_cast<size_t>(bit_depth)]);
}

void PngInfo::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Info")
      .field("width", width)
      .field("height", height)
      .field("bit_depth", bit_depth)
      .field("color_type", color_type)
      .field("interlaced", interlaced)
      .finish();
}

void PngOutputInfo::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "OutputInfo")
      .field("width", width)
      .field("height", height)
      .field("color_type", color_type)
      .field("bit_depth", bit_depth)
      .field("line_size", line_size)
      .finish();
}

platform::Result<PngImage, PngRefusal> decode_png_texture(std::span<const uint8_t> file) {
  detail::PngReader reader(file);
  // A header libpng cannot read is refused before any line is printed, carrying the reader's own
  // message.
  if (!reader.read_header()) return refusal(PngRefusal::Kind::Decoding, reader.error());

  // libpng accepts only the colour types and bit depths of the PNG standard.
  const PngInfo info{reader.width(), reader.height(), *bit_depth_of(reader.bit_depth()),
                     *color_type_of(reader.color_type()), reader.interlaced()};
  // For 8-bit RGBA the row size is width x 4: a 16 x 8 image has 64-byte rows and a 512-byte
  // frame.
  const size_t line_size = reader.row_bytes();
  size_t frame_bytes = 0;
  // The row size times the height is checked for overflow of size_t before anything uses it.
  if (__builtin_mul_overflow(line_size, size_t{info.height}, &frame_bytes)) {
    return refusal(PngRefusal::Kind::FrameSizeOverflow, std::to_string(line_size) + " x " + std::to_string(info.height));
  }
  // These two lines come before the size limits, so they are printed even for an oversized image
  // that is then refused.
  print_line("expected bytes " + std::to_string(frame_bytes));
  print_line("output color type (" + platform::debug_string(info.color_type) + ", " +
             platform::debug_string(info.bit_depth) + ")");
  // A header may promise any size; the frame is allocated only within the decoder's limit.
  if (frame_bytes > kMaxFrameBytes) {
    return refusal(PngRefusal::Kind::Decoding, "image too large: its frame needs " + std::to_string(frame_bytes) +
                                                   " bytes, more than the decoder's limit of " +
                                                   std::to_string(kMaxFrameBytes));
  }
  // Integer division makes a 60-byte file pass for frames up to 62951 bytes. A frame of 62952
  // bytes (61 x 1032) or more is refused.
  if (frame_bytes / kMaxInflateRatio > file.size()) {
    return refusal(PngRefusal::Kind::Decoding, "image data too short: its frame needs " + std::to_string(frame_bytes) +
                                                   " bytes, more than a file of " + std::to_string(file.size()) +
                                                   " bytes holds");
  }

  // The frame is zero-filled, and each row pointer sits line_size bytes after the previous one, so
  // libpng writes row r at offset r x line_size.
  std::vector<uint8_t> buffer(frame_bytes, 0);
  std::vector<png_bytep> rows(info.height);
  for (size_t row = 0; row < rows.size(); ++row) rows[row] = buffer.data() + row * line_size;
  // A failure while reading the image data is also a Decoding refusal; it comes before "PNG Info"
  // is printed.
  if (!reader.read_image(rows.data())) return refusal(PngRefusal::Kind::Decoding, reader.error());
  // With no transformation applied, the decoded frame has the header's size, type and depth.
  const PngOutputInfo output{info.width, info.height, info.color_type, info.bit_depth, line_size};

  print_line("PNG Info: " + platform::debug_string(info));
  // Bit depth is checked before colour type, so a 16-bit RGB file is refused for its bit depth,
  // with `found` set to "Sixteen".
  if (output.bit_depth != PngBitDepth::Eight) {
    return refusal(PngRefusal::Kind::BitDepth, platform::debug_string(output.bit_depth),
                   platform::debug_string(PngBitDepth::Eight));
  }
  if (output.color_type != PngColorType::Rgba) {
    return refusal(PngRefusal::Kind::ColorType, platform::debug_string(output.color_type),
                   platform::debug_string(PngColorType::Rgba));
  }
  print_line("Full OutputInfo: " + platform::debug_string(output));
  print_line("buffer size is " + std::to_string(output.line_size * uint64_t{output.height}));

  // Fits: the frame holds four bytes for each of these pixels.
  const uint64_t pixel_count = uint64_t{output.width} * output.height;
  std::vector<uint32_t> pixels;
  pixels.reserve(pixel_count);
  // Pixel i is read at byte 4i of the buffer. This treats the rows as contiguous, which holds
  // because an 8-bit RGBA row is exactly width x 4 bytes.
  for (uint64_t i = 0; i < pixel_count; ++i) {
    const uint8_t* sample = buffer.data() + 4 * i;
    pixels.push_back(pack_rgba(sample[0], sample[1], sample[2], sample[3]));
  }

  print_line("file is " + std::to_string(output.width) + " x " + std::to_string(output.height) + " = " +
             std::to_string(static_cast<uint32_t>(output.width * output.height)));
  // The file bytes are shown raw, before decoding.
  print_line("data was " + leading_items(file) + " bytes");
  print_line("buf was " + leading_items(std::span<const uint8_t>(buffer)) + " bytes");
  print_line("first nonzero buf byte is " + platform::debug_string(first_nonzero(std::span<const uint8_t>(buffer))));
  print_line("out was " + leading_items(std::span<const uint32_t>(pixels)) + " bytes");
  print_line("first nonzero out byte is " + platform::debug_string(first_nonzero(std::span<const uint32_t>(pixels))));

  // Width is checked only after every diagnostic line has been printed. PngImage stores its width
  // in 16 bits, so 65536 or more is refused.
  if (output.width > std::numeric_limits<uint16_t>::max()) {
    return refusal(PngRefusal::Kind::WidthTooLarge, std::to_string(output.width));
  }
  // The height is not stored; PngImage derives it from the pixel count divided by the width.
  return PngImage{std::move(pixels), static_cast<uint16_t>(output.width)};
}

// Every case ends the program through a platform fatal call. The bit-depth and colour-type cases
// assert that found equals required, and that assertion fails because a refusal of those kinds
// always has them differ.
void stop_on_refusal(const PngRefusal& refusal, const std::filesystem::path& file) {
  // The path is converted lossily to UTF-8 so it can appear in the message.
  const std::string texture = "the texture '" + platform::utf8_lossy(file.native()) + "'";
  switch (refusal.kind) {
    case PngRefusal::Kind::Decoding:
      platform::fatal_error_value("DecodingError(" + platform::debug_string(refusal.found) + ")" + path_finder::reading_asset(file));
    case PngRefusal::Kind::FrameSizeOverflow:
      platform::fatal_missing_value();
    case PngRefusal::Kind::BitDepth:
      platform::fatal_assert_eq(refusal.found, refusal.required, texture + " has 8 bits per sample");
    case PngRefusal::Kind::ColorType:
      platform::fatal_assert_eq(refusal.found, refusal.required, texture + " is RGBA");
    case PngRefusal::Kind::WidthTooLarge:
      platform::fatal_error_value("TryFromIntError(" + refusal.found + " does not fit in 16 bits)" + path_finder::reading_asset(file));
  }
  // Reached only for a kind value outside the enumerators.
  platform::fatal_unreachable("unknown PNG refusal");
}

}  // namespace vandrel
