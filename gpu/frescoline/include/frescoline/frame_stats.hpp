#pragma once
// Frame statistics of a port. Every frame carries a FrameTiming: the frame task opens it (start), the
// port render shares it and sets the CPU end after presenting, the GPU work-done callback sets the GPU
// end. Whoever lets go of it last adds the frame to the port's FrameStats, which keeps the last 60
// frames and publishes four observable numbers: frames per second, mean GPU and CPU milliseconds per
// frame, and the shortest interval between two frame starts.
//
// End times are nanoseconds since the timing epoch, one process-wide instant made on first use one
// second before that use, so that every stored end time is at least 1 s and 0 can mean "not set".

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/instant.hpp"
#include "platform/poison_mutex.hpp"
#include "waitmesh/value.hpp"

namespace frescoline {

inline constexpr size_t kFrameHistoryLength = 60;
inline constexpr int32_t kInitialMinIntervalMs = 16;

// Nanoseconds from the timing epoch to `instant` (0 when it is earlier); makes the epoch on first use.
uint64_t epoch_nanos(platform::Instant instant);
// The instant `nanos` after the epoch.
platform::Instant instant_from_epoch_nanos(uint64_t nanos);

class FrameStats {
 public:
  struct FrameRecord {
    platform::Instant start;
    platform::Instant cpu_end;
    platform::Instant gpu_end;
  };

  // fps 0, gpu_ms 0, cpu_ms 0, min_interval_ms 16, an empty history, frame number 0. Releasing the
  // last reference hangs up the four values.
  static std::shared_ptr<FrameStats> create();

  const waitmesh::Value<int32_t>& fps() const { return fps_; }
  const waitmesh::Value<int32_t>& gpu_ms() const { return gpu_ms_; }
  const waitmesh::Value<int32_t>& cpu_ms() const { return cpu_ms_; }
  const waitmesh::Value<int32_t>& min_interval_ms() const { return min_interval_ms_; }

  // The port's frame counter at the start of the current frame (a relaxed store; nothing here reads it).
  void set_frame_number(uint32_t frame_number) { frame_number_.store(frame_number, std::memory_order_relaxed); }
  uint32_t frame_number() const { return frame_number_.load(std::memory_order_relaxed); }

  // Appends one frame (dropping the oldest past 60) and sets the four values from the history, all
  // under the history lock. With a single record fps and min_interval_ms keep their values.
  void record(FrameRecord frame);

  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

 private:
  FrameStats();

  waitmesh::Value<int32_t> fps_;
  waitmesh::Value<int32_t> gpu_ms_;
  waitmesh::Value<int32_t> cpu_ms_;
  waitmesh::Value<int32_t> min_interval_ms_;
  platform::PoisonMutex history_lock_;
  std::vector<FrameRecord> history_;  // oldest first
  std::atomic<uint32_t> frame_number_{0};
};

// One frame's timing record. Made by value at frame start; the port render shares it between itself
// and the work-done callback (SharedFrameTiming). Released with an end time missing, the frame stops
// the program ("CPU end time not set" is tested first, then "GPU end time not set"), except when it
// was abandoned: a frame whose work-done callback the library cancelled (the device went away with the
// frame in flight) is left out of the statistics.
class FrameTiming {
 public:
  FrameTiming(std::shared_ptr<FrameStats> stats, platform::Instant start);
  static FrameTiming start_now(std::shared_ptr<FrameStats> stats) {
    return FrameTiming(std::move(stats), platform::Instant::now());
  }
  FrameTiming(FrameTiming&&) noexcept;
  FrameTiming& operator=(FrameTiming&&) = delete;
  FrameTiming(const FrameTiming&) = delete;
  ~FrameTiming();  // records the frame, or stops fatally when an end is missing

  void set_cpu_end(platform::Instant instant);
  void set_gpu_end(platform::Instant instant);
  void abandon();

  uint64_t cpu_end_nanos() const { return cpu_end_.load(std::memory_order_relaxed); }
  uint64_t gpu_end_nanos() const { return gpu_end_.load(std::memory_order_relaxed); }
  platform::Instant start() const { return start_; }

 private:
  std::atomic<uint64_t> cpu_end_{0};
  std::atomic<uint64_t> gpu_end_{0};
  std::atomic<bool> abandoned_{false};
  std::shared_ptr<FrameStats> stats_;  // none once moved from
  platform::Instant start_;
};

// The render's and the work-done callback's common hold on a frame's timing; the last release records.
using SharedFrameTiming = std::shared_ptr<FrameTiming>;
inline SharedFrameTiming share_frame_timing(FrameTiming timing) {
  return std::make_shared<FrameTiming>(std::move(timing));
}

}  // namespace frescoline
