// The cost a frame pays to be measured, once the history is full: FrameStats::record (append, drop
// the oldest, recompute the four figures over 60 records, set four observable values under the
// history lock), and the whole FrameTiming path around it (share the record, two end times, the last
// release records). The baseline is the least any such history costs: the same record appended to a
// 60-entry list under a plain mutex, nothing computed and nothing published.

#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "frescoline/frame_stats.hpp"

namespace frescoline {
namespace {

constexpr int64_t kFrameNanos = 16'666'667;

platform::Instant frame_start(int64_t frame) {
  platform::Instant base{1000, 0};
  return *base.checked_add(platform::Duration(frame * kFrameNanos));
}

FrameStats::FrameRecord frame_record(int64_t frame) {
  platform::Instant start = frame_start(frame);
  return {start, *start.checked_add(platform::Duration(3'000'000)), *start.checked_add(platform::Duration(9'000'000))};
}

void BM_BaselineLockedAppend(benchmark::State& state) {
  std::mutex mutex;
  std::vector<FrameStats::FrameRecord> history;
  history.reserve(kFrameHistoryLength + 1);
  int64_t frame = 0;
  for (auto _ : state) {
    std::lock_guard lock(mutex);
    history.push_back(frame_record(frame++));
    if (history.size() > kFrameHistoryLength) history.erase(history.begin());
    benchmark::DoNotOptimize(history.data());
  }
}
BENCHMARK(BM_BaselineLockedAppend);

void BM_FrameStatsRecord(benchmark::State& state) {
  auto stats = FrameStats::create();
  int64_t frame = 0;
  for (; frame < static_cast<int64_t>(kFrameHistoryLength); ++frame) stats->record(frame_record(frame));
  for (auto _ : state) stats->record(frame_record(frame++));
}
BENCHMARK(BM_FrameStatsRecord);

void BM_FrameTimingLastRelease(benchmark::State& state) {
  auto stats = FrameStats::create();
  (void)epoch_nanos(platform::Instant::now());
  for (size_t i = 0; i < kFrameHistoryLength; ++i) stats->record(frame_record(static_cast<int64_t>(i)));
  for (auto _ : state) {
    SharedFrameTiming render = share_frame_timing(FrameTiming::start_now(stats));
    SharedFrameTiming work_done = render;
    render->set_cpu_end(platform::Instant::now());
    render.reset();
    work_done->set_gpu_end(platform::Instant::now());
    work_done.reset();
  }
}
BENCHMARK(BM_FrameTimingLastRelease);

}  // namespace
}  // namespace frescoline

BENCHMARK_MAIN();
