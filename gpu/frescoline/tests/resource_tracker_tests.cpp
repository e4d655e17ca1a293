/*
 * Tests the tracker that passes one value back and forth between CPU writers and GPU frames. Each
 * frame acquires a GPUGuard and copies the value only if the tracker is PendingGpu and dirty. Each
 * writer is a future that cpu_write returns; it becomes ready only after a frame has copied the
 * previous contents. Releasing a write guard returns the tracker to PendingGpu and sets its dirty
 * flag. Writers that are waiting are woken when a frame guard is released, not when it is
 * acquired.
 */
#include "frescoline/resource_tracker.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "futures/block_on.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using frescoline::CPUWriteGuard;
using frescoline::DirtyReceiver;
using frescoline::GPUGuard;
using frescoline::ResourceTrackerInternal;
using frescoline::TrackerState;
using Tracker = ResourceTrackerInternal<std::vector<int>>;

// Each test gets its own tracker, labelled "vertices" and holding {0}; cpu_write and acquire both
// take the shared pointer.
std::shared_ptr<Tracker> new_tracker() { return std::make_shared<Tracker>("vertices", std::vector<int>{0}); }

TEST(ResourceTrackerTest, ANewResourceIsPendingAndDirtyAndItsFirstWriterWaitsForTheFirstFrame) {
  auto tracker = new_tracker();
  EXPECT_EQ(tracker->state(), TrackerState::PendingGpu);
  testkit::CountingWaker waker;
  // A new tracker is already dirty, so a frame that waits for dirt runs at once, before any write.
  EXPECT_TRUE(DirtyReceiver::wait_for_dirty({tracker->dirty()}).poll(waker.waker()).is_ready());

  auto write = Tracker::cpu_write(tracker);
  // While the initial contents are still PendingGpu, the writer must wait for a frame to copy
  // them.
  EXPECT_TRUE(write.poll(waker.waker()).is_pending());
  {
    auto frame = GPUGuard<std::vector<int>>::acquire(tracker);
    ASSERT_TRUE(frame.holds_tracker());
    EXPECT_EQ(tracker->state(), TrackerState::GpuUse);
    EXPECT_FALSE(tracker->dirty()->is_dirty());
    // Acquiring the frame wakes nobody; the wake comes when the guard leaves this scope.
    EXPECT_EQ(waker.wakes(), 0);
  }
  EXPECT_EQ(waker.wakes(), 1);
  auto done = write.poll(waker.waker());
  ASSERT_TRUE(done.is_ready());
  EXPECT_EQ(tracker->state(), TrackerState::CpuWrite);
}

TEST(ResourceTrackerTest, ASecondWriterWaitsThroughTheFirstWriteAndItsFrame) {
  auto tracker = new_tracker();
  { auto first_frame = GPUGuard<std::vector<int>>::acquire(tracker); }  // copies the initial contents
  testkit::CountingWaker first_waker, second_waker;
  auto first = Tracker::cpu_write(tracker);
  auto first_guard = first.poll(first_waker.waker());
  ASSERT_TRUE(first_guard.is_ready());
  auto second = Tracker::cpu_write(tracker);
  EXPECT_TRUE(second.poll(second_waker.waker()).is_pending());

  // A frame that finds the writer at work copies nothing and disturbs nobody.
  EXPECT_FALSE(GPUGuard<std::vector<int>>::acquire(tracker).holds_tracker());

  first_guard.value().value().push_back(1);
  { auto released = first_guard.take(); }
  // Releasing the write makes the tracker PendingGpu and dirty again, so the next frame copies {0,
  // 1}.
  EXPECT_EQ(tracker->state(), TrackerState::PendingGpu);
  EXPECT_TRUE(tracker->dirty()->is_dirty());
  EXPECT_EQ(second_waker.wakes(), 1);
  EXPECT_TRUE(second.poll(second_waker.waker()).is_pending());  // re-queued: the write is not copied yet

  {
    auto frame = GPUGuard<std::vector<int>>::acquire(tracker);
    ASSERT_TRUE(frame.holds_tracker());
    EXPECT_EQ(frame.value(), (std::vector<int>{0, 1}));
  }
  // Only the release of the frame that copied the write wakes the second writer again, and only
  // then is it granted.
  EXPECT_EQ(second_waker.wakes(), 2);
  EXPECT_TRUE(second.poll(second_waker.waker()).is_ready());
}

TEST(ResourceTrackerTest, DebugForms) {
  auto tracker = new_tracker();
  EXPECT_EQ(platform::debug_string(*tracker), "ResourceTrackerInternal { state: 4, debug_label: \"vertices\" }");
  auto frame = GPUGuard<std::vector<int>>::acquire(tracker);
  EXPECT_EQ(platform::debug_string(frame),
            "GPUGuard { tracker: ResourceTracker { internal: ResourceTrackerInternal { state: 3, debug_label: \"vertices\" } } }");
}

TEST(ResourceTrackerDeathTest, ReleasingAUseThatIsNotThereIsFatal) {
  // A tracker that nobody uses has no CPU use to release; the message prints its state as the
  // number 4.
  EXPECT_DEATH(new_tracker()->async_unuse_cpu(), "async_unuse_cpu called from invalid state: 4");
  auto idle_unuse = [] {
    auto tracker = new_tracker();
    { auto frame = GPUGuard<std::vector<int>>::acquire(tracker); }
    // The frame guard above has already released the GPU use, so this second release finds the use
    // count at 0.
    tracker->unuse_gpu();
  };
  EXPECT_DEATH(idle_unuse(), "assertion `left != right` failed: Resource was not in use\n  left: 0\n right: 0");
}

// A writer thread and a frame thread cycle through the states; every write reaches a frame.
TEST(ResourceTrackerStressTest, WritesAndFramesAlternateWithoutLosingAWrite) {
  constexpr int kWrites = 500;
  auto tracker = new_tracker();
  std::atomic<bool> stop{false};
  std::atomic<int> copied{0};
  std::thread frames([&] {
    while (!stop) {
      futures::block_on(DirtyReceiver::wait_for_dirty({tracker->dirty()}));
      auto frame = GPUGuard<std::vector<int>>::acquire(tracker);
      // A frame that finds the writer at work holds no tracker and records nothing; otherwise it
      // records the last element it copied.
      if (frame.holds_tracker()) copied = frame.value().back();
    }
  });
  for (int i = 1; i <= kWrites; ++i) {
    auto guard = futures::block_on(Tracker::cpu_write(tracker));
    guard.value().push_back(i);
  }
  while (copied.load() != kWrites) std::this_thread::yield();
  stop = true;
  tracker->dirty()->set_dirty(true);  // lets the frame thread look at `stop`
  frames.join();
}

}  // namespace
