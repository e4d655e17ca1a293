#pragma once
// A FrameTexture is a texture a task redraws on the CPU as often as it likes while the port keeps
// drawing the last uploaded image. Its CPU side has the layout of a texture upload: rows of `pitch`
// bytes, the smallest multiple of 256 not below 4 x width, texel (x, y) at y x pitch + 4 x x. An upload
// is therefore one copy into the mapped staging buffer ("{label}_staging") and one buffer-to-texture
// copy into the texture ("{label}_texture").

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frescoline/bound_device.hpp"
#include "frescoline/dirty.hpp"
#include "frescoline/gpu_objects.hpp"
#include "frescoline/multibuffer.hpp"
#include "frescoline/resource_tracker.hpp"
#include "frescoline/texture_pixels.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"

namespace frescoline {

inline constexpr const char* kTextureSuffix = "_texture";

// (4 x width + 255) with the low 8 bits cleared.
uint32_t frame_texture_pitch(uint16_t width);

// The CPU side of a frame texture.
class MappableTexture {
 public:
  // `bytes` holds `height` rows of the pitch; any other length is a fatal stop naming the texture,
  // its size and both lengths, since every later read and write trusts that layout.
  MappableTexture(std::string debug_label, uint16_t width, uint16_t height, std::vector<std::byte> bytes);

  // Copies a tightly packed block (`src_width` pixels per row) with its top-left corner at
  // (dst_x, dst_y). A zero source width, a pixel count that is not a multiple of it, or a block that
  // leaves the texture is a fatal stop naming the values.
  void write_region(std::span<const BGRA8UnormPixelSRGB> pixels, uint16_t src_width, uint16_t dst_x, uint16_t dst_y);

  uint16_t width() const { return width_; }
  uint16_t height() const { return height_; }
  uint32_t pitch() const { return frame_texture_pitch(width_); }
  std::span<const std::byte> bytes() const { return bytes_; }
  BGRA8UnormPixelSRGB pixel(uint16_t x, uint16_t y) const;
  void fmt(platform::DebugFormatter& f) const;

 private:
  std::string debug_label_;
  std::vector<std::byte> bytes_;
  uint16_t width_;
  uint16_t height_;
};

// The GPU side of a frame texture.
class GPUableTexture2 {
 public:
  static futures::Async<GPUableTexture2> create(BoundDevice bound_device, std::string debug_name, uint16_t width,
                                                uint16_t height, TextureOptions options);

  // The source has this texture's width, height and pixel type.
  bool matches_source(const MappableTexture& source) const;
  // Fills the staging buffer with the source's bytes and records the copy to mip level 0 of the
  // texture into `encoder`; nothing is submitted. A source of another size is a fatal stop ("Texture
  // formats do not match"), checked in this call. The source must stay alive and unchanged until the
  // returned future completes (the frame's tracker guard holds it).
  futures::Async<futures::Unit> copy_staging_to_texture(const MappableTexture& source,
                                                        imp::CommandEncoder encoder) const;

  const TextureCell& gpu_texture() const { return gpu_texture_; }
  const BufferCell& staging_buffer() const { return staging_buffer_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  void fmt(platform::DebugFormatter& f) const;

 private:
  GPUableTexture2(BufferCell staging, TextureCell texture, uint32_t width, uint32_t height, std::string debug_name,
                  BoundDevice bound_device)
      : staging_buffer_(std::move(staging)),
        gpu_texture_(std::move(texture)),
        width_(width),
        height_(height),
        debug_name_(std::move(debug_name)),
        bound_device_(std::move(bound_device)) {}

  static futures::Async<futures::Unit> upload(GPUableTexture2 gpu, std::span<const std::byte> bytes,
                                              imp::CommandEncoder encoder);

  BufferCell staging_buffer_;
  TextureCell gpu_texture_;
  uint32_t width_;
  uint32_t height_;
  std::string debug_name_;
  BoundDevice bound_device_;
};

struct FrameTextureShared {
  Multibuffer<MappableTexture, GPUableTexture2> multibuffer;
  void fmt(platform::DebugFormatter& f) const;
};

// A frame's hold on a frame texture; the texture to bind is gpu().gpu_texture().
using TextureGpuGuard = MultibufferGpuGuard<MappableTexture, GPUableTexture2>;

class TextureRenderSide {
 public:
  explicit TextureRenderSide(std::shared_ptr<FrameTextureShared> shared) : shared_(std::move(shared)) {}

  TextureGpuGuard acquire_gpu_guard() const;
  std::shared_ptr<DirtySender> dirty_receiver() const;
  void fmt(platform::DebugFormatter& f) const;

 private:
  std::shared_ptr<FrameTextureShared> shared_;
};

class FrameTexture {
 public:
  using Initializer = std::function<BGRA8UnormPixelSRGB(uint16_t, uint16_t)>;

  static futures::Async<FrameTexture> create(BoundDevice bound_device, std::string debug_label, uint16_t width,
                                             uint16_t height, TextureOptions options, Initializer initializer);

  CpuWriteFuture<MappableTexture> access_write() const { return shared_->multibuffer.access_write(); }
  std::shared_ptr<TextureRenderSide> render_side() const { return std::make_shared<TextureRenderSide>(shared_); }
  const std::shared_ptr<FrameTextureShared>& shared() const { return shared_; }

 private:
  explicit FrameTexture(std::shared_ptr<FrameTextureShared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<FrameTextureShared> shared_;
};

}  // namespace frescoline
