/*
 * Tests of the first-thread run loop. post_to_main_thread only queues a call.
 * PanewrightHostRunMainThread runs the queued calls on the first thread in the order they were
 * posted, until PanewrightHost_StopMainThread. A nested run returns at once, and a run off the
 * first thread is a fatal stop.
 */
#include "panewright_host/panewright_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "panewright_host/main_thread_dispatch.hpp"

namespace {

using panewright_host::post_to_main_thread;

// Records what ran, and whether it ran on the first thread. Touched only on the first thread.
struct Journal {
  std::vector<int> order;
  bool all_on_first_thread = true;
  void record(int item) {
    order.push_back(item);
    // Once any call records from another thread, the flag stays false for good.
    all_on_first_thread = all_on_first_thread && PanewrightHostIsMainThread();
  }
};

TEST(MainThreadTest, OnlyTheFirstThreadIsTheMainThread) {
  EXPECT_TRUE(PanewrightHostIsMainThread());
  bool elsewhere = true;
  std::thread other([&] { elsewhere = PanewrightHostIsMainThread(); });
  other.join();
  EXPECT_FALSE(elsewhere);
}

TEST(MainThreadTest, CallsPostedBeforeTheLoopTurnsRunInOrderOnceItDoes) {
  Journal journal;
  post_to_main_thread([&] { journal.record(1); });
  EXPECT_TRUE(journal.order.empty());  // posting never runs inline, even on the first thread
  std::thread poster([&] {
    for (int i = 2; i <= 50; ++i) post_to_main_thread([&journal, i] { journal.record(i); });
    // The stop is asked for after every post and before the loop runs. The expected order shows
    // that all 50 queued calls still run before the run returns.
    PanewrightHost_StopMainThread();
  });
  poster.join();
  PanewrightHostRunMainThread();
  std::vector<int> expected;
  for (int i = 1; i <= 50; ++i) expected.push_back(i);
  EXPECT_EQ(journal.order, expected);
  EXPECT_TRUE(journal.all_on_first_thread);
}

TEST(MainThreadTest, CallsPostedWhileTheLoopWaitsWakeItAndKeepEachPostersOrder) {
  // 2000 calls in all, from four threads at once.
  constexpr int kPosters = 4, kPerPoster = 500;
  std::vector<std::vector<int>> seen(kPosters);
  std::atomic<int> finished{0};
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kPerPoster; ++i) {
        post_to_main_thread([&seen, p, i] { seen[p].push_back(i); });
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the loop go idle
      }
      // Each poster counts itself finished only after all of its posts. So the stop, posted by
      // whichever poster counts last, queues behind all 2000 calls.
      if (++finished == kPosters) post_to_main_thread([] { PanewrightHost_StopMainThread(); });
    });
  }
  PanewrightHostRunMainThread();
  for (auto& poster : posters) poster.join();
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kPerPoster));
    // Only each poster's own order is checked, since calls from different posters may interleave.
    for (int i = 0; i < kPerPoster; ++i) ASSERT_EQ(seen[p][i], i);
  }
}

TEST(MainThreadTest, RunningAgainWhileRunningReturnsAtOnce) {
  bool inner_returned = false;
  post_to_main_thread([&] {
    // The loop is already running here, so this call returns without running anything.
    PanewrightHostRunMainThread();
    inner_returned = true;
    PanewrightHost_StopMainThread();
  });
  PanewrightHostRunMainThread();
  EXPECT_TRUE(inner_returned);
}

// EXPECT_DEATH runs the block in a child process and matches the fatal message it prints.
TEST(MainThreadDeathTest, RunningOffTheFirstThreadIsFatal) {
  EXPECT_DEATH(
      {
        std::thread other([] { PanewrightHostRunMainThread(); });
        other.join();
      },
      "PanewrightHostRunMainThread called off the first thread");
}

}  // namespace
