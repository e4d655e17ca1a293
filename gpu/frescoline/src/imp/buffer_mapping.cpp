/*
 * Checked wrappers around the library's buffer mapping calls. Each entry point first runs
 * check_range against the buffer's size. request_mapping also refuses a buffer that is not
 * Unmapped, wraps the handler with polled_callback, and then triggers the poller. The two
 * mapped_bytes calls turn the library's pointer into a span of exactly `size` bytes.
 */
#include "imp/buffer_mapping.hpp"

#include <string>

#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline::imp {
namespace {

void check_range(Buffer buffer, uint64_t offset, uint64_t size) {
  if (size == 0) platform::fatal("cannot map an empty range of a buffer");
  uint64_t buffer_size = webgpu().buffer_get_size(buffer);
  // Compares `size` against `buffer_size - offset` so the check itself cannot wrap. For example, a
  // buffer of 256 with offset 200 and size 64 gives 64 > 56, which is a fatal stop.
  if (offset > buffer_size || size > buffer_size - offset) {
    platform::fatal("map range " + std::to_string(offset) + ".." + std::to_string(offset + size) +
                    " lies outside the buffer of " + std::to_string(buffer_size) + " bytes");
  }
}

}  // namespace

void request_mapping(Buffer buffer, MapMode mode, uint64_t offset, uint64_t size, MapHandler on_mapped,
                     const PollTrigger& poller) {
  const WebGpu& api = webgpu();
  check_range(buffer, offset, size);
  if (api.buffer_get_map_state(buffer) != BufferMapState::Unmapped) platform::fatal("Buffer is already mapped");
  api.buffer_map_async(buffer, mode, offset, size, polled_callback(std::move(on_mapped)));
  // The trigger comes after the request is queued, so the poll it starts can finish this mapping
  // and run the handler.
  poller.trigger();
}

std::span<std::byte> mapped_bytes_for_write(Buffer buffer, uint64_t offset, uint64_t size) {
  check_range(buffer, offset, size);
  void* bytes = webgpu().buffer_get_mapped_range(buffer, offset, size);
  if (bytes == nullptr) platform::fatal("the buffer range is not mapped for writing");
  return {static_cast<std::byte*>(bytes), size};
}

std::span<const std::byte> mapped_bytes(Buffer buffer, uint64_t offset, uint64_t size) {
  check_range(buffer, offset, size);
  const void* bytes = webgpu().buffer_get_const_mapped_range(buffer, offset, size);
  if (bytes == nullptr) platform::fatal("the buffer range is not mapped");
  return {static_cast<const std::byte*>(bytes), size};
}

}  // namespace frescoline::imp
