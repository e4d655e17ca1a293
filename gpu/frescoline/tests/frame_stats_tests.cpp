/*
 * Checks that frame statistics follow synthetic frames and that per-frame timings are recorded.
 * The frames are built as instants at fixed nanosecond offsets from a base, passed to
 * FrameStats::record, and the four published values are read back through their observers. The
 * epoch helpers are then checked to map instants to nanosecond counts and back. Last come
 * FrameTiming and its shared handle, which record into the stats only when the last holder lets
 * go, unless the timing was abandoned or moved from. A missing end time makes that release fatal.
 */
#include "frescoline/frame_stats.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>

#include "platform/instant.hpp"

namespace frescoline {
namespace {

using platform::Instant;

// Nanoseconds per millisecond; every duration in these tests is given in nanoseconds.
constexpr int64_t kMillis = 1'000'000;

// `nanos` after `base`; negative values go back in time.
Instant after(Instant base, int64_t nanos) {
  constexpr int64_t kPerSecond = 1'000'000'000;
  int64_t total = base.nanos + nanos;
  // Floor division, so the nanosecond field stays in [0, 1 s) for negative totals too: base nanos
  // 500'000'000 plus -2'000'000'000 gives total -1'500'000'000, carry -(2'499'999'999 / 1e9) = -2,
  // and nanos -1'500'000'000 + 2'000'000'000 = 500'000'000.
  int64_t carry = total >= 0 ? total / kPerSecond : -((-total + kPerSecond - 1) / kPerSecond);
  return Instant{base.secs + carry, static_cast<uint32_t>(total - carry * kPerSecond)};
}

// Reads a value once through a fresh observer; a failed observation fails the test and yields -1
// without reading a value, so the caller's comparison still runs and fails.
int32_t current(const waitmesh::Value<int32_t>& value) {
  auto observed = value.observer().observe();
  EXPECT_TRUE(observed.is_ok());
  return observed ? observed.value() : -1;
}

struct Published {
  int32_t fps, gpu_ms, cpu_ms, min_interval_ms;
  // Compares all four fields at once; operator<< below lets gtest print both sides of a mismatch.
  friend bool operator==(const Published&, const Published&) = default;
};

std::ostream& operator<<(std::ostream& out, const Published& p) {
  return out << "{fps " << p.fps << ", gpu_ms " << p.gpu_ms << ", cpu_ms " << p.cpu_ms << ", min_interval_ms "
             << p.min_interval_ms << "}";
}

// Field order is fps, gpu_ms, cpu_ms, min_interval_ms, so in the expected literals the GPU time
// comes before the CPU time.
Published published(const FrameStats& stats) {
  return {current(stats.fps()), current(stats.gpu_ms()), current(stats.cpu_ms()), current(stats.min_interval_ms())};
}

class FrameStatsTest : public ::testing::Test {
 protected:
  // A frame that starts `start_nanos` after the base and spends the given times on the CPU and GPU.
  void record(int64_t start_nanos, int64_t cpu_nanos, int64_t gpu_nanos) {
    Instant start = after(base_, start_nanos);
    Instant cpu_end = after(start, cpu_nanos);
    // The GPU end is measured from the CPU end, so a negative gpu_nanos puts it before the CPU
    // end.
    stats_->record({start, cpu_end, after(cpu_end, gpu_nanos)});
  }

