/*
 * Checks that kBlockingThreads jobs given to run_blocking all run at once, and records the thread
 * names they ran under.
 */
#include "platform/blocking_pool.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/thread.hpp"

namespace {

TEST(BlockingPool, JobsRunConcurrentlyOnTheBlockingThreads) {
  // Every job waits until all have started: this only ends if each runs on a thread of its own.
  auto started = std::make_shared<std::atomic<int>>(0);
  // Counts jobs that got past the wait, so the test's loop ends only after every job has inserted
  // its name.
  auto done = std::make_shared<std::atomic<int>>(0);
  auto names = std::make_shared<std::pair<std::mutex, std::set<std::string>>>();
  for (int i = 0; i < platform::kBlockingThreads; ++i) {
    platform::run_blocking([started, done, names] {
      {
        std::lock_guard lock(names->first);
        names->second.insert(platform::current_thread_name());
      }
      ++*started;
      while (started->load() < platform::kBlockingThreads) std::this_thread::yield();
      ++*done;
    });
  }
  while (done->load() < platform::kBlockingThreads) std::this_thread::yield();
  std::lock_guard lock(names->first);
  // ElementsAre on the ordered set needs exactly these four names, so kBlockingThreads must be
  // four and every job must report a distinct thread name.
  EXPECT_THAT(names->second, testing::ElementsAre("blocking call-0", "blocking call-1", "blocking call-2",
                                                  "blocking call-3"));
}

}  // namespace
