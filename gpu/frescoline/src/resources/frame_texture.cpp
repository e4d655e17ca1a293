/*
 * Implements a BGRA8 sRGB frame texture kept as a CPU pixel copy (MappableTexture) and a GPU pair
 * (GPUableTexture2) of a staging buffer and a sampled texture. Every row in the CPU bytes, the
 * staging buffer and the copy layout uses the same padded pitch from frame_texture_pitch, so the
 * CPU bytes can be uploaded as they are. FrameTexture::create fills the pixels through an
 * initializer, creates the staging buffer and then the texture, and wraps both in a Multibuffer
 * inside FrameTextureShared. TextureRenderSide reaches that Multibuffer for GPU guards and dirty
 * notification.
 */
#include "frescoline/frame_texture.hpp"

#include <cstring>
#include <string>
#include <utility>

#include "device/gpu_creation.hpp"
#include "device/staging_upload.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "imp/webgpu_library.hpp"
#include "marlpixel/readback_pixels.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"

namespace frescoline {

// Gives the row stride for 4-byte pixels from marlpixel::padded_bytes_per_row.
uint32_t frame_texture_pitch(uint16_t width) { return *marlpixel::padded_bytes_per_row(width, 4); }

MappableTexture::MappableTexture(std::string debug_label, uint16_t width, uint16_t height, std::vector<std::byte> bytes)
    : debug_label_(std::move(debug_label)), bytes_(std::move(bytes)), width_(width), height_(height) {
  // The bytes must be exactly pitch × height, the padding of each row included.
  const size_t expected = size_t{pitch()} * height_;
  if (bytes_.size() != expected) {
    platform::fatal("frame texture \"" + debug_label_ + "\" of " + std::to_string(width_) + " x " +
                    std::to_string(height_) + " pixels needs " + std::to_string(expected) + " bytes (rows of " +
                    std::to_string(pitch()) + "), not " + std::to_string(bytes_.size()));
  }
}

void MappableTexture::write_region(std::span<const BGRA8UnormPixelSRGB> pixels, uint16_t src_width, uint16_t dst_x,
                                   uint16_t dst_y) {
  using std::to_string;
  if (src_width == 0) platform::fatal("Source width must be greater than 0");
  // The pixels form rows of src_width, so 12 pixels of width 4 give 3 rows.
  if (pixels.size() % src_width != 0) {
    platform::fatal("Data length (" + to_string(pixels.size()) + ") must be divisible by source width (" +
                    to_string(src_width) + ")");
  }
  size_t src_height = pixels.size() / src_width;
  // Widening to size_t keeps the sum exact before it is compared with the width.
  if (size_t{dst_x} + src_width > width_) {
    platform::fatal("Destination region exceeds texture width: dst_x(" + to_string(dst_x) + ") + src_width(" +
                    to_string(src_width) + ") > texture_width(" + to_string(width_) + ")");
  }
  if (size_t{dst_y} + src_height > height_) {
    platform::fatal("Destination region exceeds texture height: dst_y(" + to_string(dst_y) + ") + src_height(" +
                    to_string(src_height) + ") > texture_height(" + to_string(height_) + ")");
  }
  size_t row_bytes = size_t{src_width} * 4;
  for (size_t r = 0; r < src_height; ++r) {
    // Each source row lands at its destination row times the pitch plus 4 bytes per skipped
    // column; with pitch 256 and dst (2, 1), row 0 starts at byte 264.
    size_t offset = (dst_y + r) * pitch() + size_t{dst_x} * 4;
    // An extra bound on each row before the copy.
    if (offset + row_bytes > bytes_.size()) platform::fatal("Write out of bounds");
    // The pointer arithmetic steps in whole pixels, so each step moves one source row of src_width
    // pixels.
    std::memcpy(bytes_.data() + offset, pixels.data() + r * src_width, row_bytes);
  }
}

BGRA8UnormPixelSRGB MappableTexture::pixel(uint16_t x, uint16_t y) const {
  if (x >= width_ || y >= height_) platform::fatal("pixel outside the frame texture");
  BGRA8UnormPixelSRGB pixel;
  // Reads the 4 bytes at the pixel's padded address.
  std::memcpy(&pixel, bytes_.data() + size_t{y} * pitch() + size_t{x} * 4, 4);
  return pixel;
}

void MappableTexture::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "MappableTexture")
      .field("debug_label", debug_label_)
      .field("width", width_)
      .field("height", height_)
      .finish();
}

