#pragma once
// An offscreen engine on the machine's Vulkan driver, and ways to record, submit and read back GPU
// work through the middleware's cells, for tests and benchmarks.

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <vector>

#include "device/gpu_creation.hpp"
#include "device/staging_upload.hpp"
#include "ferrybell/continuation.hpp"
#include "frescoline/engine.hpp"
#include "futures/block_on.hpp"
#include "imp/buffer_mapping.hpp"
#include "imp/queue_work.hpp"
#include "imp/webgpu_library.hpp"
#include "testkit/vulkan_driver.hpp"

namespace frescoline::testing {

inline Engine offscreen_engine(ViewSize size = kOffscreenViewSize, std::array<float, 3> camera = {0.0f, 0.0f, 10.0f}) {
  auto engine = futures::block_on(Engine::create(View::offscreen(size), camera));
  if (!engine) ADD_FAILURE() << platform::debug_string(engine.error());
  testkit::keep_vulkan_driver_loaded();
  return std::move(engine).value();
}

inline std::vector<std::byte> pattern(size_t size, int seed) {
  std::vector<std::byte> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::byte>(i * 13 + seed);
  return bytes;
}

inline imp::Owned<imp::CommandEncoder> new_encoder(const BoundDevice& gpu) {
  return gpu.device().with_sync([](imp::Owned<imp::Device>& device) {
    return imp::Owned<imp::CommandEncoder>(imp::webgpu().device_create_command_encoder(device.get(), nullptr));
  });
}

inline void finish_and_submit(const BoundDevice& gpu, imp::Owned<imp::CommandEncoder> encoder) {
  imp::Owned<imp::CommandBuffer> commands(imp::webgpu().command_encoder_finish(encoder.get(), nullptr));
  gpu.queue().with_sync([&](imp::Owned<imp::Queue>& queue) {
    imp::CommandBuffer submitted[] = {commands.get()};
    imp::submit(queue.get(), submitted, gpu.poll_trigger());
  });
}

inline BufferCell new_readback_buffer(const BoundDevice& gpu, uint64_t size) {
  return futures::block_on(
      create_device_buffer(gpu.device(), "readback", size, imp::BufferUsage::MapRead | imp::BufferUsage::CopyDst));
}

// Maps a readback buffer once the work submitted before has run, and copies its bytes out.
inline std::vector<std::byte> map_and_read(const BoundDevice& gpu, const BufferCell& readback, uint64_t size) {
  auto mapping = ferrybell::continuation<futures::Unit>();
  readback.with_sync([&](imp::Owned<imp::Buffer>& buffer) {
    imp::request_mapping(buffer.get(), imp::MapMode::Read, 0, size, buffer_map_callback(std::move(mapping.first)),
                         gpu.poll_trigger());
  });
  futures::block_on(std::move(mapping.second));
  return readback.with_sync([&](imp::Owned<imp::Buffer>& buffer) {
    std::span<const std::byte> bytes = imp::mapped_bytes(buffer.get(), 0, size);
    std::vector<std::byte> copy(bytes.begin(), bytes.end());
    imp::webgpu().buffer_unmap(buffer.get());
    return copy;
  });
}

// Records a buffer-to-buffer copy of `source` into `encoder` toward a new readback buffer.
inline BufferCell copy_for_readback(const BoundDevice& gpu, imp::CommandEncoder encoder, const BufferCell& source,
                                    uint64_t size) {
  BufferCell readback = new_readback_buffer(gpu, size);
  source.with_sync([&](imp::Owned<imp::Buffer>& from) {
    readback.with_sync([&](imp::Owned<imp::Buffer>& to) {
      imp::webgpu().command_encoder_copy_buffer_to_buffer(encoder, from.get(), 0, to.get(), 0, size);
    });
  });
  return readback;
}

// Copies `source` into a mappable buffer on the GPU and reads it back through the polling thread.
inline std::vector<std::byte> read_back(const BoundDevice& gpu, const BufferCell& source, uint64_t size) {
  imp::Owned<imp::CommandEncoder> encoder = new_encoder(gpu);
  BufferCell readback = copy_for_readback(gpu, encoder.get(), source, size);
  finish_and_submit(gpu, std::move(encoder));
  return map_and_read(gpu, readback, size);
}

}  // namespace frescoline::testing
