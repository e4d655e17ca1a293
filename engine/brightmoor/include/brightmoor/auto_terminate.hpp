#pragma once
// The auto-terminate timer: the body of the thread "auto-terminate thread", which the start-up runs
// when the command line asked for it. It waits the whole delay, prints
// "AUTO_TERMINATE: Terminating after {N} seconds" and ends the process with status 0, whatever the
// other threads are doing.

#include <cstdint>

namespace brightmoor {

inline constexpr const char* kAutoTerminateThreadName = "auto-terminate thread";

struct Delay {
  uint64_t seconds = 0;
  uint32_t nanoseconds = 0;
};

struct AutoTerminateTimer {
  uint64_t seconds = 0;  // for the message
  Delay delay;

  static AutoTerminateTimer after_seconds(uint64_t seconds) { return {seconds, {seconds, 0}}; }
};

// Sleeps for the whole delay, any length up to 2^64 - 1 seconds: in steps of at most a day, each
// resumed after a signal until its deadline on the monotonic clock has passed.
void sleep_for_whole(Delay delay);

// Sleeps, prints the line, flushes standard output and leaves with _exit(0): no static destructor
// runs under the threads that are still working.
[[noreturn]] void auto_terminate_after(AutoTerminateTimer timer);

// Ends the process at once with `status` after flushing what stdio holds: no static destructor runs
// under the threads that are still working. The timer leaves through it, and so does a start-up
// that failed.
[[noreturn]] void end_process(int status);

// Starts the detached "auto-terminate thread" (2 MiB of stack). A thread the system will not start
// is a fatal stop.
void start_auto_terminate_thread(uint64_t seconds);

}  // namespace brightmoor
