// A buffer-map round trip: the request, the library finishing it, the callback, the waiting thread
// woken, the unmap. Through the device-polling thread (how the program maps) beside the baseline of
// a map awaited directly on the calling thread with a wait-any on the map's future. A third run polls
// with the polling thread's recipe but on the calling thread, which splits the difference into the
// recipe's own cost (waiting for the submitted work) and the two thread hand-overs.
//
// The middleware's own path fills a staging buffer: the GPU task "copy_from_mappable_buffer2" maps it
// for writing through the engine's polling thread, copies 4 KiB in and unmaps it. Its baseline does
// the same write mapping, copy and unmap with the map awaited directly on the calling thread. Off the
// first thread the GPU task runs in place and the static last-resort executor writes its warning on
// every spawn (run with 2>/dev/null); that write is part of the path measured.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "../tests/test_gpu.hpp"
#include "device/gpu_creation.hpp"
#include "device/staging_upload.hpp"
#include "frescoline/engine.hpp"
#include "futures/block_on.hpp"
#include "imp/device_poller.hpp"
#include "imp/wait_any.hpp"

namespace frescoline::imp {
namespace {

constexpr uint64_t kMappedBytes = 4096;

MapAsyncStatus map_and_wait(const testing::TestGpu& gpu, Buffer buffer, MapMode mode) {
  return testing::map_and_wait(gpu, buffer, mode, kMappedBytes);
}

void BM_MapThroughPollingThread(benchmark::State& state) {
  testing::TestGpu gpu;
  DevicePoller poller(gpu.instance, gpu.device);
  PollTrigger trigger = poller.trigger();
  Owned<Buffer> buffer = gpu.create_buffer("readback", BufferUsage::MapRead | BufferUsage::CopyDst, kMappedBytes);
  for (auto _ : state) {
    auto [sender, mapped] = ferrybell::continuation<MapAsyncStatus>();
    request_mapping(
        buffer.get(), MapMode::Read, 0, kMappedBytes,
        [sender = std::move(sender)](MapAsyncStatus status, std::string_view) mutable {
          std::move(sender).send(status);
        },
        trigger);
    if (futures::block_on(mapped) != MapAsyncStatus::Success) state.SkipWithError("map failed");
    webgpu().buffer_unmap(buffer.get());
  }
}
BENCHMARK(BM_MapThroughPollingThread)->UseRealTime();

void BM_MapPolledByTheRecipeOnCallingThread(benchmark::State& state) {
  testing::TestGpu gpu;
  std::atomic<bool> never_shut_down{false};
  Owned<Buffer> buffer = gpu.create_buffer("readback", BufferUsage::MapRead | BufferUsage::CopyDst, kMappedBytes);
  for (auto _ : state) {
    MapAsyncStatus status = MapAsyncStatus::Error;
    webgpu().buffer_map_async(buffer.get(), MapMode::Read, 0, kMappedBytes,
                              polled_callback<MapAsyncStatus>([&](MapAsyncStatus s, std::string_view) { status = s; }));
    poll_device(gpu.instance.get(), gpu.queue.get(), never_shut_down);
    if (status != MapAsyncStatus::Success) state.SkipWithError("map failed");
    webgpu().buffer_unmap(buffer.get());
  }
}
BENCHMARK(BM_MapPolledByTheRecipeOnCallingThread)->UseRealTime();

void BM_MapAwaitedOnCallingThread(benchmark::State& state) {
  testing::TestGpu gpu;
  const WebGpu& api = webgpu();
  Owned<Buffer> buffer = gpu.create_buffer("readback", BufferUsage::MapRead | BufferUsage::CopyDst, kMappedBytes);
  for (auto _ : state) {
    if (map_and_wait(gpu, buffer.get(), MapMode::Read) != MapAsyncStatus::Success) state.SkipWithError("map failed");
    api.buffer_unmap(buffer.get());
  }
}
BENCHMARK(BM_MapAwaitedOnCallingThread)->UseRealTime();

void BM_StagingUploadThroughMiddleware(benchmark::State& state) {
  auto created = futures::block_on(Engine::create(View::from_surface(nullptr), {0.0f, 0.0f, 0.0f}));
  Engine engine = std::move(created).value();
  const BoundDevice& gpu = engine.bound_device();
  BufferCell staging = futures::block_on(
      create_device_buffer(gpu.device(), "staging", kMappedBytes, BufferUsage::MapWrite | BufferUsage::CopySrc));
  std::vector<std::byte> bytes(kMappedBytes, std::byte{0x5A});
  for (auto _ : state) {
    futures::block_on(upload_to_staging_buffer(staging, gpu, bytes));
  }
}
BENCHMARK(BM_StagingUploadThroughMiddleware)->UseRealTime();

void BM_StagingWriteAwaitedOnCallingThread(benchmark::State& state) {
  testing::TestGpu gpu;
  const WebGpu& api = webgpu();
  Owned<Buffer> buffer = gpu.create_buffer("staging", BufferUsage::MapWrite | BufferUsage::CopySrc, kMappedBytes);
  std::vector<std::byte> bytes(kMappedBytes, std::byte{0x5A});
  for (auto _ : state) {
    if (map_and_wait(gpu, buffer.get(), MapMode::Write) != MapAsyncStatus::Success) state.SkipWithError("map failed");
    std::memcpy(api.buffer_get_mapped_range(buffer.get(), 0, kMappedBytes), bytes.data(), kMappedBytes);
    api.buffer_unmap(buffer.get());
  }
}
BENCHMARK(BM_StagingWriteAwaitedOnCallingThread)->UseRealTime();

}  // namespace
}  // namespace frescoline::imp

BENCHMARK_MAIN();
