#include "png_reader.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace vandrel::detail {

PngReader::PngReader(std::span<const uint8_t> file) : cursor_{file.data(), file.size(), 0} {
  png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::on_error, &PngReader::on_warning);
  if (png_ != nullptr) info_ = png_create_info_struct(png_);
  if (png_ != nullptr) png_set_read_fn(png_, &cursor_, &PngReader::read_bytes);
}

PngReader::~PngReader() {
  if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
}

// Between each setjmp and the calls that may jump back to it only libpng runs; the message is kept
// in a plain array and turned into a string after the jump.
bool PngReader::read_header() {
  if (png_ == nullptr || info_ == nullptr) {
    error_ = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png_))) {
    error_ = message_;
    return false;
  }
  png_read_info(png_, info_);
  png_set_interlace_handling(png_);
  png_read_update_info(png_, info_);
  return true;
}

bool PngReader::read_image(png_bytepp rows) {
  if (setjmp(png_jmpbuf(png_))) {
    error_ = message_;
    return false;
  }
  png_read_image(png_, rows);
  return true;
}

void PngReader::read_bytes(png_structp png, png_bytep into, size_t count) {
  auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
  if (count > cursor->size - cursor->offset) png_error(png, "unexpected end of file");
  std::memcpy(into, cursor->data + cursor->offset, count);
  cursor->offset += count;
}

void PngReader::on_error(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message_, sizeof reader->message_, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an unknown ancillary chunk, a bad checksum in one the decoder skips) do not stop decoding.
void PngReader::on_warning(png_structp, png_const_charp) {}

}  // namespace vandrel::detail
