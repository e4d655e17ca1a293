/*
 * Fills a staging buffer in a spawned GPU task. The task asks for a write mapping and waits for
 * the polling thread to answer. It then copies the bytes in, unmaps the buffer and answers its
 * requester. The requester holds only the continuation's receiving side, and owned and borrowed
 * bytes take the same path.
 */
#include "device/staging_upload.hpp"

#include <cstring>
#include <string>
#include <utility>

#include "frescoline/gpu_tasks.hpp"
#include "imp/webgpu_library.hpp"
#include "platform/fatal.hpp"

namespace frescoline {

imp::MapHandler buffer_map_callback(ferrybell::Sender<futures::Unit> mapped) {
  // Declared mutable because send consumes the captured sender. A failed status stops the program
  // with the status number and the library's message.
  return [mapped = std::move(mapped)](imp::MapAsyncStatus status, std::string_view message) mutable {
    if (status != imp::MapAsyncStatus::Success) {
      platform::fatal("mapping a buffer failed: BufferAsyncError (status " +
                      std::to_string(static_cast<uint32_t>(status)) + ": " + std::string(message) + ")");
    }
    std::move(mapped).send();
  };
}

futures::Async<futures::Unit> map_staging_buffer(MappingRequest request) {
  // The sender half goes into the mapping callback, and this task keeps the receiving half to
  // await.
  auto mapped = ferrybell::continuation<futures::Unit>();
  request.buffer.with_sync([&](imp::Owned<imp::Buffer>& buffer) {
    // Triggers the polling thread, which completes the request.
    imp::request_mapping(buffer.get(), imp::MapMode::Write, 0, request.byte_count,
                         buffer_map_callback(std::move(mapped.first)), request.bound_device.poll_trigger());
  });
  co_await std::move(mapped.second);

  request.buffer.with_sync([&](imp::Owned<imp::Buffer>& buffer) {
    std::span<std::byte> range = imp::mapped_bytes_for_write(buffer.get(), 0, request.byte_count);
    if (range.size() != request.bytes.size()) {
      platform::fatal("source slice length (" + std::to_string(request.bytes.size()) +
                      ") does not match destination slice length (" + std::to_string(range.size()) + ")");
    }
    std::memcpy(range.data(), request.bytes.data(), request.bytes.size());
    // Unmapped under the same lock as the copy, so the copy and the unmap happen together.
    imp::webgpu().buffer_unmap(buffer.get());
  });
  // done is taken out first because the request that holds it is destroyed before the answer goes
  // out.
  ferrybell::Sender<futures::Unit> done = std::move(request.done);
  { MappingRequest released = std::move(request); }  // the buffer, the device and the bytes go first
  std::move(done).send();
  co_return futures::Unit{};
}

namespace {

// `bytes` lies in `owned`, or in memory the requester keeps alive until the answer.
ferrybell::ContinuationFuture<futures::Unit> spawn_staging_upload(BufferCell buffer, BoundDevice bound_device,
                                                                  std::vector<std::byte> owned,
                                                                  std::span<const std::byte> bytes) {
  auto filled = ferrybell::continuation<futures::Unit>();
  // byte_count comes from the span, never from the buffer's size, so the mapping covers just the
  // bytes being copied.
  uint64_t byte_count = bytes.size();
  spawn_gpu_task(kStagingUploadTaskLabel,
                 map_staging_buffer(MappingRequest{std::move(buffer), std::move(bound_device), byte_count,
                                                   std::move(owned), bytes, std::move(filled.first)}));
  // The task runs on its own; the caller gets only the receiving side, which is answered once the
  // buffer is unmapped.
  return std::move(filled.second);
}

}  // namespace

ferrybell::ContinuationFuture<futures::Unit> upload_to_staging_buffer(BufferCell buffer, BoundDevice bound_device,
                                                                      std::vector<std::byte> bytes) {
  std::span<const std::byte> view = bytes;  // the vector's storage moves with the request
  return spawn_staging_upload(std::move(buffer), std::move(bound_device), std::move(bytes), view);
}

ferrybell::ContinuationFuture<futures::Unit> upload_borrowed_to_staging_buffer(BufferCell buffer,
                                                                               BoundDevice bound_device,
                                                                               std::span<const std::byte> bytes) {
  // The owned vector is empty, so the span refers only to the caller's memory.
  return spawn_staging_upload(std::move(buffer), std::move(bound_device), {}, bytes);
}

}  // namespace frescoline
