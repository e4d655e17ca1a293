#include "brightmoor/auto_terminate.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/fatal.hpp"
#include "platform/stderr.hpp"
#include "platform/thread.hpp"

namespace brightmoor {
namespace {

// Long enough that the loop costs nothing, short enough that a deadline never overflows.
constexpr uint64_t kStepSeconds = 24 * 60 * 60;

// Sleeps until `seconds` and `nanoseconds` from now have passed on the monotonic clock.
void sleep_step(uint64_t seconds, uint32_t nanoseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(seconds);
  deadline.tv_nsec += static_cast<long>(nanoseconds);
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += deadline.tv_nsec / 1'000'000'000L;
    deadline.tv_nsec %= 1'000'000'000L;
  }
  // An absolute deadline: a signal ends one call early, and the next call sleeps what is left.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace

void sleep_for_whole(Delay delay) {
  uint64_t seconds = delay.seconds + delay.nanoseconds / 1'000'000'000u;
  if (seconds < delay.seconds) seconds = UINT64_MAX;  // the nanoseconds carried past the largest value
  const uint32_t nanoseconds = delay.nanoseconds % 1'000'000'000u;
  while (seconds > kStepSeconds) {
    sleep_step(kStepSeconds, 0);
    seconds -= kStepSeconds;
  }
  sleep_step(seconds, nanoseconds);
}

void auto_terminate_after(AutoTerminateTimer timer) {
  sleep_for_whole(timer.delay);
  // What stdio holds goes first, then the line in one write.
  std::fflush(stdout);
  platform::write_to_stdout("AUTO_TERMINATE: Terminating after " + std::to_string(timer.seconds) + " seconds\n");
  end_process(0);
}

void end_process(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(status);
}

void start_auto_terminate_thread(uint64_t seconds) {
  auto thread = platform::spawn_thread(kAutoTerminateThreadName, platform::kDefaultThreadStackBytes,
                                       [seconds] { auto_terminate_after(AutoTerminateTimer::after_seconds(seconds)); });
  if (!thread) platform::fatal_error_value(thread.error().message);
  std::move(thread).value().detach();
}

}  // namespace brightmoor
