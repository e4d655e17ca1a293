#include <memory>
#include <utility>
#include <variant>

#include "ledgerline/context.hpp"
#include "ledgerline/log.hpp"
#include "platform/fatal.hpp"
#include "threadpool.hpp"

namespace wideloom::detail {
namespace {

// Polls one task once. A pending task is parked behind a requeue closure, unless a wake came during
// the poll: then it goes straight back into the channel.
void poll_task_message(TaskMessage message, platform::Sender<TaskMessage>& task_sender,
                       RunningTasks& running) {
  RequeueSlot& slot = message.slot();
  slot.word.store(RequeueSlot::kEmpty, std::memory_order_release);

  if (slot.poll_task(message.waker()).is_ready()) {
    // Released before it is counted out, so that a drained pool holds no finished task.
    { TaskMessage finished = std::move(message); }
    running.task_finished();
    return;
  }

  auto closure = std::make_unique<RequeueClosure>(RequeueClosure{task_sender, std::move(message)});
  intptr_t expected = RequeueSlot::kEmpty;
  if (slot.word.compare_exchange_strong(expected, reinterpret_cast<intptr_t>(closure.get()), std::memory_order_acq_rel,
                                        std::memory_order_acquire)) {
    (void)closure.release();  // parked: the slot owns it now
    return;
  }
  if (expected == RequeueSlot::kWoken) {
    // Woken during the poll: resend at once. The slot stays at -2 until a worker takes the task.
    if (!task_sender.send(std::move(closure->message))) {
      platform::fatal("wideloom: the task channel refused a woken task");
    }
    return;
  }
  // Another closure was parked: impossible while one worker at a time polls a task. The task is
  // released with this closure.
}

}  // namespace

void pool_worker_loop(platform::Sender<TaskMessage> task_sender, platform::Receiver<TaskMessage> task_receiver,
                      platform::Receiver<ControlMessage> control_receiver, std::shared_ptr<RunningTasks> running) {
  ledgerline::Context::set_current(ledgerline::Context::new_task("wideloom threadpool"));
  for (;;) {
    auto outcome = platform::select(task_receiver, control_receiver);
    if (outcome.index() != 0) break;  // the control channel: the pool is gone
    auto& received = std::get<0>(outcome);
    if (!received.has_message()) break;  // the task channel disconnected
    poll_task_message(std::move(*received.value), task_sender, *running);
  }
  ledgerline::warn("thread shutdown");
}

}  // namespace wideloom::detail
