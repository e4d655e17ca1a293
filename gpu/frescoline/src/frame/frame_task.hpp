#pragma once
// The inside of a port's frame: the frame task prepares it (camera upload, encoder, guards and
// uploads, prepared passes, view size) and hands it to the port render, which draws, submits and
// presents.

#include <type_traits>
#include <utility>

#include "ferrybell/continuation.hpp"
#include "frame/port_internal.hpp"
#include "frescoline/frame_stats.hpp"
#include "frescoline/gpu_handles.hpp"
#include "frescoline/view_size.hpp"
#include "futures/async.hpp"

namespace frescoline {

// The work of the inner "render_frame" task.
futures::Async<PortInternal> render_frame_inner(PortInternal internal);

// Draws the frame prepared in `encoder` (its uploads are recorded there already), submits it with the
// work-done callback that releases the frame's guards and records its GPU end, presents, and gives the
// internal back. Runs to its end without waiting.
PortInternal port_render(PortInternal internal, FrameTiming timing, imp::Owned<imp::CommandEncoder> encoder,
                         ViewSize view_size);

// Runs `closure` at once and answers with its result through a continuation.
template <class Closure>
futures::Async<std::invoke_result_t<Closure&>> request_animation_frame(Closure closure) {
  auto frame = ferrybell::continuation<std::invoke_result_t<Closure&>>();
  std::move(frame.first).send(closure());
  co_return co_await std::move(frame.second);
}

}  // namespace frescoline
