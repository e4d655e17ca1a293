// One uncontended cycle of a dynamic buffer: a CPU write of the whole buffer, then the frame's upload
// (the staging buffer mapped through the polling thread, filled and unmapped, the copy to the device
// buffer recorded and submitted) and the guard released. Beside it, the baseline: the same staging
// write and copy with the GPU library alone, the map awaited directly on the calling thread.
//
// And the resource tracker's own uncontended cycle (write, release, frame guard, release) beside a
// mutex and an atomic byte doing the same state changes; the "allocs" counter is heap allocations
// per cycle, which must be 0 for the tracker.
//
// The GPU tasks run in place off the first thread and write the static last-resort warning on every
// spawn (run with 2>/dev/null); that write is part of the path measured.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "../tests/test_engine.hpp"
#include "../tests/test_gpu.hpp"
#include "benchkit/heap_allocations.hpp"
#include "frescoline/dynamic_buffer.hpp"
#include "frescoline/resource_tracker.hpp"
#include "futures/block_on.hpp"
#include "imp/device_poller.hpp"
#include "testkit/counting_waker.hpp"

namespace frescoline {
namespace {

void BM_DynamicBufferWriteAndUpload(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  Engine engine = testing::offscreen_engine();
  const BoundDevice& gpu = engine.bound_device();
  auto buffer = futures::block_on(DynamicBuffer<uint8_t>::create(gpu, size, StorageType::Vertex, "bench",
                                                                 [](size_t) { return uint8_t{0}; }));
  std::shared_ptr<RenderSide> side = buffer.render_side();
  { BufferGpuGuard initial = side->acquire_gpu_guard(); }
  std::vector<std::byte> bytes(size, std::byte{0x5A});
  for (auto _ : state) {
    {
      CPUWriteGuard<MappableBuffer> write = futures::block_on(buffer.access_write());
      write.write(bytes, 0);
    }
    BufferGpuGuard guard = side->acquire_gpu_guard();
    imp::Owned<imp::CommandEncoder> encoder = testing::new_encoder(gpu);
    futures::block_on(upload_if_dirty(guard, encoder.get()));
    testing::finish_and_submit(gpu, std::move(encoder));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_DynamicBufferWriteAndUpload)->Arg(64)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();

void BM_RawStagingWriteAndCopy(benchmark::State& state) {
  const uint64_t size = static_cast<uint64_t>(state.range(0));
  imp::testing::TestGpu gpu;
  imp::DevicePoller poller(gpu.instance, gpu.device);
  imp::PollTrigger trigger = poller.trigger();
  const imp::WebGpu& api = imp::webgpu();
  imp::Owned<imp::Buffer> staging =
      gpu.create_buffer("staging", imp::BufferUsage::MapWrite | imp::BufferUsage::CopySrc, size);
  imp::Owned<imp::Buffer> device =
      gpu.create_buffer("device", imp::BufferUsage::Vertex | imp::BufferUsage::CopyDst, size);
  std::vector<std::byte> cpu_side(size);
  std::vector<std::byte> bytes(size, std::byte{0x5A});
  for (auto _ : state) {
    std::memcpy(cpu_side.data(), bytes.data(), size);  // the CPU write
    if (imp::testing::map_and_wait(gpu, staging.get(), imp::MapMode::Write, size) != imp::MapAsyncStatus::Success) {
      state.SkipWithError("map failed");
    }
    std::memcpy(api.buffer_get_mapped_range(staging.get(), 0, size), cpu_side.data(), size);
    api.buffer_unmap(staging.get());
    gpu.copy_buffer(staging.get(), device.get(), size, trigger);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_RawStagingWriteAndCopy)->Arg(64)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();

using Tracker = ResourceTrackerInternal<std::vector<std::byte>>;

void BM_TrackerUncontendedCycle(benchmark::State& state) {
  auto tracker = std::make_shared<Tracker>("bench", std::vector<std::byte>(64));
  { auto initial = GPUGuard<std::vector<std::byte>>::try_acquire(tracker); }
  testkit::CountingWaker waker;
  const uint64_t before = benchkit::heap_allocations();
  for (auto _ : state) {
    auto writing = Tracker::cpu_write(tracker);
    auto polled = writing.poll(waker.waker());
    if (!polled.is_ready()) state.SkipWithError("the writer had to wait");
    { CPUWriteGuard<std::vector<std::byte>> write = polled.take(); }
    auto frame = GPUGuard<std::vector<std::byte>>::acquire(tracker);
    benchmark::DoNotOptimize(frame.holds_tracker());
  }
  benchkit::report_allocations_per_iteration(state, before);
}
BENCHMARK(BM_TrackerUncontendedCycle);

// The same four state changes with a mutex around the first two and an atomic byte.
void BM_MutexAndAtomicCycle(benchmark::State& state) {
  std::mutex queue_mutex;
  std::atomic<uint8_t> tracker_state{0};
  std::atomic<uintptr_t> dirty{0};
  const uint64_t before = benchkit::heap_allocations();
  for (auto _ : state) {
    {
      std::lock_guard lock(queue_mutex);
      uint8_t idle = 0;
      tracker_state.compare_exchange_strong(idle, 2);
      dirty.store(0);
    }
    tracker_state.store(4);
    dirty.store(8);
    { std::lock_guard lock(queue_mutex); }
    uint8_t pending = 4;
    tracker_state.compare_exchange_strong(pending, 3);
    dirty.store(0);
    tracker_state.exchange(0);
    { std::lock_guard lock(queue_mutex); }
  }
  benchkit::report_allocations_per_iteration(state, before);
}
BENCHMARK(BM_MutexAndAtomicCycle);

}  // namespace
}  // namespace frescoline

BENCHMARK_MAIN();
