// The resource tracker's transition table, state by state and event by event.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frescoline/resource_tracker.hpp"
#include "futures/block_on.hpp"
#include "testkit/counting_waker.hpp"

namespace frescoline {
namespace {

using Value = std::vector<int>;
using Tracker = ResourceTrackerInternal<Value>;

// A tracker brought into one state, with the guards that hold it there.
struct InState {
  std::shared_ptr<Tracker> tracker = std::make_shared<Tracker>("table", Value{0});
  std::optional<CPUWriteGuard<Value>> writer;
  std::optional<GPUGuard<Value>> frame;

  explicit InState(TrackerState state) {
    // A fresh tracker is already PendingGpu, so nothing is done and the final state check is
    // skipped.
    if (state == TrackerState::PendingGpu) return;
    { auto first_frame = GPUGuard<Value>::try_acquire(tracker); }  // now Idle
    // From Idle a writer gets in at once and the state becomes CpuWrite; the guard is kept in
    // writer so the state holds.
    if (state == TrackerState::CpuWrite) writer.emplace(futures::block_on(Tracker::cpu_write(tracker)));
    if (state == TrackerState::GpuUse) {
      { auto write = futures::block_on(Tracker::cpu_write(tracker)); }
      // The write guard released just above leaves the tracker PendingGpu, the only state a frame
      // can take, so acquire moves it to GpuUse.
      frame.emplace(GPUGuard<Value>::acquire(tracker));
    }
    EXPECT_EQ(tracker->state(), state);
  }
  // Lets every queued writer go before the tracker does.
  ~InState() {
    // The writer goes first: releasing it leaves PendingGpu, and the try_acquire below then takes
    // and drops a frame so the tracker ends Idle; from any other state that try_acquire yields
    // nothing.
    writer.reset();
    frame.reset();
    auto last_frame = GPUGuard<Value>::try_acquire(tracker);
  }
};

// The death test's messages show Idle printing as 0, GpuUse as 3 and PendingGpu as 4.
const TrackerState kStates[] = {TrackerState::Idle, TrackerState::CpuWrite, TrackerState::GpuUse,
                                TrackerState::PendingGpu};

TEST(TrackerTransitionTest, AWriterGetsInOnlyFromIdleAndIsQueuedOtherwise) {
  for (TrackerState from : kStates) {
    InState in(from);
    // Set beforehand so the test can see whether getting in clears it.
    in.tracker->dirty()->set_dirty(true);
    testkit::CountingWaker waker;
    auto write = Tracker::cpu_write(in.tracker);
    // A single poll with a counting waker; from any state but Idle it stays pending and leaves
    // both the state and the dirty mark unchanged.
    auto polled = write.poll(waker.waker());
    bool idle = from == TrackerState::Idle;
    EXPECT_EQ(polled.is_ready(), idle) << static_cast<int>(from);
    EXPECT_EQ(in.tracker->state(), idle ? TrackerState::CpuWrite : from);
    EXPECT_EQ(in.tracker->dirty()->is_dirty(), !idle) << "a writer that gets in clears the dirty mark";
    // The guard is handed to in, so ~InState releases it before taking the last frame.
    if (idle) in.writer.emplace(polled.take());
  }
}

TEST(TrackerTransitionTest, OnlyAPendingResourceIsTakenByAFrame) {
  for (TrackerState from : kStates) {
    InState in(from);
    bool pending = from == TrackerState::PendingGpu;
    // The frame is declared after in, so it is dropped first and returns a GpuUse tracker to Idle
    // before ~InState runs.
    std::optional<GPUGuard<Value>> frame = GPUGuard<Value>::try_acquire(in.tracker);
    EXPECT_EQ(frame.has_value(), pending) << static_cast<int>(from);
    EXPECT_EQ(in.tracker->state(), pending ? TrackerState::GpuUse : from);
    if (pending) {
      // Taking a frame clears the dirty mark.
      EXPECT_FALSE(in.tracker->dirty()->is_dirty());
    }
  }
}

TEST(TrackerTransitionTest, ReleasesMoveOnAndWakeEveryQueuedWriter) {
  struct Case {
    TrackerState from;
    TrackerState to;
    // Releasing a write leaves the resource dirty for the GPU; releasing a frame clears the mark.
    bool dirty_after;
  } cases[] = {{TrackerState::CpuWrite, TrackerState::PendingGpu, true},
               {TrackerState::GpuUse, TrackerState::Idle, false}};
  for (const Case& c : cases) {
    InState in(c.from);
    testkit::CountingWaker first, second;
    auto queued_first = Tracker::cpu_write(in.tracker);
    auto queued_second = Tracker::cpu_write(in.tracker);
    // Each future is polled once so that it registers its waker in the tracker's queue.
    ASSERT_TRUE(queued_first.poll(first.waker()).is_pending());
    ASSERT_TRUE(queued_second.poll(second.waker()).is_pending());
    // Only the guard that matches c.from is set, so resetting both releases exactly one.
    in.writer.reset();
    in.frame.reset();
    EXPECT_EQ(in.tracker->state(), c.to);
    EXPECT_EQ(in.tracker->dirty()->is_dirty(), c.dirty_after);
    // Both queued writers are woken once each, not only the first.
    EXPECT_EQ(first.wakes(), 1);
    EXPECT_EQ(second.wakes(), 1);
  }
}

TEST(TrackerTransitionDeathTest, ReleasingFromAWrongStateIsFatal) {
  struct Case {
    TrackerState from;
    const char* message;
  } cases[] = {{TrackerState::Idle, "async_unuse_cpu called from invalid state: 0"},
               {TrackerState::GpuUse, "async_unuse_cpu called from invalid state: 3"},
               {TrackerState::PendingGpu, "async_unuse_cpu called from invalid state: 4"}};
  for (const Case& c : cases) {
    // InState is built inside the death statement, so the setup runs in the child; each message
    // carries the state as a number.
    EXPECT_DEATH(InState(c.from).tracker->async_unuse_cpu(), c.message);
  }
  // Releasing a frame when none is in use is fatal as well.
  EXPECT_DEATH(InState(TrackerState::Idle).tracker->unuse_gpu(), "Resource was not in use");
}

}  // namespace
}  // namespace frescoline
