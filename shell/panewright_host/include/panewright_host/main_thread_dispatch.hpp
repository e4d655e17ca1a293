#pragma once
// Host-internal: getting a closure onto the first thread without waiting for it, with a watchdog
// that warns when the first thread does not take such work within a second.

#include "platform/unique_function.hpp"

namespace panewright_host {

// Posts `closure` to the first thread through the host's queue; returns at once.
void post_to_main_thread(platform::UniqueFunction<void()> closure);

// On the first thread: runs the closure now. Elsewhere: posts it, and arms a watchdog that one second
// later (on a clock that counts through system sleep) checks on the first thread whether any closure
// dispatched this way has started yet.
void dispatchMainThreadFromShellContextDetached(platform::UniqueFunction<void()> closure);

// The watchdog's check, first thread only: prints the blocked-main-thread warning to standard output
// unless a closure dispatched above has started. With one FIFO queue the dispatched closure always runs
// before its watchdog's check; this entry lets a test run the check on its own.
void main_thread_watchdog_check();

}  // namespace panewright_host
