#include "platform/segment_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A message that counts the live objects of its kind, so that a message released twice, or never,
// shows in the count.
struct Counted {
  Counted(std::atomic<int>& live, int id) : live(&live), id(id) { ++live; }
  Counted(Counted&& other) noexcept : live(other.live), id(std::exchange(other.id, -1)) { ++*live; }
  Counted& operator=(Counted&&) = delete;
  ~Counted() { --*live; }
  std::atomic<int>* live;
  int id;  // -1 once moved from
};

// Three slots a segment, so that a handful of messages crosses several segment boundaries.
using SmallQueue = platform::SegmentQueue<Counted, 3>;

TEST(SegmentQueueTest, KeepsOrderAcrossSegmentsAndReleasesWhatIsTakenOrLeft) {
  struct Case {
    int pushed;
    int popped;
  };
  // Empty, within the first segment, exactly at a segment's end, just past it, and several segments.
  const Case cases[] = {{0, 0}, {2, 2}, {3, 3}, {3, 2}, {4, 3}, {4, 4}, {7, 6}, {10, 10}, {10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pushed " << c.pushed << ", popped " << c.popped);
    std::atomic<int> live{0};
    {
      SmallQueue queue;
      for (int i = 0; i < c.pushed; ++i) {
        Counted message(live, i);
        ASSERT_TRUE(queue.try_push(std::move(message)));
      }
      EXPECT_EQ(live.load(), c.pushed);
      for (int i = 0; i < c.popped; ++i) {
        auto popped = queue.try_pop();
        ASSERT_TRUE(popped.value);
        EXPECT_EQ(popped.value->id, i);
        EXPECT_EQ(popped.more_left, i + 1 < c.pushed);
      }
      EXPECT_EQ(live.load(), c.pushed - c.popped);  // a taken message leaves nothing behind in its slot
      EXPECT_EQ(queue.has_message(), c.popped < c.pushed);
      if (c.popped == c.pushed) {
        EXPECT_FALSE(queue.try_pop().value);
      }
    }
    EXPECT_EQ(live.load(), 0);
  }
}

TEST(SegmentQueueTest, PushesAndPopsInterleavedAtEveryBoundary) {
  std::atomic<int> live{0};
  SmallQueue queue;
  int next_in = 0, next_out = 0;
  // Two in, one out: the head trails the tail by a growing distance through many segments.
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(queue.try_push(Counted(live, next_in++)));
    auto popped = queue.try_pop();
    ASSERT_TRUE(popped.value);
    EXPECT_EQ(popped.value->id, next_out++);
    EXPECT_TRUE(popped.more_left);
  }
  while (auto popped = queue.try_pop().value) EXPECT_EQ(popped->id, next_out++);
  EXPECT_EQ(next_out, next_in);
  EXPECT_EQ(live.load(), 0);
}

TEST(SegmentQueueTest, CloseRefusesLaterPushesAndHandsBackTheUnreadRest) {
  // Closed fresh, mid-segment, at a segment's end (its successor already linked) and when drained.
  for (int popped_before_close : {0, 2, 3, 4, 8}) {
    SCOPED_TRACE(::testing::Message() << "popped before close " << popped_before_close);
    std::atomic<int> live{0};
    SmallQueue queue;
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(queue.try_push(Counted(live, i)));
    for (int i = 0; i < popped_before_close; ++i) ASSERT_EQ(queue.try_pop().value->id, i);
    {
      auto rest = queue.close();
      EXPECT_EQ(live.load(), 8 - popped_before_close);  // held by `rest` until it goes
    }
    EXPECT_EQ(live.load(), 0);

    Counted refused(live, 99);
    EXPECT_FALSE(queue.try_push(std::move(refused)));
    EXPECT_EQ(refused.id, 99);  // still the caller's
    EXPECT_FALSE(queue.try_pop().value);
    EXPECT_FALSE(queue.has_message());
  }
}

// Producers and consumers on many short segments: every message arrives exactly once, and each
// consumer sees each producer's messages in the order they were sent.
TEST(SegmentQueueStressTest, ProducersAndConsumersLoseAndDuplicateNothing) {
  constexpr int kProducers = 3, kConsumers = 3, kPerProducer = 20000;
  std::atomic<int> live{0};
  std::atomic<int> taken{0};
  std::vector<std::atomic<int>> seen(kProducers * kPerProducer);
  {
    platform::SegmentQueue<Counted, 4> queue;
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p) {
      threads.emplace_back([&, p] {
        for (int i = 0; i < kPerProducer; ++i) queue.try_push(Counted(live, p * kPerProducer + i));
      });
    }
    for (int c = 0; c < kConsumers; ++c) {
      threads.emplace_back([&] {
        std::vector<int> last(kProducers, -1);
        while (taken.load() < kProducers * kPerProducer) {
          auto popped = queue.try_pop();
          if (!popped.value) {
            std::this_thread::yield();
            continue;
          }
          const int id = popped.value->id;
          ++seen[id];
          EXPECT_GT(id % kPerProducer, last[id / kPerProducer]);
          last[id / kPerProducer] = id % kPerProducer;
          ++taken;
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  EXPECT_EQ(taken.load(), kProducers * kPerProducer);
  for (size_t id = 0; id < seen.size(); ++id) ASSERT_EQ(seen[id].load(), 1) << "message " << id;
  EXPECT_EQ(live.load(), 0);
}

}  // namespace
