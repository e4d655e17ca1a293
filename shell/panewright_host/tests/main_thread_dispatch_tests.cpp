#include "panewright_host/main_thread_dispatch.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "panewright_host/panewright_host.h"

namespace {

using panewright_host::dispatchMainThreadFromShellContextDetached;
using panewright_host::main_thread_watchdog_check;

constexpr const char* kWarning = "WARN: keyfall: Main thread seems to be blocked, this may cause deadlocks or other issues.  ";

TEST(MainThreadDispatchTest, OnTheFirstThreadRunsAtOnceAndDoesNotCountAsUnblocking) {
  bool ran = false;
  dispatchMainThreadFromShellContextDetached([&] { ran = true; });
  EXPECT_TRUE(ran);
  testing::internal::CaptureStdout();
  main_thread_watchdog_check();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.rfind(kWarning, 0), 0u) << printed;
  EXPECT_EQ(printed.back(), '\n');
}

// From a worker while the first thread idles in the run loop: the closure runs on the first thread,
// and the watchdog, a second later, finds the flag set and prints nothing.
TEST(MainThreadDispatchTest, FromAWorkerRunsOnTheFirstThreadAndTheWatchdogStaysQuiet) {
  bool ran_on_first_thread = false;
  std::thread worker([&] {
    dispatchMainThreadFromShellContextDetached([&] { ran_on_first_thread = PanewrightHostIsMainThread(); });
  });
  worker.join();
  testing::internal::CaptureStdout();
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // past the watchdog's second
    PanewrightHost_StopMainThread();
  });
  PanewrightHostRunMainThread();
  stopper.join();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(ran_on_first_thread);
  testing::internal::CaptureStdout();
  main_thread_watchdog_check();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
