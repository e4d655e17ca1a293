#pragma once
// libpng's reader over bytes in memory, with libpng's long jumps kept inside this class: every
// failure comes back as false with the library's message, and no C++ object lives across a jump.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vandrel::detail {

class PngReader {
 public:
  explicit PngReader(std::span<const uint8_t> file);
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // Reads the header and prepares row-by-row output of the whole image (deinterlaced), with no
  // other transformation.
  bool read_header();
  uint32_t width() const { return png_get_image_width(png_, info_); }
  uint32_t height() const { return png_get_image_height(png_, info_); }
  int bit_depth() const { return png_get_bit_depth(png_, info_); }
  int color_type() const { return png_get_color_type(png_, info_); }
  bool interlaced() const { return png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE; }
  size_t row_bytes() const { return png_get_rowbytes(png_, info_); }

  // Decodes the image into `rows` (one pointer per row, each row_bytes() long).
  bool read_image(png_bytepp rows);

  const std::string& error() const { return error_; }

 private:
  struct Cursor {
    const uint8_t* data;
    size_t size;
    size_t offset;
  };
  static void read_bytes(png_structp png, png_bytep into, size_t count);
  static void on_error(png_structp png, png_const_charp message);
  static void on_warning(png_structp png, png_const_charp message);

  Cursor cursor_;
  char message_[256] = {};
  std::string error_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace vandrel::detail
