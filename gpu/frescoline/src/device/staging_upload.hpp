#pragma once
// Filling a staging buffer for the frame's copy to the GPU: map it for writing through the polling
// thread, copy the bytes in, unmap. The mapping callback runs on the polling thread and only wakes
// the waiting task.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ferrybell/continuation.hpp"
#include "frescoline/bound_device.hpp"
#include "frescoline/gpu_objects.hpp"
#include "futures/async.hpp"
#include "futures/unit.hpp"
#include "imp/buffer_mapping.hpp"

namespace frescoline {

inline constexpr const char* kStagingUploadTaskLabel = "copy_from_mappable_buffer2";

struct MappingRequest {
  BufferCell buffer;
  BoundDevice bound_device;  // for its poll trigger
  uint64_t byte_count = 0;   // mapped from the buffer's start; must equal bytes.size()
  std::vector<std::byte> owned;      // the bytes when the request owns them
  std::span<const std::byte> bytes;  // what is copied in: `owned`, or bytes the requester keeps alive
  ferrybell::Sender<futures::Unit> done;
};

// The callback of a write mapping (staging buffers and texture uploads alike): a failed mapping is a
// fatal stop ("BufferAsyncError"), a successful one answers through `mapped`.
imp::MapHandler buffer_map_callback(ferrybell::Sender<futures::Unit> mapped);

// The work of the GPU task kStagingUploadTaskLabel. The buffer's cell is locked to ask for the
// mapping and again to write, not while the mapping is pending. A byte count of 0, one past the
// buffer's end, a buffer already mapped, or bytes of another length are fatal stops.
futures::Async<futures::Unit> map_staging_buffer(MappingRequest request);

// Spawns map_staging_buffer as its GPU task; the answer arrives when the buffer is filled and unmapped.
ferrybell::ContinuationFuture<futures::Unit> upload_to_staging_buffer(BufferCell buffer, BoundDevice bound_device,
                                                                      std::vector<std::byte> bytes);
// The same without a copy of the bytes: the caller keeps them alive and unchanged until the answer.
ferrybell::ContinuationFuture<futures::Unit> upload_borrowed_to_staging_buffer(BufferCell buffer,
                                                                               BoundDevice bound_device,
                                                                               std::span<const std::byte> bytes);

}  // namespace frescoline
