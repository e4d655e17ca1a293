#pragma once
// Creating GPU objects against the device, each through the device's cell: shader modules, buffers
// (empty, or filled once at creation), textures (empty, or with their pixels), the port's sampler,
// and the device's limits and a second device reference for the polling thread.
//
// Errors the library finds in what it is asked to create (a WGSL text that does not compile, an
// invalid descriptor) are not handled here: the device reports them, and that report is a fatal stop
// with the library's message.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "frescoline/gpu_handles.hpp"
#include "frescoline/gpu_objects.hpp"
#include "futures/async.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline {

// Textures of the middleware hold sRGB BGRA pixels.
inline constexpr imp::TextureFormat kTextureFormat = imp::TextureFormat::Bgra8UnormSrgb;
inline constexpr const char* kMipmappedSamplerLabel = "mipmapped sampler";

// 1, or with mipmaps the levels of a full chain: floor(log2(max side)) + 1. Mipmaps for a 0 x 0
// texture are a fatal stop.
uint32_t mip_level_count(uint16_t width, uint16_t height, bool mipmapped);

imp::Owned<imp::ShaderModule> create_shader_module(const DeviceCell& device, std::string_view label,
                                                   std::string_view wgsl);

futures::Async<BufferCell> create_device_buffer(DeviceCell device, std::string label, uint64_t size,
                                                imp::BufferUsage usage);
// The same made here and now, holding the device's cell (for work already inside a frame).
BufferCell create_device_buffer_now(const DeviceCell& device, std::string_view label, uint64_t size,
                                    imp::BufferUsage usage);

// A buffer mapped at creation, filled with `bytes` (exactly `size` of them, else a fatal stop; a size
// of 0 is one too) and unmapped.
futures::Async<BufferCell> create_static_buffer_with_data(DeviceCell device, std::string label, uint64_t size,
                                                          imp::BufferUsage usage,
                                                          std::shared_ptr<const std::vector<std::byte>> bytes);

ferrybell::ContinuationFuture<imp::Limits> read_device_limits(const DeviceCell& device);

// A fatal stop that names the texture and its size when a side of `width` x `height` is 0 ("... has
// a side of 0") or larger than the device's largest 2-D texture side (naming the limit too). Callers
// check before any work on the pixels: the library itself refuses such a texture only when it is
// created, after its mip chain is built, and a mip chain of a level 0 with no texels would be averaged
// from texels that are not there.
void check_texture_fits_device(const DeviceCell& device, std::string_view label, uint16_t width, uint16_t height);

futures::Async<TextureCell> create_device_texture(DeviceCell device, std::string label, uint16_t width,
                                                  uint16_t height, bool mipmapped, imp::TextureUsage usage);

// A texture made with `pixels` (0xAARRGGBB) uploaded through the queue: either level 0 alone (width x
// height of them) or, for a mipmapped texture, every level of the chain concatenated, level 0 first,
// each tightly packed; any other count is a fatal stop. Copy-destination is added to the usage.
ferrybell::ContinuationFuture<TextureCell> create_texture_with_data(const DeviceCell& device, const QueueCell& queue,
                                                                    std::string label, uint16_t width,
                                                                    uint16_t height, bool mipmapped,
                                                                    imp::TextureUsage usage,
                                                                    std::vector<uint32_t> pixels);

// One more reference to the device (for the polling thread).
ferrybell::ContinuationFuture<imp::Owned<imp::Device>> cell_async_step(const DeviceCell& device);

ferrybell::ContinuationFuture<SamplerCell> create_mipmapped_sampler(const DeviceCell& device);

}  // namespace frescoline
