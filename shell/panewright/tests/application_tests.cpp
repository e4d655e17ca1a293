/*
 * Tests of application::main and on_main_thread. main must be called once, from the first thread;
 * it hands the program's closure to another thread and runs the first thread's loop until
 * PanewrightHost_StopMainThread, so each test posts a stop as its last work. Closures posted with
 * on_main_thread run later on the first thread in posting order, and slow ones are logged. Misuse
 * ends the process with a message that the death tests match.
 */
#include "panewright/application.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "main_thread_fixture.hpp"
#include "recording_logger.hpp"
#include "panewright/on_main_thread.hpp"
#include "panewright/sys.hpp"
#include "panewright_host/panewright_host.h"
#include "testkit/own_process.hpp"

namespace {

using ledgerline_test::RecordingLogger;
using panewright_test::run_on_main_thread;

TEST(ApplicationTest, TheProgramsClosureRunsOffTheFirstThreadAndItsPostsRunOnIt) {
  // The body runs only where ran_in_own_process reports false, because application::main may run
  // just once per process.
  if (testkit::ran_in_own_process()) return;
  bool closure_on_first_thread = true;
  std::vector<int> order;
  bool posts_on_first_thread = true;
  panewright::application::main([&] {
    closure_on_first_thread = panewright::sys::is_main_thread();
    for (int i = 0; i < 20; ++i) {
      panewright::on_main_thread("step", [&, i] {
        order.push_back(i);
        posts_on_first_thread = posts_on_first_thread && panewright::sys::is_main_thread();
      });
    }
    // Posted after the twenty steps, so the stop runs last and every step is recorded before main
    // returns.
    panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
  });
  EXPECT_FALSE(closure_on_first_thread);
  EXPECT_TRUE(posts_on_first_thread);
  ASSERT_EQ(order.size(), 20u);
  // Seeing 0..19 in sequence shows the posts ran first in, first out.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(panewright::application::main_thread_started());
}

TEST(ApplicationTest, PostingOnTheFirstThreadNeverRunsInline) {
  if (testkit::ran_in_own_process()) return;
  bool ran = false;
  // Starts true, so the test passes only if the posted closure had not yet run when on_main_thread
  // returned.
  bool ran_before_return = true;
  run_on_main_thread([&] {
    panewright::on_main_thread("later", [&] {
      ran = true;
      PanewrightHost_StopMainThread();
    });
    ran_before_return = ran;
  });
  EXPECT_FALSE(ran_before_return);
  EXPECT_TRUE(ran);
}

// A posted closure runs in a task context named by its label, and one that holds the first thread
// for more than 10 ms is reported right after its context ends, followed by an empty line (the
// message ends with a newline).
TEST(ApplicationTest, SlowMainThreadWorkIsReported) {
  if (testkit::ran_in_own_process()) return;
  RecordingLogger& logger = RecordingLogger::global();
  run_on_main_thread([] {
    panewright::on_main_thread("slow", [] { std::this_thread::sleep_for(std::chrono::milliseconds(15)); });
    panewright::on_main_thread("stop", [] { PanewrightHost_StopMainThread(); });
  });
  std::vector<std::string> texts = logger.lines();
  auto slow_end = std::find_if(texts.begin(), texts.end(),
                               [](const std::string& t) { return t.find("Finished task `slow`") != std::string::npos; });
  ASSERT_NE(slow_end, texts.end());
  ASSERT_NE(slow_end + 1, texts.end());
  const std::string& warning = *(slow_end + 1);
  const std::string prefix = "WARN: ";
  const std::string message = "Main thread operation took too long: ";
  ASSERT_NE(warning.find(prefix), std::string::npos) << warning;
  size_t at = warning.find(message);
  ASSERT_NE(at, std::string::npos) << warning;
  // This is everything after the message, such as "15.3ms\n"; the check below needs some text
  // before a closing "ms\n".
  std::string duration = warning.substr(at + message.size());
  EXPECT_TRUE(duration.size() > 3 && duration.compare(duration.size() - 3, 3, "ms\n") == 0) << duration;
  // stod reads the leading number and stops at "ms", so "15.3ms\n" gives 15.3, which must be at
  // least the 15 ms slept.
  EXPECT_GE(std::stod(duration), 15.0) << duration;
}

TEST(ApplicationDeathTest, MisuseIsFatal) {
  EXPECT_DEATH(
      {
        std::thread other([] { panewright::application::main([] {}); });
        other.join();
      },
      "Call main from the first thread");
  EXPECT_DEATH(panewright::on_main_thread("early", [] {}), "Call panewright::application::main");
  // Inside a scenario main is already running, so this is a second call.
  EXPECT_DEATH(run_on_main_thread([] { panewright::application::main([] {}); }), "Do not call main more than once\\.");
}

}  // namespace
