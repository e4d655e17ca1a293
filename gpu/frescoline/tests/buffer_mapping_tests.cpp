/*
 * Tests that request_mapping and mapped_bytes stop the program on requests that cannot succeed: an
 * empty range, a range past the end, a second mapping, and reading unmapped bytes. A second test
 * maps a buffer through a DevicePoller, waits for success and then checks that a new request on
 * the still-mapped buffer is fatal.
 */
#include "imp/buffer_mapping.hpp"

#include <gtest/gtest.h>

#include "futures/block_on.hpp"
#include "imp/device_poller.hpp"
#include "test_gpu.hpp"

namespace frescoline::imp {
namespace {

using testing::reporting_handler;
using testing::TestGpu;

// A handler that discards status and message, for requests expected to stop the process before any
// callback could run.
MapHandler ignore_outcome() {
  return [](MapAsyncStatus, std::string_view) {};
}

// Requests the library would answer only with an error callback stop the program at once.
TEST(BufferMappingDeathTest, RequestsThatCannotSucceedAreFatal) {
  TestGpu gpu;
  Owned<Buffer> buffer = gpu.create_buffer("readback", BufferUsage::MapRead | BufferUsage::CopyDst, 256);
  // Triggers nobody serves: a request stays pending.
  auto [sender, unserved] = platform::channel<PollRequest>();
  // Nothing reads this channel, so the first request in the double-mapping case stays pending and
  // the second one hits the already-mapped check.
  PollTrigger idle(sender);

  EXPECT_DEATH(request_mapping(buffer.get(), MapMode::Read, 0, 0, ignore_outcome(), idle),
               "cannot map an empty range of a buffer");
  // An offset of 128 plus a size of 256 ends at 384, past the 256-byte buffer.
  EXPECT_DEATH(request_mapping(buffer.get(), MapMode::Read, 128, 256, ignore_outcome(), idle),
               "map range 128..384 lies outside the buffer of 256 bytes");
  EXPECT_DEATH(
      {
        request_mapping(buffer.get(), MapMode::Read, 0, 256, ignore_outcome(), idle);
        request_mapping(buffer.get(), MapMode::Read, 0, 256, ignore_outcome(), idle);
      },
      "Buffer is already mapped");
  // Nothing has been mapped on this buffer in this process, so reading its bytes is refused.
  EXPECT_DEATH(mapped_bytes(buffer.get(), 0, 256), "the buffer range is not mapped");
}

TEST(BufferMappingDeathTest, MappingAMappedBufferAgainIsFatal) {
  TestGpu gpu;
  DevicePoller poller(gpu.instance, gpu.device);
  Owned<Buffer> buffer = gpu.create_buffer("upload", BufferUsage::MapWrite | BufferUsage::CopySrc, 256);
  auto [mapped, outcome] = reporting_handler<MapAsyncStatus>();
  request_mapping(buffer.get(), MapMode::Write, 0, 256, std::move(mapped), poller.trigger());
  // Blocks until the polling thread has run the mapping callback.
  ASSERT_EQ(futures::block_on(outcome).status, static_cast<uint32_t>(MapAsyncStatus::Success));
  EXPECT_EQ(mapped_bytes_for_write(buffer.get(), 0, 256).size(), 256u);

  EXPECT_DEATH(request_mapping(buffer.get(), MapMode::Write, 0, 256, ignore_outcome(), poller.trigger()),
               "Buffer is already mapped");
  // Unmaps before the buffer and the poller go out of scope.
  webgpu().buffer_unmap(buffer.get());
}

}  // namespace
}  // namespace frescoline::imp
