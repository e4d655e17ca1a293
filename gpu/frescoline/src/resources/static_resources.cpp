/*
 * Creates GPU buffers and textures from CPU data as coroutines that return futures::Async.
 * create_with_bytes spawns a GPU task that reads the device limits and sends the resolved storage
 * type back through a continuation. It waits for that type, pads the bytes and uploads them.
 * StaticTexture::create packs BGRA pixels into 32-bit words, builds a mip chain if asked and
 * uploads them with create_texture_with_data. create_with first fills the pixels from a per-texel
 * callback and then hands them to create.
 */
#include <memory>
#include <utility>

#include "device/gpu_creation.hpp"
#include "ferrybell/continuation.hpp"
#include "frescoline/gpu_tasks.hpp"
#include "frescoline/static_buffer.hpp"
#include "frescoline/static_texture.hpp"
#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "resources/buffer_usage.hpp"

namespace frescoline {
namespace {

// Runs as a task of its own, so its only output is the value sent through `resolved` once the
// device limits have been read.
futures::Async<futures::Unit> resolve_storage_type_task(DeviceCell device, StorageType requested, uint64_t byte_size,
                                                        ferrybell::Sender<StorageType> resolved) {
  auto reading = read_device_limits(device);
  imp::Limits limits = co_await reading;
  // The limit on a uniform binding decides the type: a buffer too large to bind as uniform is made
  // Storage instead.
  std::move(resolved).send(resolve_storage_type(requested, byte_size, limits.max_uniform_buffer_binding_size));
  co_return futures::Unit{};
}

}  // namespace

futures::Async<StaticBuffer> StaticBuffer::create_with_bytes(BoundDevice bound_device, StorageType requested,
                                                             std::string debug_label, std::vector<std::byte> bytes) {
  // `first` is the sending half, which the spawned task consumes; `second` is the receiving half,
  // awaited below before any buffer is created.
  auto resolving = ferrybell::continuation<StorageType>();
  spawn_gpu_task(kStaticBufferTaskLabel, resolve_storage_type_task(bound_device.device(), requested, bytes.size(),
                                                                   std::move(resolving.first)));
  StorageType resolved = co_await resolving.second;
  // Rounds the size up to a multiple of 4: for example, 10 bytes become 12, and resize fills the
  // two added bytes with zeros.
  uint64_t size = gpu_buffer_size(bytes.size());
  bytes.resize(size);
  auto contents = std::make_shared<const std::vector<std::byte>>(std::move(bytes));
  // The usage always carries CopyDst besides the resolved binding usage, so the padded contents
  // can be copied into the new buffer.
  auto creating = create_static_buffer_with_data(bound_device.device(), debug_label + kStaticWithDataSuffix, size,
                                                 device_buffer_usage(resolved), std::move(contents));
  BufferCell buffer = co_await creating;
  co_return StaticBuffer{std::move(buffer), resolved};
}

void StaticBuffer::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "StaticBuffer").field("buffer", buffer).field("storage_type", storage_type).finish();
}

// Derives the height from the pixel count: width 4 with 12 pixels gives 3, but 13 pixels also
// gives 3, and since 3 * 4 != 13 the call stops. Width 0 stops before the division.
uint16_t static_texture_height(uint16_t width, size_t pixel_count) {
  if (width == 0) platform::fatal("attempt to divide by zero");
  size_t height = pixel_count / width;
  // Checked before the product test, so a height that would wrap in the cast is reported as too
  // tall rather than as a length mismatch.
  if (height > 0xFFFF) platform::fatal("texture height " + std::to_string(height) + " does not fit in 16 bits");
  if (height * width != pixel_count) platform::fatal("Slice length must match width * height");
  return static_cast<uint16_t>(height);
}

futures::Async<StaticTexture> StaticTexture::create(BoundDevice bound_device, std::string debug_label, uint16_t width,
                                                    std::vector<BGRA8UnormPixelSRGB> pixels, TextureOptions options) {
  uint16_t height = static_texture_height(width, pixels.size());
  std::string label = debug_label + kStaticTextureSuffix;
  // The device check runs before the packing and the mip chain allocate memory for a texture the
  // device would refuse.
  check_texture_fits_device(bound_device.device(), label, width, height);
  std::vector<uint32_t> level0(pixels.size());
  // Row-major, one packed 0xAARRGGBB word per pixel, in the same order as the source vector.
  for (size_t i = 0; i < pixels.size(); ++i) level0[i] = pixels[i].packed();
  pixels = {};
  bool mipmapped = options.mipmapped();
  // Without mipmaps the vector holds only level 0, moved rather than copied; with mipmaps every
  // level follows level 0 in one vector.
  std::vector<uint32_t> levels = mipmapped ? build_mip_chain(level0, width, height) : std::move(level0);
  auto creating = create_texture_with_data(bound_device.device(), bound_device.queue(),
                                           std::move(label), width, height, mipmapped,
                                           imp::TextureUsage::TextureBinding, std::move(levels));
  TextureCell texture = co_await creating;
  // The level count is derived again from the same sides and flag that decided the upload above.
  co_return StaticTexture{std::move(texture), width, height, mip_level_count(width, height, mipmapped)};
}

futures::Async<StaticTexture> StaticTexture::create_with(
    BoundDevice bound_device, std::string debug_label, uint16_t width, uint16_t height, TextureOptions options,
    const std::function<BGRA8UnormPixelSRGB(uint16_t, uint16_t)>& initializer) {
  // Before the initializer runs for millions of pixels the device would refuse; create checks again
  // for the callers that bring their pixels themselves.
  check_texture_fits_device(bound_device.device(), debug_label + kStaticTextureSuffix, width, height);
  std::vector<BGRA8UnormPixelSRGB> pixels;
  // size_t{width} keeps the product out of int arithmetic, where 65535 * 65535 would overflow.
  pixels.reserve(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    // The counters are uint32_t so that a side of 65535 still ends the loop; a uint16_t counter
    // would wrap. x varies fastest, which gives the row-major order create expects.
    for (uint32_t x = 0; x < width; ++x) pixels.push_back(initializer(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
  }
  // create derives the height back from the pixel count; a width of 0 stops there in
  // static_texture_height.
  return create(std::move(bound_device), std::move(debug_label), width, std::move(pixels), options);
}

void StaticTexture::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "StaticTexture")
      .field("texture", texture)
      .field("width", width)
      .field("height", height)
      .field("mip_levels", mip_levels)
      .finish();
}

}  // namespace frescoline
