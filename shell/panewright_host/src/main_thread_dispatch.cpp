/*
 * Runs closures on the first thread through the C queue PanewrightHost_OnMainThread. A closure is
 * boxed on the heap and its address is passed as the call's uint64 context; run_posted_closure
 * takes the box back, runs it and frees it. The detached dispatch runs the closure inline when it
 * is already on the first thread. From any other thread it posts the closure and starts a watchdog
 * thread, which posts main_thread_watchdog_check one boot-clock second later.
 */
#include "panewright_host/main_thread_dispatch.hpp"

#include <cerrno>
#include <ctime>
#include <memory>
#include <string_view>

#include "panewright_host/panewright_host.h"
#include "platform/fatal.hpp"
#include "platform/stderr.hpp"
#include "platform/thread.hpp"

namespace panewright_host {
namespace {

// Set, on the first thread, when a closure dispatched from another thread starts; never reset.
bool unblocked = false;

constexpr std::string_view kBlockedWarning =
    "WARN: keyfall: Main thread seems to be blocked, this may cause deadlocks or other issues.  "
    "Code that drives the user interface must be marked to run on the main thread so that it never "
    "waits for it.\n";

void run_posted_closure(uint64_t context) {
  std::unique_ptr<platform::UniqueFunction<void()>> closure(reinterpret_cast<platform::UniqueFunction<void()>*>(context));
  (*closure)();
}

// One second on CLOCK_BOOTTIME, which keeps counting while the machine sleeps.
void sleep_one_second_through_suspend() {
  timespec deadline{};
  if (::clock_gettime(CLOCK_BOOTTIME, &deadline) != 0) platform::fatal("clock_gettime(CLOCK_BOOTTIME) failed");
  deadline.tv_sec += 1;
  // An absolute deadline lets a sleep cut short by a signal (EINTR) resume toward the same moment
  // instead of starting a fresh second.
  while (int rc = ::clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &deadline, nullptr)) {
    if (rc != EINTR) platform::fatal("clock_nanosleep(CLOCK_BOOTTIME) failed");
  }
}

}  // namespace

void post_to_main_thread(platform::UniqueFunction<void()> closure) {
  auto* boxed = new platform::UniqueFunction<void()>(std::move(closure));
  PanewrightHost_OnMainThread(reinterpret_cast<uint64_t>(boxed), &run_posted_closure);
}

void dispatchMainThreadFromShellContextDetached(platform::UniqueFunction<void()> closure) {
  if (PanewrightHostIsMainThread()) {
    closure();
    return;
  }
  post_to_main_thread([closure = std::move(closure)]() mutable {
    unblocked = true;
    closure();
  });
  auto watchdog = platform::spawn_thread("panewright main-thread watchdog", [] {
    sleep_one_second_through_suspend();
    post_to_main_thread([] { main_thread_watchdog_check(); });
  });
  if (!watchdog.is_ok()) platform::fatal("failed to start the main-thread watchdog: " + watchdog.error().message);
}

// Writes the warning only while no closure dispatched from another thread has started.
void main_thread_watchdog_check() {
  if (unblocked) return;
  platform::write_to_stdout(kBlockedWarning);
}

}  // namespace panewright_host
