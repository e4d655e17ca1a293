// The render loop's pacing, with the test playing the GPU side of the texture: a frame is drawn when
// an observed value changes; while the inspector's reveal runs, one frame follows each GPU copy
// without any change; once the reveal has ended the loop waits again.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frescoline/frame_texture.hpp"
#include "frescoline/resource_tracker.hpp"
#include "headline_render/frame_loop.hpp"
#include "testkit/counting_waker.hpp"
#include "testkit/own_process.hpp"
#include "ui_fixture.hpp"

namespace headline_render::testing {
namespace {

using Tracker = frescoline::ResourceTrackerInternal<frescoline::MappableTexture>;
using frescoline::TrackerState;

// The CPU side of a frame texture without its GPU side.
struct TrackedTexture {
  std::shared_ptr<Tracker> tracker;
  frescoline::CpuWriteFuture<frescoline::MappableTexture> access_write() const { return Tracker::cpu_write(tracker); }
};

class FrameLoop : public UiTree {
 protected:
  void start() {
    build(kWidth, kHeight);
    tracker = std::make_shared<Tracker>(
        "ui", frescoline::MappableTexture("ui", kWidth, kHeight,
                                          std::vector<std::byte>(size_t{frescoline::frame_texture_pitch(kWidth)} * kHeight)));
    loop.emplace(frame_loop(std::move(*root_), context_, TrackedTexture{tracker}, kWidth, kHeight));
    // A new texture's first contents wait for their upload, as a frame texture's do.
    gpu_frame();
  }

  // Polls the loop at the given time; true when it wrote a frame for the GPU.
  bool poll_at(double ms) {
    clock_now = at_ms(ms);
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(loop->poll(waker.waker()).is_pending());
    ::testing::internal::GetCapturedStdout();
    return tracker->state() == TrackerState::PendingGpu;
  }

  // The GPU copies the texture and lets it go; gives the copied pixel at (x, y).
  uint32_t gpu_frame(uint16_t x = 0, uint16_t y = 0) {
    auto guard = frescoline::GPUGuard<frescoline::MappableTexture>::try_acquire(tracker);
    EXPECT_TRUE(guard.has_value());
    return guard ? guard->value().pixel(x, y).packed() : 0;
  }

  static constexpr uint16_t kWidth = 640;
  static constexpr uint16_t kHeight = 480;
  std::shared_ptr<Tracker> tracker;
  std::optional<futures::Async<futures::Unit>> loop;
  testkit::CountingWaker waker;
};

TEST_F(FrameLoop, DrawsOnChangesAndKeepsDrawingWhileTheRevealRuns) {
  if (testkit::ran_in_own_process()) return;
  start();
  ASSERT_TRUE(poll_at(0));  // the first frame: the overlay's corner, transparent elsewhere
  EXPECT_EQ(gpu_frame(639, 479), 0xFF1C1408u);
  // Sizing the group box's title published its height, a change the first frame's wait sees.
  ASSERT_TRUE(poll_at(5));
  gpu_frame();
  EXPECT_FALSE(poll_at(10));  // nothing changed: waits

  const int wakes = waker.wakes();
  channel.set(vehicle_selected());
  EXPECT_GT(waker.wakes(), wakes);
  ASSERT_TRUE(poll_at(20));  // the flip starts the reveal

  // No observed value changes now; the reveal alone brings a frame after every GPU copy.
  int frames = 0;
  for (double ms = 40; ms < 300; ms += 20) {
    gpu_frame();
    if (!poll_at(ms)) break;
    ++frames;
  }
  // 20 ms apart over 175 ms: the frames of the reveal, up to the one drawn fully shown.
  EXPECT_GE(frames, 8);
  EXPECT_LE(frames, 10);
  // The reveal is over and its last frame copied: the loop waits again.
  EXPECT_EQ(tracker->state(), TrackerState::Idle);
  EXPECT_FALSE(poll_at(400));
  EXPECT_FALSE(poll_at(500));
}

}  // namespace
}  // namespace headline_render::testing
