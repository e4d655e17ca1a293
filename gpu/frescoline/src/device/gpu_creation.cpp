/*
 * Creates GPU objects for the middleware by locking the device's cell and calling the WebGPU
 * library directly. The asynchronous variants hand a closure to a cell's new_on_thread, and that
 * closure's coroutine runs the same synchronous helper. The `_now` variant and the shader, limits
 * and sampler calls use the cell right away. Filled buffers are written through a mapping at
 * creation. Filled textures are written level by level through the queue, with the device and
 * queue cells both held.
 */
#include "device/gpu_creation.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "frescoline/texture_pixels.hpp"
#include "imp/buffer_mapping.hpp"
#include "imp/device_setup.hpp"
#include "imp/library_text.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline {
namespace {

using imp::Owned;
using imp::webgpu;

// Shared wording for a count that differs from what the destination holds; both counts go into the
// message.
[[noreturn]] void fatal_length_mismatch(size_t source, size_t destination) {
  platform::fatal("source slice length (" + std::to_string(source) + ") does not match destination slice length (" +
                  std::to_string(destination) + ")");
}

// Every texture gets one array layer, one sample and the fixed sRGB BGRA format. The level count
// comes from mip_level_count, so a mipmapped 0 x 0 texture stops here.
imp::TextureDescriptor texture_descriptor(std::string_view label, uint16_t width, uint16_t height, bool mipmapped,
                                          imp::TextureUsage usage) {
  imp::TextureDescriptor descriptor;
  descriptor.label = imp::library_text(label);
  descriptor.usage = usage;
  descriptor.dimension = imp::TextureDimension::D2;
  descriptor.size = imp::Extent3D{width, height, 1};
  descriptor.format = kTextureFormat;
  descriptor.mip_level_count = mip_level_count(width, height, mipmapped);
  descriptor.sample_count = 1;
  return descriptor;
}

// The caller must already hold the device's cell. This only fills the descriptor and creates the
// buffer, turning the flag into the library's 0 or 1.
Owned<imp::Buffer> new_buffer(imp::Device device, std::string_view label, uint64_t size, imp::BufferUsage usage,
                              bool mapped_at_creation) {
  imp::BufferDescriptor descriptor;
  descriptor.label = imp::library_text(label);
  descriptor.usage = usage;
  descriptor.size = size;
  descriptor.mapped_at_creation = mapped_at_creation ? 1 : 0;
  return Owned<imp::Buffer>(webgpu().device_create_buffer(device, &descriptor));
}

Owned<imp::Buffer> unmapped_buffer(const DeviceCell& device, std::string_view label, uint64_t size,
                                   imp::BufferUsage usage) {
  return device.with_sync([&](Owned<imp::Device>& gpu) { return new_buffer(gpu.get(), label, size, usage, false); });
}

// A coroutine only so that BufferCell::new_on_thread has something to await; the work itself is
// synchronous.
futures::Async<Owned<imp::Buffer>> device_buffer(DeviceCell device, std::string label, uint64_t size,
                                                 imp::BufferUsage usage) {
  co_return unmapped_buffer(device, label, size, usage);
}

futures::Async<Owned<imp::Buffer>> buffer_with_data(DeviceCell device, std::string label, uint64_t size,
                                                    imp::BufferUsage usage,
                                                    std::shared_ptr<const std::vector<std::byte>> bytes) {
  co_return device.with_sync([&](Owned<imp::Device>& gpu) {
    Owned<imp::Buffer> buffer = new_buffer(gpu.get(), label, size, usage, true);
    // The mapping asked for covers `size` bytes from the start, so `bytes` must hold exactly that
    // many. A 16-byte buffer given 12 bytes stops with source 12 and destination 16.
    std::span<std::byte> mapped = imp::mapped_bytes_for_write(buffer.get(), 0, size);
    if (mapped.size() != bytes->size()) fatal_length_mismatch(bytes->size(), mapped.size());
    std::memcpy(mapped.data(), bytes->data(), bytes->size());
    // Unmapped before the buffer is handed out, so it leaves here ready for GPU use.
    webgpu().buffer_unmap(buffer.get());
    return buffer;
  });
}

futures::Async<Owned<imp::Texture>> device_texture(DeviceCell device, std::string label, uint16_t width,
                                                   uint16_t height, bool mipmapped, imp::TextureUsage usage) {
  // The descriptor is filled before the cell is locked, which keeps the lock to the create call
  // alone.
  imp::TextureDescriptor descriptor = texture_descriptor(label, width, height, mipmapped, usage);
  co_return device.with_sync(
      [&](Owned<imp::Device>& gpu) { return Owned<imp::Texture>(webgpu().device_create_texture(gpu.get(), &descriptor)); });
}

}  // namespace

