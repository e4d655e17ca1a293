/*
 * Checks how VecBuilder cuts n elements into SliceTask objects and fills a vector from them. Each
 * slice shares the output vector and a CompletionCounter, writes only its own range, then lets go
 * of the output and wakes the waker registered on the counter. The pool tests install a wideloom
 * executor as the thread executor, so build_vec spawns its slices there. They reset the slot
 * afterwards so later tests on the thread do not inherit the executor. The death tests cover an
 * out-of-range slice index and polling a finished builder or slice.
 */
#include "splitmill/vec_builder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "futures/block_on.hpp"
#include "taskloom/executor_slots.hpp"
#include "taskloom/task_locals.hpp"
#include "testkit/counting_waker.hpp"
#include "testkit/death_cases.hpp"
#include "wideloom/executor.hpp"

namespace {

using splitmill::SliceRange;
using splitmill::SliceStrategy;
using splitmill::VecBuilder;

// One table row holds the inputs to build_slice_tasks, the expected ranges and the expected slice
// count.
struct SlicingCase {
  size_t n;
  SliceStrategy strategy;
  size_t k;
  size_t processors;
  std::vector<SliceRange> ranges;  // empty: check only the count
  size_t count;
};

// Unit ranges {i, i+1}: the expected plan when every element gets a slice of its own.
std::vector<SliceRange> ones(size_t n) {
  std::vector<SliceRange> ranges;
  for (size_t i = 0; i < n; ++i) ranges.push_back({i, i + 1});
  return ranges;
}

// In the rows, PerCore with k=16 on 8 processors gives 128 slices of 1000, but only 100 when
// n=100. Processors=0 with k=2 gives 2 slices of 500. Fixed k=3 on n=10 gives slices of length 3,
// and the last one ends at 10.
TEST(VecBuilder, CutsTheRangeByStrategy) {
  const SlicingCase cases[] = {
      {10, SliceStrategy::Fixed, 3, 8, {{0, 3}, {3, 6}, {6, 10}}, 3},
      {2, SliceStrategy::Fixed, 5, 8, ones(2), 2},
      {7, SliceStrategy::Single, 4, 8, {{0, 7}}, 1},
      {4, SliceStrategy::PerElement, 1, 8, ones(4), 4},
      {1000, SliceStrategy::PerCore, 16, 8, {}, 128},
      {100, SliceStrategy::PerCore, 16, 8, ones(100), 100},
      {1000, SliceStrategy::PerCore, 2, 0, {{0, 500}, {500, 1000}}, 2},  // no processor count: one
      {10, SliceStrategy::Fixed, 0, 8, {{0, 10}}, 1},                     // k = 0 counts as 1
      {0, SliceStrategy::Fixed, 3, 8, {}, 0},
  };
  for (const SlicingCase& c : cases) {
    // The strategy is shown as its enum's integer value.
    SCOPED_TRACE("n=" + std::to_string(c.n) + " strategy=" + std::to_string(static_cast<int>(c.strategy)) +
                 " k=" + std::to_string(c.k));
    // The builder is never spawned or polled, and the element function is never checked, so only
    // the planned ranges are tested.
    auto builder = VecBuilder<int>::build_slice_tasks(c.n, c.strategy, c.k, c.processors, [](size_t) { return 0; });
    std::vector<SliceRange> ranges;
    for (const auto& slice : builder.slice_tasks()) ranges.push_back(slice.range());
    EXPECT_EQ(ranges.size(), c.count);
    if (!c.ranges.empty()) {
      EXPECT_EQ(ranges, c.ranges);
    }
    // Contiguous and covering 0..n.
    size_t next = 0;
    // With n=0 there are no ranges, so next stays 0 and still equals n.
    for (const auto& range : ranges) {
      EXPECT_EQ(range.start, next);
      next = range.end;
    }
    EXPECT_EQ(next, c.n);
  }
}

// An index past the last slice names no slice: its range would lie beyond n (or, with 0 slices,
// come from a division by zero). The last slice keeps taking the remainder.
TEST(SliceRangeDeathTest, AnIndexOutsideTheSlicesIsFatal) {
  // The SIZE_MAX case shows that the index check comes before length*i could be computed.
  testkit::expect_each_to_die({
      {"slice_range(10, 0, 0)", [] { splitmill::slice_range(10, 0, 0); }, "slice 0 of 0 does not exist"},
      {"slice_range(0, 0, 0)", [] { splitmill::slice_range(0, 0, 0); }, "slice 0 of 0 does not exist"},
      {"slice_range(10, 3, 3)", [] { splitmill::slice_range(10, 3, 3); }, "slice 3 of 3 does not exist"},
      {"slice_range(10, 3, SIZE_MAX)", [] { splitmill::slice_range(10, 3, SIZE_MAX); },
       "slice 18446744073709551615 of 3 does not exist"},
  });
  // 10/3 is 3, so the last slice starts at 6 and runs on to n.
  EXPECT_EQ(splitmill::slice_range(10, 3, 2), (SliceRange{6, 10}));
  // 2/5 is 0, so slices 0 to 3 are empty and the last slice gets the whole range.
  EXPECT_EQ(splitmill::slice_range(2, 5, 4), (SliceRange{0, 2}));
}

TEST(VecBuilder, FillsEveryElementOnThePool) {
  auto pool = wideloom::Executor::create("default", 4);
  taskloom::set_thread_executor(pool.clone_box());
  for (SliceStrategy strategy : {SliceStrategy::Single, SliceStrategy::Fixed, SliceStrategy::PerElement,
                                 SliceStrategy::PerCore}) {
    // 1001 does not divide evenly by 3 slices, so the remainder path of the last slice is
    // exercised.
    auto values = futures::block_on(splitmill::build_vec<uint64_t>(
        1001, strategy, 3, taskloom::Priority::Utility, [](size_t i) { return uint64_t{i} * i; }));
    ASSERT_EQ(values.size(), 1001u);
    for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], uint64_t{i} * i);
  }
  taskloom::set_thread_executor(nullptr);
}

