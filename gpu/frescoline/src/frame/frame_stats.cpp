#include "frescoline/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/fatal.hpp"
#include "platform/saturating_cast.hpp"

namespace frescoline {
namespace {

constexpr uint64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kNanosPerMilli = 1'000'000;

// One second before the first call, so that every end time measured afterwards is at least 1 s and
// 0 stays free to mean "not set". The function-local static is initialised once, thread-safely.
platform::Instant timing_epoch() {
  static const platform::Instant epoch = [] {
    platform::Instant now = platform::Instant::now();
    return platform::Instant{now.secs - 1, now.nanos};
  }();
  return epoch;
}

// `later - earlier` in seconds, 0 when `later` is earlier.
double seconds_between(platform::Instant earlier, platform::Instant later) {
  int64_t nanos = later.saturating_duration_since(earlier).count();
  return static_cast<double>(nanos / kNanosPerSecond) + static_cast<double>(nanos % kNanosPerSecond) / 1e9;
}

// `later - earlier` in whole milliseconds (truncated), 0 when `later` is earlier.
int64_t whole_millis_between(platform::Instant earlier, platform::Instant later) {
  return later.saturating_duration_since(earlier).count() / kNanosPerMilli;
}

}  // namespace

uint64_t epoch_nanos(platform::Instant instant) {
  const platform::Instant epoch = timing_epoch();
  if (instant <= epoch) return 0;
  // Monotonic readings lie far below the 584 years that u64 nanoseconds hold.
  const auto secs = static_cast<uint64_t>(instant.secs - epoch.secs);
  return secs * kNanosPerSecond + instant.nanos - epoch.nanos;
}

platform::Instant instant_from_epoch_nanos(uint64_t nanos) {
  const platform::Instant epoch = timing_epoch();
  int64_t secs = epoch.secs + static_cast<int64_t>(nanos / kNanosPerSecond);
  uint32_t below_second = epoch.nanos + static_cast<uint32_t>(nanos % kNanosPerSecond);
  if (below_second >= kNanosPerSecond) {
    below_second -= kNanosPerSecond;
    ++secs;
  }
  return platform::Instant{secs, below_second};
}

FrameStats::FrameStats() : fps_(0), gpu_ms_(0), cpu_ms_(0), min_interval_ms_(kInitialMinIntervalMs) {
  // One slot more than the history keeps: the newest record goes in before the oldest goes out.
  history_.reserve(kFrameHistoryLength + 1);
}

std::shared_ptr<FrameStats> FrameStats::create() { return std::shared_ptr<FrameStats>(new FrameStats()); }

void FrameStats::record(FrameRecord frame) {
  platform::PoisonMutex::Guard lock = history_lock_.lock("FrameStats history lock poisoned");
  history_.push_back(frame);
  if (history_.size() > kFrameHistoryLength) {
    history_.erase(history_.begin(), history_.end() - kFrameHistoryLength);
  }
  const size_t n = history_.size();

  if (n >= 2) {
    double sum = 0.0;
    double shortest = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < n; ++i) {
      const double interval = seconds_between(history_[i - 1].start, history_[i].start);
      sum += interval;
      shortest = std::min(shortest, interval);
    }
    const double mean = sum / static_cast<double>(n - 1);
    // Every interval 0: 1 / 0 is infinite and saturates.
    fps_.set(platform::saturating_cast<int32_t>(std::round(1.0 / mean)));
    min_interval_ms_.set(platform::saturating_cast<int32_t>(shortest * 1000.0));
  }

  // Per-frame times are truncated to whole milliseconds before the means. The sums stay exact in 64
  // bits, so a frame that took weeks cannot wrap them into a negative mean.
  int64_t gpu_sum = 0;
  int64_t cpu_sum = 0;
  for (const FrameRecord& record : history_) {
    gpu_sum += std::min<int64_t>(whole_millis_between(record.cpu_end, record.gpu_end), INT32_MAX);
    cpu_sum += std::min<int64_t>(whole_millis_between(record.start, record.cpu_end), INT32_MAX);
  }
  const auto count = static_cast<int64_t>(n);
  gpu_ms_.set(static_cast<int32_t>(gpu_sum / count));
  cpu_ms_.set(static_cast<int32_t>(cpu_sum / count));
}

FrameTiming::FrameTiming(std::shared_ptr<FrameStats> stats, platform::Instant start)
    : stats_(std::move(stats)), start_(start) {}

FrameTiming::FrameTiming(FrameTiming&& other) noexcept
    : cpu_end_(other.cpu_end_.load(std::memory_order_relaxed)),
      gpu_end_(other.gpu_end_.load(std::memory_order_relaxed)),
      abandoned_(other.abandoned_.load(std::memory_order_relaxed)),
      stats_(std::move(other.stats_)),
      start_(other.start_) {}

FrameTiming::~FrameTiming() {
  if (!stats_ || abandoned_.load(std::memory_order_relaxed)) return;
  const uint64_t cpu_end = cpu_end_.load(std::memory_order_relaxed);
  const uint64_t gpu_end = gpu_end_.load(std::memory_order_relaxed);
  if (cpu_end == 0) platform::fatal("CPU end time not set");
  if (gpu_end == 0) platform::fatal("GPU end time not set");
  stats_->record({start_, instant_from_epoch_nanos(cpu_end), instant_from_epoch_nanos(gpu_end)});
}

void FrameTiming::set_cpu_end(platform::Instant instant) {
  cpu_end_.store(epoch_nanos(instant), std::memory_order_relaxed);
}

void FrameTiming::set_gpu_end(platform::Instant instant) {
  gpu_end_.store(epoch_nanos(instant), std::memory_order_relaxed);
}

void FrameTiming::abandon() { abandoned_.store(true, std::memory_order_relaxed); }

}  // namespace frescoline
