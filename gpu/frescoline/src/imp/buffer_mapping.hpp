#pragma once
// Mapping buffers for the CPU. A request's handler runs on the device-polling thread, which the
// request triggers. Requests the library would only report as an error, and which leave the
// requester waiting for ever, stop the program here instead: an empty range, a range past the end
// of the buffer, and a buffer whose earlier mapping is still open or pending.

#include <cstddef>
#include <cstdint>
#include <span>

#include "imp/poll_trigger.hpp"
#include "imp/polled_callback.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline::imp {

using MapHandler = StatusHandler<MapAsyncStatus>;

void request_mapping(Buffer buffer, MapMode mode, uint64_t offset, uint64_t size, MapHandler on_mapped,
                     const PollTrigger& poller);

// The bytes of a mapped range. A range that is not mapped (for that mode) is a fatal stop.
std::span<std::byte> mapped_bytes_for_write(Buffer buffer, uint64_t offset, uint64_t size);
std::span<const std::byte> mapped_bytes(Buffer buffer, uint64_t offset, uint64_t size);

}  // namespace frescoline::imp
