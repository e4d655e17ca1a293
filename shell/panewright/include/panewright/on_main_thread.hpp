#pragma once
// Running work on the first thread, from any thread: the work is posted to the host's run loop and
// runs there later, exactly once, inside a task logging context named by its label. Work that holds
// the first thread for more than 10 ms is reported with a WARN record.

#include <cstdint>
#include <string>

#include "platform/unique_function.hpp"

namespace panewright {

// Returns at once, also on the first thread: the closure never runs inline. Posting before
// application::main has started the first thread's loop is a fatal stop.
void on_main_thread(std::string label, platform::UniqueFunction<void()> closure);

// The host calls this on the first thread with the address of a posted work item.
void run_on_main_thread_timed(uint64_t context);

}  // namespace panewright
