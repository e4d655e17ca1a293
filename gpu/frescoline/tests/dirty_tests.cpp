/*
 * Tests DirtySender flags and DirtyReceiver::wait_for_dirty, a future that completes once a listed
 * sender is dirty. A CountingWaker counts how often a pending wait is resumed. The tests pin down
 * when a wait leaves a waker cell in a sender: marking resumes it at most once, clearing keeps it,
 * and a later wait displaces a finished wait's cell. A stress test races marks against
 * registrations.
 */
#include "frescoline/dirty.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "futures/block_on.hpp"
#include "testkit/counting_waker.hpp"

namespace {

using frescoline::DirtyReceiver;
using frescoline::DirtySender;

// A sender named "flag", starting dirty or clean as asked.
std::shared_ptr<DirtySender> sender(bool dirty) { return std::make_shared<DirtySender>("flag", dirty); }

TEST(DirtyTest, AWaitEndsAtOnceOnADirtySenderAndRegistersInNoneAfterIt) {
  auto dirty = sender(true);
  auto later = sender(false);
  testkit::CountingWaker waker;
  auto wait = DirtyReceiver::wait_for_dirty({dirty, later});
  // Ready at the first poll because the first sender is already dirty; the scan stops there
  // without touching `later`.
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());
  // `later` holds no cell of that wait: marking it resumes nothing and it reads dirty afterwards.
  later->set_dirty(true);
  EXPECT_TRUE(later->is_dirty());
  // No wake: the wait never registered in `later`.
  EXPECT_EQ(waker.wakes(), 0);
}

TEST(DirtyTest, MarkingAnySenderResumesTheWaitOnce) {
  auto first = sender(false);
  auto second = sender(false);
  testkit::CountingWaker waker;
  auto wait = DirtyReceiver::wait_for_dirty({first, second});
  // A pending poll registers the waker with both senders.
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
  second->set_dirty(true);
  // The first mark has already consumed the wait's cell, so the second wakes nothing.
  first->set_dirty(true);  // its cell's slot is already empty: nothing more is resumed
  EXPECT_EQ(waker.wakes(), 1);
  // After the single wake, the next poll sees a dirty sender.
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());
}

TEST(DirtyTest, MarkingIsIdempotentAndClearingLeavesAWaiterRegistered) {
  auto flag = sender(false);
  testkit::CountingWaker waker;
  auto wait = DirtyReceiver::wait_for_dirty({flag});
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
  // Clearing neither wakes nor removes the registered waiter.
  flag->set_dirty(false);  // a waiter cell stays where it is
  EXPECT_EQ(waker.wakes(), 0);
  flag->set_dirty(true);
  flag->set_dirty(true);  // already dirty: nothing to resume
  // One wake for two marks: only a change from clean to dirty resumes.
  EXPECT_EQ(waker.wakes(), 1);
  flag->set_dirty(false);
  EXPECT_FALSE(flag->is_dirty());
}

TEST(DirtyTest, TheSameSenderTwiceEndsTheWaitAtOnce) {
  auto camera = sender(false);
  testkit::CountingWaker waker;
  auto wait = DirtyReceiver::wait_for_dirty({camera, camera});
  // Listing one sender twice makes the wait ready at the first poll, even though the sender is
  // clean.
  EXPECT_TRUE(wait.poll(waker.waker()).is_ready());
}

TEST(DirtyTest, ALaterWaitDisplacesAFinishedWaitsCellWithoutResumingIt) {
  auto shared = sender(false);
  auto other = sender(false);
  testkit::CountingWaker first_waker, second_waker;
  {
    auto first = DirtyReceiver::wait_for_dirty({other, shared});
    EXPECT_TRUE(first.poll(first_waker.waker()).is_pending());
    other->set_dirty(true);
    EXPECT_TRUE(first.poll(first_waker.waker()).is_ready());
  }
  // The new wait replaces the cell the finished first wait left in `shared`.
  auto second = DirtyReceiver::wait_for_dirty({shared});
  EXPECT_TRUE(second.poll(second_waker.waker()).is_pending());
  EXPECT_EQ(first_waker.wakes(), 1);
  shared->set_dirty(true);
  EXPECT_EQ(second_waker.wakes(), 1);
  // The first waker keeps its single earlier wake; only the second wait is resumed.
  EXPECT_EQ(first_waker.wakes(), 1);
}

TEST(DirtyTest, AnEmptyListNeverCompletes) {
  testkit::CountingWaker waker;
  // With no senders nothing can resume or complete the wait, however often it is polled.
  auto wait = DirtyReceiver::wait_for_dirty({});
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
  EXPECT_TRUE(wait.poll(waker.waker()).is_pending());
}

// A marker thread and a waiting thread race on one flag: every round ends, none hangs.
TEST(DirtyStressTest, MarksRacingRegistrationsAreNeverLost) {
  auto flag = sender(false);
  // 2000 rounds let the mark land both before and after registration; a lost mark would leave
  // block_on hanging.
  for (int round = 0; round < 2000; ++round) {
    std::thread marker([&] { flag->set_dirty(true); });
    futures::block_on(DirtyReceiver::wait_for_dirty({flag}));
    marker.join();
    // Reset, so the next round starts from a clean flag.
    flag->set_dirty(false);
  }
}

}  // namespace
