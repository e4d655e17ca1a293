#include "brightmoor/auto_terminate.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>


namespace brightmoor {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

void ignore_signal(int) {}

TEST(AutoTerminateTest, SignalsDoNotShortenTheSleep) {
  struct sigaction action {};
  action.sa_handler = &ignore_signal;  // no SA_RESTART: every signal interrupts the sleep call
  ASSERT_EQ(::sigaction(SIGUSR1, &action, nullptr), 0);
  std::atomic<bool> asleep{false};
  std::atomic<bool> done{false};
  Clock::duration slept{};
  std::thread sleeper([&] {
    asleep = true;
    const auto start = Clock::now();
    sleep_for_whole({0, 300'000'000});
    slept = Clock::now() - start;
    done = true;
  });
  const pthread_t target = sleeper.native_handle();
  while (!asleep) std::this_thread::yield();
  int signals = 0;
  while (!done) {
    ::pthread_kill(target, SIGUSR1);
    ++signals;
    std::this_thread::sleep_for(milliseconds(5));
  }
  sleeper.join();
  EXPECT_GE(signals, 3);  // about 60 on a quiet machine; a loaded one may run the signalling thread rarely
  EXPECT_GE(slept, milliseconds(300));
}

TEST(AutoTerminateTest, TheLargestDelayDoesNotOverflowIntoAnEarlyEnd) {
  for (const Delay delay : {Delay{UINT64_MAX, 999'999'999}, Delay{UINT64_MAX / 2, 0}, Delay{(1ull << 63) / 1'000'000'000, 0}}) {
    std::atomic<bool> returned{false};
    std::thread([delay, &returned] {
      sleep_for_whole(delay);
      returned = true;
    }).detach();
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_FALSE(returned) << delay.seconds;
  }
  // The sleeping threads stay behind; this test's process ends with them.
}

// Standard output goes to a file in the dying child; the parent reads it afterwards. The child may be
// a new run of this program (the thread-safe death test style), so the file's name is fixed.
std::string stdout_of_exit(uint64_t seconds) {
  const std::string path = testing::TempDir() + "brightmoor_auto_terminate_stdout_" + std::to_string(seconds);
  std::remove(path.c_str());
  EXPECT_EXIT(
      {
        std::freopen(path.c_str(), "w", stdout);
        std::fputs("held by stdio; ", stdout);  // still in stdio's buffer when the timer ends
        auto_terminate_after(AutoTerminateTimer::after_seconds(seconds));
      },
      testing::ExitedWithCode(0), "");
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  std::remove(path.c_str());
  return text.str();
}

TEST(AutoTerminateDeathTest, PrintsTheLineAfterWhatStdioHeldAndExitsWithZero) {
  EXPECT_EQ(stdout_of_exit(0), "held by stdio; AUTO_TERMINATE: Terminating after 0 seconds\n");
  const auto start = Clock::now();
  EXPECT_EQ(stdout_of_exit(1), "held by stdio; AUTO_TERMINATE: Terminating after 1 seconds\n");
  EXPECT_GE(Clock::now() - start, milliseconds(1000));
}

TEST(AutoTerminateDeathTest, TheThreadEndsTheProcessWhateverTheOthersDo) {
  EXPECT_EXIT(
      {
        start_auto_terminate_thread(0);
        for (;;) std::this_thread::sleep_for(milliseconds(10));
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace brightmoor
