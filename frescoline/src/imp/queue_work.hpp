#pragma once
// Submitting work, and hearing when it is done. The library does not run callbacks inside a submit,
// so every submit triggers the device-polling thread: it waits for the work and then runs the
// callbacks that became due, work-done handlers among them.

#include <span>

#include "imp/poll_trigger.hpp"
#include "imp/polled_callback.hpp"
#include "imp/webgpu_abi.hpp"

namespace frescoline::imp {

using WorkDoneHandler = StatusHandler<QueueWorkDoneStatus>;

void submit(Queue queue, std::span<const CommandBuffer> commands, const PollTrigger& poller);

// Runs on the polling thread once the work submitted so far is done. Register it before the submit
// whose completion it reports: that submit's trigger delivers it.
void on_submitted_work_done(Queue queue, WorkDoneHandler handler);

}  // namespace frescoline::imp