uint32_t mip_level_count(uint16_t width, uint16_t height, bool mipmapped) {
  if (!mipmapped) return 1;
  // Counts the bits of the larger side: 300 x 200 gives bit_width(300) = 9 levels, and a 1 x 1
  // texture gives 1.
  uint16_t larger = std::max(width, height);
  // Only a texture with both sides 0 reaches this; 0 x 5 still yields 3 levels.
  if (larger == 0) platform::fatal("argument of integer logarithm must be positive");
  return static_cast<uint32_t>(std::bit_width(larger));
}

Owned<imp::ShaderModule> create_shader_module(const DeviceCell& device, std::string_view label,
                                              std::string_view wgsl) {
  imp::ShaderSourceWgsl source;
  source.code = imp::library_text(wgsl);
  imp::ShaderModuleDescriptor descriptor;
  // `source` is chained by address and lives in this stack frame, which outlasts the synchronous
  // create call below.
  descriptor.next_in_chain = &source.chain;
  descriptor.label = imp::library_text(label);
  return device.with_sync([&](Owned<imp::Device>& gpu) {
    return Owned<imp::ShaderModule>(webgpu().device_create_shader_module(gpu.get(), &descriptor));
  });
}

futures::Async<BufferCell> create_device_buffer(DeviceCell device, std::string label, uint64_t size,
                                                imp::BufferUsage usage) {
  // The device, label and sizes are moved into the closure, so the closure owns them on whatever
  // thread runs it.
  return BufferCell::new_on_thread([device = std::move(device), label = std::move(label), size, usage]() mutable {
    return device_buffer(std::move(device), std::move(label), size, usage);
  });
}

BufferCell create_device_buffer_now(const DeviceCell& device, std::string_view label, uint64_t size,
                                    imp::BufferUsage usage) {
  // Creates the buffer synchronously under the device's cell and wraps the result in a new cell.
  return BufferCell::create(unmapped_buffer(device, label, size, usage));
}

futures::Async<BufferCell> create_static_buffer_with_data(DeviceCell device, std::string label, uint64_t size,
                                                          imp::BufferUsage usage,
                                                          std::shared_ptr<const std::vector<std::byte>> bytes) {
  return BufferCell::new_on_thread(
      [device = std::move(device), label = std::move(label), size, usage, bytes = std::move(bytes)]() mutable {
        return buffer_with_data(std::move(device), std::move(label), size, usage, std::move(bytes));
      });
}

ferrybell::ContinuationFuture<imp::Limits> read_device_limits(const DeviceCell& device) {
  return device.with([](Owned<imp::Device>& gpu) { return imp::device_limits(gpu.get()); });
}

void check_texture_fits_device(const DeviceCell& device, std::string_view label, uint16_t width, uint16_t height) {
  auto texture = [&] {
    return "texture \"" + std::string(label) + "\" of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels";
  };
  // The zero check comes before the device is touched, so it stops even when the limit query would
  // pass.
  if (width == 0 || height == 0) platform::fatal(texture() + " has a side of 0");
  uint32_t limit =
      device.with_sync([](Owned<imp::Device>& gpu) { return imp::device_limits(gpu.get()).max_texture_dimension_2d; });
  // Only the larger side is compared: with a limit of 8192, 9000 x 10 stops and 8192 x 8192
  // passes.
  if (std::max(width, height) <= limit) return;
  platform::fatal(texture() + " is larger than the device's largest 2-D texture side, " + std::to_string(limit));
}

futures::Async<TextureCell> create_device_texture(DeviceCell device, std::string label, uint16_t width,
                                                  uint16_t height, bool mipmapped, imp::TextureUsage usage) {
  return TextureCell::new_on_thread(
      [device = std::move(device), label = std::move(label), width, height, mipmapped, usage]() mutable {
        return device_texture(std::move(device), std::move(label), width, height, mipmapped, usage);
      });
}