futures::Async<GPUableTexture2> GPUableTexture2::create(BoundDevice bound_device, std::string debug_name,
                                                        uint16_t width, uint16_t height, TextureOptions options) {
  // The staging buffer has the same padded size as MappableTexture's bytes, so upload can borrow
  // them directly with no padding step.
  uint64_t size = uint64_t{frame_texture_pitch(width)} * height;
  auto creating_staging = create_device_buffer(bound_device.device(), debug_name + kStagingSuffix, size,
                                               imp::BufferUsage::MapWrite | imp::BufferUsage::CopySrc);
  BufferCell staging = co_await creating_staging;
  auto creating_texture =
      create_device_texture(bound_device.device(), debug_name + kTextureSuffix, width, height, options.mipmapped(),
                            imp::TextureUsage::TextureBinding | imp::TextureUsage::CopyDst);
  TextureCell texture = co_await creating_texture;
  co_return GPUableTexture2(std::move(staging), std::move(texture), width, height, std::move(debug_name),
                            std::move(bound_device));
}

bool GPUableTexture2::matches_source(const MappableTexture& source) const {
  // MappableTexture holds BGRA8UnormPixelSRGB texels only, so the pixel type always matches.
  return source.width() == width_ && source.height() == height_;
}

futures::Async<futures::Unit> GPUableTexture2::copy_staging_to_texture(const MappableTexture& source,
                                                                       imp::CommandEncoder encoder) const {
  // Only a size mismatch can trip this, since the pixel type is fixed.
  if (!matches_source(source)) platform::fatal("Texture formats do not match");
  // upload takes the texture by value, so the coroutine frame holds its own GPUableTexture2 and
  // not a reference to *this.
  return upload(*this, source.bytes(), encoder);
}

futures::Async<futures::Unit> GPUableTexture2::upload(GPUableTexture2 gpu, std::span<const std::byte> bytes,
                                                      imp::CommandEncoder encoder) {
  // The bytes are borrowed, so the memory of source must stay valid until this await completes.
  auto filling = upload_borrowed_to_staging_buffer(gpu.staging_buffer_, gpu.bound_device_, bytes);
  co_await filling;
  gpu.staging_buffer_.with_sync([&](imp::Owned<imp::Buffer>& staging) {
    gpu.gpu_texture_.with_sync([&](imp::Owned<imp::Texture>& texture) {
      imp::TexelCopyBufferInfo from;
      from.buffer = staging.get();
      // The source layout repeats the staging pitch and height, matching how MappableTexture lays
      // out its rows.
      from.layout.bytes_per_row = frame_texture_pitch(static_cast<uint16_t>(gpu.width_));
      from.layout.rows_per_image = gpu.height_;
      imp::TexelCopyTextureInfo to;
      to.texture = texture.get();
      // A single 2D layer of width × height.
      imp::Extent3D extent{gpu.width_, gpu.height_, 1};
      // This only records the copy into the encoder; it runs when the encoder's commands are
      // submitted.
      imp::webgpu().command_encoder_copy_buffer_to_texture(encoder, &from, &to, &extent);
    });
  });
  co_return futures::Unit{};
}

void GPUableTexture2::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "GPUableTexture2")
      .field("staging_buffer", staging_buffer_)
      .field("gpu_texture", gpu_texture_)
      .field("width", width_)
      .field("height", height_)
      .field("debug_name", debug_name_)
      .finish();
}

void FrameTextureShared::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Shared").field("multibuffer", multibuffer).finish();
}

TextureGpuGuard TextureRenderSide::acquire_gpu_guard() const { return shared_->multibuffer.acquire_gpu_guard(); }

std::shared_ptr<DirtySender> TextureRenderSide::dirty_receiver() const {
  return shared_->multibuffer.tracker()->dirty();
}

void TextureRenderSide::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "TextureRenderSide").field("shared", *shared_).finish();
}

futures::Async<FrameTexture> FrameTexture::create(BoundDevice bound_device, std::string debug_label, uint16_t width,
                                                  uint16_t height, TextureOptions options, Initializer initializer) {
  uint32_t pitch = frame_texture_pitch(width);
  // The vector starts zeroed, so the bytes past width × 4 in each row stay zero; the initializer
  // is called once per pixel, row by row.
  std::vector<std::byte> bytes(size_t{pitch} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      BGRA8UnormPixelSRGB pixel = initializer(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      std::memcpy(bytes.data() + size_t{y} * pitch + size_t{x} * 4, &pixel, 4);
    }
  }
  auto creating = GPUableTexture2::create(std::move(bound_device), debug_label, width, height, options);
  GPUableTexture2 gpu = co_await creating;
  // The Multibuffer starts with the CPU copy, which owns the initialized bytes, and the GPU pair,
  // both under the same label.
  auto shared = std::make_shared<FrameTextureShared>(FrameTextureShared{Multibuffer<MappableTexture, GPUableTexture2>(
      MappableTexture(debug_label, width, height, std::move(bytes)), std::move(gpu), debug_label)});
  co_return FrameTexture(std::move(shared));
}

}  // namespace frescoline
