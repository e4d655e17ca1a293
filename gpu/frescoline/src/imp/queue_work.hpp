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

// Submits, then registers `handler` for the work submitted so far (this submit included), then
// triggers the polling thread: its poll runs the handler once the work is done. A handler registered
// before a submit would report only the earlier work; one registered after the trigger could miss the
// poll and wait for the next submit. The handler sees CallbackCancelled when the device goes first.
void submit_then_on_done(Queue queue, std::span<const CommandBuffer> commands, WorkDoneHandler handler,
                         const PollTrigger& poller);

// Runs on the polling thread once the work submitted so far is done. Register it before the submit
// whose completion it reports: that submit's trigger delivers it.
void on_submitted_work_done(Queue queue, WorkDoneHandler handler);

}  // namespace frescoline::imp
