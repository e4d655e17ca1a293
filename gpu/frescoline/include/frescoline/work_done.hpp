#pragma once
// Waiting for the GPU to catch up with what it was sent. A frame holds what it drew with (buffers,
// textures, and through them the device) until its work-done callback runs on the device-polling
// thread, after the GPU has finished it. Whoever drops an engine and then ends the process waits
// here first: the frames in flight let go, the last handle goes on the waiting thread, and the
// polling thread is joined there instead of still running while the process ends.

#include "ferrybell/continuation.hpp"
#include "frescoline/bound_device.hpp"
#include "futures/unit.hpp"

namespace frescoline {

// Completes once the GPU has finished the work submitted on the device before this call and the
// callbacks that were then due (frames' work-done callbacks among them) have run.
ferrybell::ContinuationFuture<futures::Unit> submitted_work_done(const BoundDevice& device);

}  // namespace frescoline