TEST(VecBuilder, EachSliceIsATaskLabelledWithItsIndex) {
  auto pool = wideloom::Executor::create("default", 2);
  taskloom::set_thread_executor(pool.clone_box());
  // Three elements in three Fixed slices puts each element in its own task. The result then shows
  // which task computed it, and "no task" would mean it was computed outside any task.
  auto labels = futures::block_on(splitmill::build_vec<std::string>(
      3, SliceStrategy::Fixed, 3, taskloom::Priority::Unknown,
      [](size_t) { return taskloom::task_local::label().value_or("no task"); }));
  EXPECT_THAT(labels, testing::ElementsAre("VecBuilder task 0", "VecBuilder task 1", "VecBuilder task 2"));
  taskloom::set_thread_executor(nullptr);
}

TEST(VecBuilder, NoElementsCompleteAtOnceWithAnEmptyVector) {
  testkit::CountingWaker waker;
  auto builder = splitmill::build_vec<int>(0, SliceStrategy::PerCore, 4, taskloom::Priority::Unknown,
                                           [](size_t) -> int { ADD_FAILURE() << "no element to compute"; return 0; });
  auto answer = builder.poll(waker.waker());
  ASSERT_TRUE(answer.is_ready());
  EXPECT_TRUE(answer.value().empty());
}

TEST(VecBuilderDeathTest, PollingAfterCompletionIsFatal) {
  EXPECT_DEATH(
      {
        testkit::CountingWaker waker;
        auto builder = VecBuilder<int>::build_slice_tasks(1, SliceStrategy::Single, 1, [](size_t) { return 1; });
        builder.spawn(taskloom::Hint::CPU, taskloom::Priority::Unknown);  // runs on a last-resort thread
        while (builder.poll(waker.waker()).is_pending()) {
        }
        (void)builder.poll(waker.waker());
      },
      "Polling after completion");
}

// The counter starts at 1, so this slice is the only one outstanding. The calls counter records
// every element computation.
struct SliceFixture {
  std::shared_ptr<std::vector<int>> output = std::make_shared<std::vector<int>>(4);
  std::shared_ptr<splitmill::detail::CompletionCounter> counter = std::make_shared<splitmill::detail::CompletionCounter>(1);
  std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
  splitmill::SliceTask<int> slice{[calls = calls](size_t i) {
                                    ++*calls;
                                    // Adding 10 keeps the written values apart from the
                                    // zero-initialised ones around the range.
                                    return static_cast<int>(i) + 10;
                                  },
                                  output, counter, SliceRange{1, 3}};
};

TEST(SliceTask, WritesOnlyItsRangeAndWakesTheCollector) {
  SliceFixture fixture;
  testkit::CountingWaker collector;
  // The collector waits on the counter's waker, and it should be woken once, when the slice brings
  // remaining to 0.
  fixture.counter->waker.register_waker(collector.waker());
  EXPECT_TRUE(fixture.slice.poll(collector.waker()).is_ready());
  EXPECT_EQ(*fixture.output, (std::vector<int>{0, 11, 12, 0}));
  EXPECT_EQ(fixture.counter->remaining.load(), 0u);
  EXPECT_EQ(collector.wakes(), 1);
  EXPECT_EQ(fixture.output.use_count(), 1);  // the slice let go of the output
}

TEST(SliceTask, ASliceWhoseOutputIsGoneCompletesWithoutComputing) {
  SliceFixture fixture;
  // With the fixture's pointer reset, the slice should find no output and skip every element.
  fixture.output.reset();  // the builder was dropped
  testkit::CountingWaker waker;
  EXPECT_TRUE(fixture.slice.poll(waker.waker()).is_ready());
  EXPECT_EQ(fixture.calls->load(), 0);
}

TEST(SliceTaskDeathTest, PollingAFinishedSliceIsFatal) {
  EXPECT_DEATH(
      {
        SliceFixture fixture;
        testkit::CountingWaker waker;
        (void)fixture.slice.poll(waker.waker());
        (void)fixture.slice.poll(waker.waker());
      },
      "Polling after completion");
}

TEST(VecBuilder, ABuilderDroppedWhileSlicesRunLetsThemFinishQuietly) {
  auto pool = wideloom::Executor::create("default", 2);
  taskloom::set_thread_executor(pool.clone_box());
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto started = std::make_shared<std::atomic<int>>(0);
  {
    auto builder = splitmill::build_vec<int>(64, SliceStrategy::PerElement, 1, taskloom::Priority::Unknown,
                                             [release, started](size_t i) {
                                               ++*started;
                                               while (!release->load()) std::this_thread::yield();
                                               return static_cast<int>(i);
                                             });
    while (started->load() < 2) std::this_thread::yield();
  }  // dropped while two slices are inside their poll and the rest wait in the channel
  release->store(true);
  futures::ThreadParker parker;
  for (;;) {
    // The waker is registered before running_tasks is read, so a task ending between the read and
    // park still wakes the parker.
    pool.drain_notify().waker.register_waker(parker.waker());
    if (pool.drain_notify().running_tasks.load() == 0) break;
    parker.park();
  }
  // 64 per-element slices were planned, but only the 2 already running computed an element.
  EXPECT_EQ(started->load(), 2);  // the slices that had not started were cancelled
  taskloom::set_thread_executor(nullptr);
}

}  // namespace
