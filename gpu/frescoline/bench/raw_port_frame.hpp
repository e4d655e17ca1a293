#pragma once
// For benchmarks of a port's frames above the middleware: the frame of a port's prepared passes
// recorded with the GPU library alone (the baseline beside render_frame), and a wait for the GPU's work.
// Nothing of the middleware's inside shows here, so benchmarks of higher layers can use it.

#include <cstddef>

#include "frescoline/bound_device.hpp"
#include "frescoline/port.hpp"

namespace frescoline::bench {

// Blocks until the GPU has done every piece of work submitted to the device so far (a work-done
// callback delivered by the device's polling thread); false when the GPU reports a failure.
bool wait_for_submitted_work(const BoundDevice& device);

// How many passes the port has prepared (its first frame prepares them).
size_t prepared_pass_count(const Port& port);

// Records and submits what the port's frame asks of the GPU, with the GPU library alone: a colour
// target and a depth texture of `size` with their views, one command encoder, one render pass with the
// port's clears, and each prepared pass's debug group, pipeline, bind group, buffers and draw.
void record_raw_frame(const BoundDevice& device, const Port& port, PixelSize size);

}  // namespace frescoline::bench
