/*
 * Submits command buffers through the loaded function table, then triggers one poll, so polled
 * callbacks such as work-done handlers run.
 */
#include "imp/queue_work.hpp"

#include "imp/webgpu_library.hpp"

namespace frescoline::imp {

void submit(Queue queue, std::span<const CommandBuffer> commands, const PollTrigger& poller) {
  webgpu().queue_submit(queue, commands.size(), commands.data());
  // Triggered even for an empty span, where the library gets a count of zero.
  poller.trigger();
}

void submit_then_on_done(Queue queue, std::span<const CommandBuffer> commands, WorkDoneHandler handler,
                         const PollTrigger& poller) {
  webgpu().queue_submit(queue, commands.size(), commands.data());
  on_submitted_work_done(queue, std::move(handler));
  poller.trigger();
}

void on_submitted_work_done(Queue queue, WorkDoneHandler handler) {
  webgpu().queue_on_submitted_work_done(queue, polled_callback(std::move(handler)));
}

}  // namespace frescoline::imp