ferrybell::ContinuationFuture<TextureCell> create_texture_with_data(const DeviceCell& device, const QueueCell& queue,
                                                                    std::string label, uint16_t width,
                                                                    uint16_t height, bool mipmapped,
                                                                    imp::TextureUsage usage,
                                                                    std::vector<uint32_t> pixels) {
  uint32_t levels = mip_level_count(width, height, mipmapped);
  // Without mipmaps the chain is level 0 alone, so the two accepted counts coincide.
  size_t chain_texels = mipmapped ? mip_chain_texels(width, height) : size_t{width} * height;
  // Either level 0 alone or every level of the chain.
  if (pixels.size() != size_t{width} * height && pixels.size() != chain_texels) {
    // The message names level 0's texel count as the destination, even when a full chain would
    // also have been accepted.
    fatal_length_mismatch(pixels.size(), size_t{width} * height);
  }
  // A count equal to level 0 writes one level even for a mipmapped texture, and the other levels
  // are left unwritten. For 4 x 2, 8 pixels write level 0 only.
  uint32_t written_levels = pixels.size() == size_t{width} * height ? 1 : levels;
  imp::TextureDescriptor descriptor =
      texture_descriptor(label, width, height, mipmapped, usage | imp::TextureUsage::CopyDst);
  // The device is locked first, then the queue, and both stay held while the texture is created
  // and every level is written.
  return device.with([&](Owned<imp::Device>& gpu) {
    return queue.with_sync([&](Owned<imp::Queue>& gpu_queue) {
      Owned<imp::Texture> texture(webgpu().device_create_texture(gpu.get(), &descriptor));
      size_t offset = 0;
      for (uint32_t level = 0; level < written_levels; ++level) {
        uint32_t level_width = mip_level_side(width, level), level_height = mip_level_side(height, level);
        imp::TexelCopyTextureInfo destination;
        destination.texture = texture.get();
        destination.mip_level = level;
        imp::TexelCopyBufferLayout layout;
        // Rows are tightly packed at 4 bytes per texel: a 300-wide level takes 1200 bytes per row.
        layout.bytes_per_row = level_width * 4;
        layout.rows_per_image = level_height;
        imp::Extent3D extent{level_width, level_height, 1};
        size_t texels = size_t{level_width} * level_height;
        // `offset` counts 32-bit texels, so the pointer advances in texels while the size passed
        // is in bytes.
        webgpu().queue_write_texture(gpu_queue.get(), &destination, pixels.data() + offset, texels * 4, &layout,
                                     &extent);
        offset += texels;
      }
      return TextureCell::create(std::move(texture));
    });
  });
}

ferrybell::ContinuationFuture<Owned<imp::Device>> cell_async_step(const DeviceCell& device) {
  // Only shares the handle under the cell's lock; no new device is requested.
  return device.with([](Owned<imp::Device>& gpu) { return gpu.share(); });
}

ferrybell::ContinuationFuture<SamplerCell> create_mipmapped_sampler(const DeviceCell& device) {
  return device.with([](Owned<imp::Device>& gpu) {
    imp::SamplerDescriptor descriptor;
    descriptor.label = imp::library_text(kMipmappedSamplerLabel);
    // Clamps to the edge on all three axes and filters linearly within and between levels, with no
    // comparison and no anisotropy.
    descriptor.address_mode_u = imp::AddressMode::ClampToEdge;
    descriptor.address_mode_v = imp::AddressMode::ClampToEdge;
    descriptor.address_mode_w = imp::AddressMode::ClampToEdge;
    descriptor.mag_filter = imp::FilterMode::Linear;
    descriptor.min_filter = imp::FilterMode::Linear;
    descriptor.mipmap_filter = imp::MipmapFilterMode::Linear;
    descriptor.lod_min_clamp = 0.0f;
    descriptor.lod_max_clamp = 14.0f;
    descriptor.compare = imp::CompareFunction::Undefined;
    descriptor.max_anisotropy = 1;
    return SamplerCell::create(Owned<imp::Sampler>(webgpu().device_create_sampler(gpu.get(), &descriptor)));
  });
}

}  // namespace frescoline
