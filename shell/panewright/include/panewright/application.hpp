#pragma once
// Handing the process's first thread to the host's run loop.
//
// The program's main calls application::main last, on the first thread, with a closure that starts
// the rest of the program. It installs the main-thread executor in the first thread's executor slots,
// starts the closure on a new thread and runs the host's run loop on the first thread for the rest of
// the process's life. From then on any thread can post work there with on_main_thread.

#include "platform/unique_function.hpp"

namespace panewright::application {

// Returns only if the run loop ever stops. Off the first thread: fatal "Call main from the first
// thread"; a second call: fatal "Do not call main more than once.".
void main(platform::UniqueFunction<void()> closure);

// Whether application::main has started (the first thread runs, or is about to run, the loop).
bool main_thread_started();

}  // namespace panewright::application
