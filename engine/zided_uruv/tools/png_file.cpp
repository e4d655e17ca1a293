/*
 * Converts packed 0xAARRGGBB texels into RGBA byte rows and encodes them as an 8-bit sRGB PNG with
 * libpng, returning error text instead of throwing. write_png checks the size, repacks the texels,
 * builds the row pointers and opens the file. encode owns the libpng structs and catches libpng's
 * error jump with setjmp. The file is then closed, and a close failure is reported only if
 * encoding had no error.
 */
#include "png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zided_uruv_tools {

namespace {

// libpng reports errors through a callback that must not return; it longjmps back to write_png,
// which keeps no C++ objects with destructors live across the jump.
void on_png_error(png_structp png, png_const_charp message) {
  // The pointer is encode's local error text, registered when the write struct is created.
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

// Warnings are dropped, so only errors reach the returned text.
void on_png_warning(png_structp, png_const_charp) {}

// Encodes the rows into an open file; what libpng reported, or an empty text.
std::string encode(FILE* file, const std::vector<png_bytep>& rows, uint32_t width, uint32_t height) {
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return "libpng could not start";
  }
  // setjmp returns 0 on the way in. If libpng fails, on_png_error jumps back here with 1, skipping
  // the remaining steps to the cleanup with error filled in.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // 8 bits per channel, four channels, matching the 4-byte texels built by write_png.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return error;
}

}  // namespace

std::string write_png(const std::string& path, std::span<const uint32_t> texels, uint32_t width, uint32_t height) {
  // The product is taken in size_t so that large sizes such as 65536 x 65536 do not wrap in 32
  // bits.
  if (width == 0 || height == 0 || texels.size() != size_t{width} * height) return "the image size does not match its texels";
  std::vector<uint8_t> rgba(texels.size() * 4);
  for (size_t i = 0; i < texels.size(); ++i) {
    const uint32_t t = texels[i];
    // Example: 0x80FF0000 gives R 0xFF, G 0, B 0, A 0x80.
    rgba[4 * i + 0] = static_cast<uint8_t>(t >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(t >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(t);
    rgba[4 * i + 3] = static_cast<uint8_t>(t >> 24);
  }
  std::vector<png_bytep> rows(height);
  // Each row starts width x 4 bytes after the previous one.
  for (uint32_t y = 0; y < height; ++y) rows[y] = rgba.data() + size_t{y} * width * 4;

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return path + ": " + std::strerror(errno);
  std::string error = encode(file, rows, width, height);
  const bool closed = std::fclose(file) == 0;
  // A close error is reported only when encoding itself succeeded, so the first failure wins.
  if (!closed && error.empty()) error = path + ": " + std::strerror(errno);
  return error;
}

}  // namespace zided_uruv_tools
