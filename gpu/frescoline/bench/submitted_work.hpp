#pragma once
// The frame benchmarks' wait for the GPU, on any device's queue (the engine's or a baseline's own).

#include "imp/poll_trigger.hpp"
#include "frescoline/gpu_handles.hpp"

namespace frescoline::bench {

// Blocks until the GPU has done every piece of work submitted to `queue` so far. The callback is
// registered after the submit and delivered by the device-polling thread that `trigger` wakes.
bool wait_for_submitted_work(imp::Queue queue, const imp::PollTrigger& trigger);

}  // namespace frescoline::bench
