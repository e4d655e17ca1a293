// A buffer-map round trip: the request, the library finishing it, the callback, the waiting thread
// woken, the unmap. Through the device-polling thread (how the program maps) beside the baseline of
// a map awaited directly on the calling thread with a wait-any on the map's future. A third run polls
// with the polling thread's recipe but on the calling thread, which splits the difference into the
// recipe's own cost (waiting for the submitted work) and the two thread hand-overs.

#include <benchmark/benchmark.h>

#include <atomic>

#include "../tests/test_gpu.hpp"
#include "futures/block_on.hpp"
#include "imp/device_poller.hpp"
#include "imp/wait_any.hpp"

namespace frescoline::imp {
namespace {

constexpr uint64_t kMappedBytes = 4096;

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
    MapAsyncStatus status = MapAsyncStatus::Error;
    BufferMapCallbackInfo callback;
    callback.mode = CallbackMode::WaitAnyOnly;
    callback.callback = [](MapAsyncStatus status, StringView, void* userdata1, void*) {
      *static_cast<MapAsyncStatus*>(userdata1) = status;
    };
    callback.userdata1 = &status;
    Future future = api.buffer_map_async(buffer.get(), MapMode::Read, 0, kMappedBytes, callback);
    wait_any_one(gpu.instance.get(), future);
    if (status != MapAsyncStatus::Success) state.SkipWithError("map failed");
    api.buffer_unmap(buffer.get());
  }
}
BENCHMARK(BM_MapAwaitedOnCallingThread)->UseRealTime();

}  // namespace
}  // namespace frescoline::imp

BENCHMARK_MAIN();
