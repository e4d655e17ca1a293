/*
 * Encodes images as PNG into memory with libpng, and writes files through a temporary file and a
 * rename. encode_png checks the row bytes against the description, then write() drives libpng,
 * whose write callback appends every output byte to the Writer's vector. A libpng error goes to
 * on_error, which copies its text into the Writer and jumps back to write()'s setjmp, and
 * encode_png then throws it as std::runtime_error. encode_rgba8 and encode_argb32 only build a
 * description and RGBA bytes for encode_png.
 */
#include "pngwrite/png_writer.hpp"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pngwrite {
namespace {

// Owns the libpng structs for one encoding; the destructor frees them on every path out of
// encode_png, throws included.
struct Writer {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<uint8_t> bytes;
  char message[256] = {};
  // info is null when its creation failed, and then only the write struct is freed.
  ~Writer() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

void append(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
void flush(png_structp) {}
void on_error(png_structp png, png_const_charp message) {
  auto* writer = static_cast<Writer*>(png_get_error_ptr(png));
  // Kept in the Writer so encode_png can quote it after the jump; snprintf cuts it to 255
  // characters.
  std::snprintf(writer->message, sizeof writer->message, "%s", message);
  png_longjmp(png, 1);
}

// Only libpng runs between the setjmp and a jump back to it.
bool write(Writer& writer, const PngDescription& d, png_bytepp row_pointers, const png_color* palette,
           int palette_size) {
  // Returns false when on_error jumps back here from a failing libpng call.
  if (setjmp(png_jmpbuf(writer.png))) return false;
  png_set_write_fn(writer.png, &writer.bytes, &append, &flush);
  // libpng checks the header values here; a combination the format lacks, such as Rgb at depth 4,
  // ends in on_error.
  png_set_IHDR(writer.png, writer.info, d.width, d.height, d.bit_depth, static_cast<int>(d.color_type),
               d.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette_size > 0) png_set_PLTE(writer.png, writer.info, palette, palette_size);
  if (d.srgb) png_set_sRGB(writer.png, writer.info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(writer.png, writer.info);
  png_write_image(writer.png, row_pointers);
  png_write_end(writer.png, writer.info);
  return true;
}

}  // namespace

std::vector<uint8_t> encode_png(const PngDescription& d, const std::vector<uint8_t>& rows) {
  Writer writer;
  writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, &on_error, nullptr);
  if (writer.png == nullptr) throw std::runtime_error("png_create_write_struct failed");
  writer.info = png_create_info_struct(writer.png);
  if (writer.info == nullptr) throw std::runtime_error("png_create_info_struct failed");

  const int channels = d.color_type == ColorType::Rgba             ? 4
                       : d.color_type == ColorType::Rgb            ? 3
                       : d.color_type == ColorType::GrayscaleAlpha ? 2
                                                                   : 1;
  // Bits per row rounded up to whole bytes: width 3 in Grayscale at depth 1 gives (3 + 7) / 8 = 1
  // byte, and width 3 in Rgba at depth 8 gives 12.
  const size_t row_bytes = (size_t{d.width} * channels * static_cast<size_t>(d.bit_depth) + 7) / 8;
  // Checked before libpng reads rows through the pointers below, so input that is too short throws
  // instead of being read past its end.
  if (rows.size() != row_bytes * d.height) throw std::runtime_error("encode_png: rows of the wrong size");
  std::vector<png_bytep> row_pointers(d.height);
  for (size_t row = 0; row < d.height; ++row) {
    row_pointers[row] = const_cast<png_bytep>(rows.data() + row * row_bytes);
  }
  std::vector<png_color> palette;
  // Palette bytes are taken three at a time; one or two trailing bytes are dropped, so 7 bytes
  // give 2 entries.
  for (size_t i = 0; i + 2 < d.palette.size(); i += 3) palette.push_back({d.palette[i], d.palette[i + 1], d.palette[i + 2]});
  if (!write(writer, d, row_pointers.data(), palette.data(), static_cast<int>(palette.size()))) {
    throw std::runtime_error(std::string("libpng: ") + writer.message);
  }
  return std::move(writer.bytes);
}

std::vector<uint8_t> encode_rgba8(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, bool interlaced) {
  return encode_png({width, height, ColorType::Rgba, 8, interlaced, {}}, rgba);
}

std::vector<uint8_t> encode_argb32(uint32_t width, uint32_t height, std::span<const uint32_t> pixels) {
  // Multiplied in size_t so large sizes do not wrap in 32 bits. A zero width or height with no
  // pixels passes here, and libpng then refuses the header.
  if (pixels.size() != size_t{width} * height) {
    throw std::runtime_error("an image of " + std::to_string(width) + " x " + std::to_string(height) + " with " +
                             std::to_string(pixels.size()) + " pixels cannot be encoded");
  }
  std::vector<uint8_t> rgba(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = pixels[i];
    // Reordered from 0xAARRGGBB to R, G, B, A: 0x80123456 gives 0x12, 0x34, 0x56, 0x80.
    rgba[4 * i + 0] = static_cast<uint8_t>(p >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(p >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(p);
    rgba[4 * i + 3] = static_cast<uint8_t>(p >> 24);
  }
  PngDescription description{width, height, ColorType::Rgba, 8, false, {}};
  description.srgb = true;
  return encode_png(description, rgba);
}

void write_argb32_file(const std::string& path, uint32_t width, uint32_t height, std::span<const uint32_t> pixels) {
  write_file_atomically(path, encode_argb32(width, height, pixels));
}

void write_file_atomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary sits beside `path` so the rename stays in one directory; the process id keeps
  // two writing processes off one name.
  const std::string temporary = path + ".tmp." + std::to_string(::getpid());
  const auto failure = [](const std::string& what) { return std::runtime_error(what + ": " + std::strerror(errno)); };
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) throw failure("cannot create " + temporary);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose is called even after a short write, and a failing close also counts as a failure.
  if (std::fclose(file) != 0 || !written) {
    // Built before remove, which may change errno, so strerror reports the write's failure.
    const std::runtime_error error = failure("cannot write " + temporary);
    std::remove(temporary.c_str());
    throw error;
  }
  // rename replaces any existing file at `path` in one step, so readers see either the old file or
  // the new one.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::runtime_error error = failure("cannot rename " + temporary + " to " + path);
    std::remove(temporary.c_str());
    throw error;
  }
}

}  // namespace pngwrite