  // A base with a half-second nanosecond part makes after() carry into the seconds field.
  Instant base_ = Instant{1000, 500'000'000};
  std::shared_ptr<FrameStats> stats_ = FrameStats::create();
};

TEST_F(FrameStatsTest, StartsAtZeroWithASixteenMillisecondInterval) {
  EXPECT_EQ(published(*stats_), (Published{0, 0, 0, 16}));
}

TEST_F(FrameStatsTest, TheFirstFrameSetsTheTimesButNotTheRate) {
  record(0, 5'500'000, 7'400'000);
  // 5.5 ms and 7.4 ms are truncated to 5 and 7; a single start gives no interval, so fps stays 0.
  EXPECT_EQ(published(*stats_), (Published{0, 7, 5, 16}));
}

TEST_F(FrameStatsTest, FramesASixtiethOfASecondApartRunAtSixty) {
  // Integer division gives starts 16'666'666 or 16'666'667 ns apart; the rate rounds to 60 and the
  // shortest interval truncates to 16 ms.
  for (int64_t i = 0; i < 120; ++i) record(i * 1'000'000'000 / 60, 2 * kMillis, 3 * kMillis);
  EXPECT_EQ(published(*stats_), (Published{60, 3, 2, 16}));
}

TEST_F(FrameStatsTest, OnlyTheLastSixtyFramesCount) {
  // A slow first frame, ten seconds before the rest: it would dominate every figure if it stayed.
  record(0, 1000 * kMillis, 1000 * kMillis);
  // The 60 later frames are 20 ms apart, giving 50 fps and a 20 ms minimum; the ten-second gap and
  // the 1000 ms times must be gone for these figures to hold.
  for (int64_t i = 0; i < 60; ++i) record(10'000 * kMillis + i * 20 * kMillis, 2 * kMillis, 4 * kMillis);
  EXPECT_EQ(published(*stats_), (Published{50, 4, 2, 20}));
}

TEST_F(FrameStatsTest, TheRateIsRoundedHalfAwayFromZero) {
  // Intervals of 1/2.5 s give 2.5 frames per second, rounded to 3.
  record(0, kMillis, kMillis);
  record(400 * kMillis, kMillis, kMillis);
  EXPECT_EQ(current(stats_->fps()), 3);
  EXPECT_EQ(current(stats_->min_interval_ms()), 400);
}

TEST_F(FrameStatsTest, FramesStartedTogetherSaturateTheRate) {
  record(0, kMillis, kMillis);
  // Two equal starts give a zero interval; the rate is expected to saturate at the int32 maximum
  // rather than divide by zero.
  record(0, kMillis, kMillis);
  EXPECT_EQ(current(stats_->fps()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(current(stats_->min_interval_ms()), 0);
  // A start earlier than the one before counts as an interval of 0 as well.
  record(-50 * kMillis, kMillis, kMillis);
  EXPECT_EQ(current(stats_->fps()), std::numeric_limits<int32_t>::max());
}

TEST_F(FrameStatsTest, AGpuEndBeforeTheCpuEndCountsAsNoTime) {
  record(0, 10 * kMillis, -3 * kMillis);
  record(16 * kMillis, 10 * kMillis, 10 * kMillis);
  EXPECT_EQ(current(stats_->gpu_ms()), 5);  // (0 + 10) / 2, not (-3 + 10) / 2
}

TEST_F(FrameStatsTest, EachFramesTimesAreTruncatedBeforeTheMean) {
  struct Case {
    int64_t frame_nanos;
    int32_t expected_ms;
  };
  // 1.9 ms gives 1, not 2, so each frame is truncated rather than rounded; 2.5 s checks times
  // longer than one second.
  for (Case c : {Case{900'000, 0}, Case{1'900'000, 1}, Case{999'999'999, 999}, Case{2'500 * kMillis, 2500}}) {
    // A new FrameStats per case keeps the means of different cases apart.
    auto stats = FrameStats::create();
    for (int64_t i = 0; i < 10; ++i) {
      Instant start = after(base_, i * 16 * kMillis);
      Instant cpu_end = after(start, c.frame_nanos);
      stats->record({start, cpu_end, after(cpu_end, c.frame_nanos)});
    }
    EXPECT_EQ(current(stats->cpu_ms()), c.expected_ms) << c.frame_nanos << " ns";
    EXPECT_EQ(current(stats->gpu_ms()), c.expected_ms) << c.frame_nanos << " ns";
  }
}

TEST_F(FrameStatsTest, ObserversSeeEveryRecordedChange) {
  waitmesh::Observer<int32_t> cpu = stats_->cpu_ms().observer();
  // An observer made before the frame sees the new mean on its next observe.
  ASSERT_EQ(cpu.observe().value(), 0);
  record(0, 8 * kMillis, kMillis);
  EXPECT_EQ(cpu.observe().value(), 8);
}

TEST_F(FrameStatsTest, ReleasingTheLastReferenceHangsUpTheValues) {
  waitmesh::Observer<int32_t> fps = stats_->fps().observer();
  // Dropping the only reference destroys the stats, so the observer's next observe is expected to
  // fail.
  stats_.reset();
  EXPECT_FALSE(fps.observe().is_ok());
}

TEST(FrameTimingEpochTest, EndTimesAreAtLeastOneSecondAndEarlierInstantsAreZero) {
  (void)epoch_nanos(Instant::now());  // the epoch exists from here on
  Instant now = Instant::now();
  uint64_t nanos = epoch_nanos(now);
  // Instants at or after the epoch map to at least one second, which leaves 0 free for earlier
  // instants.
  EXPECT_GE(nanos, 1'000'000'000u);
  EXPECT_EQ(instant_from_epoch_nanos(nanos), now);
  EXPECT_EQ(epoch_nanos(Instant{0, 0}), 0u);
  EXPECT_EQ(epoch_nanos(after(now, -2'000 * kMillis)), 0u);
  // Later instants keep their distance exactly, nanosecond carries included.
  Instant later = after(now, 1'999'999'999);
  EXPECT_EQ(epoch_nanos(later) - nanos, 1'999'999'999u);
  EXPECT_EQ(instant_from_epoch_nanos(epoch_nanos(later)), later);
}

class FrameTimingTest : public ::testing::Test {
 protected:
  std::shared_ptr<FrameStats> stats_ = FrameStats::create();
  Instant start_ = Instant::now();
};

TEST_F(FrameTimingTest, TheLastReleaseRecordsTheFrame) {
  // Two handles to one timing, standing for the render side and the work-done side.
  SharedFrameTiming render = share_frame_timing(FrameTiming(stats_, start_));
  SharedFrameTiming work_done = render;
  render->set_cpu_end(after(start_, 6 * kMillis));
  render.reset();
  EXPECT_EQ(current(stats_->cpu_ms()), 0) << "recorded before the GPU side let go";

  // The GPU side goes last, on another thread, as the work-done callback does.
  std::thread callback([timing = std::move(work_done), end = after(start_, 9 * kMillis)]() mutable {
    timing->set_gpu_end(end);
    timing.reset();
  });
  callback.join();
  // CPU 6 ms and GPU 9 - 6 = 3 ms; one frame, so fps stays 0.
  EXPECT_EQ(published(*stats_), (Published{0, 3, 6, 16}));
}

TEST_F(FrameTimingTest, AnAbandonedFrameIsLeftOut) {
  SharedFrameTiming timing = share_frame_timing(FrameTiming(stats_, start_));
  timing->set_cpu_end(after(start_, 6 * kMillis));
  // After abandon, the release records nothing, even though the CPU end is set.
  timing->abandon();
  timing.reset();
  EXPECT_EQ(published(*stats_), (Published{0, 0, 0, 16}));

  // Abandoned with neither end set: still no fatal stop.
  share_frame_timing(FrameTiming::start_now(stats_))->abandon();
  EXPECT_EQ(published(*stats_), (Published{0, 0, 0, 16}));
}

TEST_F(FrameTimingTest, AMovedFromTimingRecordsNothing) {
  // Both moved-from timings are destroyed without a fatal stop; only the last one records, with
  // CPU 4 ms and GPU 5 - 4 = 1 ms.
  FrameTiming first(stats_, start_);
  FrameTiming moved(std::move(first));
  moved.set_cpu_end(after(start_, 4 * kMillis));
  moved.set_gpu_end(after(start_, 5 * kMillis));
  { FrameTiming last(std::move(moved)); }
  EXPECT_EQ(published(*stats_), (Published{0, 1, 4, 16}));
}

TEST_F(FrameTimingTest, AMissingEndIsFatalTheCpuEndFirst) {
  // Destroying a timing with neither end set stops fatally; the next case shows the CPU end is
  // checked even when the GPU end is set.
  EXPECT_DEATH({ FrameTiming timing(stats_, start_); }, "CPU end time not set");
  EXPECT_DEATH(
      {
        FrameTiming timing(stats_, start_);
        timing.set_gpu_end(after(start_, kMillis));
      },
      "CPU end time not set");
  // The shared handle goes out of scope at the end of the block; that last release finds no GPU
  // end.
  EXPECT_DEATH(
      {
        SharedFrameTiming timing = share_frame_timing(FrameTiming(stats_, start_));
        timing->set_cpu_end(after(start_, kMillis));
      },
      "GPU end time not set");
}

}  // namespace
}  // namespace frescoline
