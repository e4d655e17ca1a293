#pragma once
// The pool behind every Executor handle: the workers' thread handles, the two channels and the
// drain counter. The workers hold their own copies of the channel ends, so releasing the pool
// disconnects only the control channel, which is what ends them.

#include <memory>
#include <string>
#include <vector>

#include "platform/channel.hpp"
#include "platform/poison_mutex.hpp"
#include "platform/thread.hpp"
#include "requeue_closure.hpp"
#include "running_tasks.hpp"
#include "wideloom/drain_notify.hpp"

namespace platform {
class DebugFormatter;
}

namespace wideloom {

namespace detail {
// Nothing is ever sent on the control channel; its disconnection is the message.
struct ControlMessage {};
}  // namespace detail

struct Threadpool {
  // Never joined: released (detached) with the pool.
  mutable platform::PoisonMutex vec_lock;
  std::vector<platform::Thread> vec;
  size_t requested_threads = 0;
  platform::Sender<detail::ControlMessage> thread_sender;
  platform::Receiver<detail::ControlMessage> thread_receiver;
  platform::Receiver<detail::TaskMessage> task_receiver;
  platform::Sender<detail::TaskMessage> task_sender;
  std::shared_ptr<detail::RunningTasks> drain_notify;
  std::string name;

  void fmt(platform::DebugFormatter& f) const;
};

// Handles a task record borrows reach the pool's owning pointer through shared_from_this.
struct Inner : std::enable_shared_from_this<Inner> {
  Threadpool threadpool;
  void fmt(platform::DebugFormatter& f) const;
};

namespace detail {
// A worker's life: take tasks and poll them until the control channel disconnects.
void pool_worker_loop(platform::Sender<TaskMessage> task_sender, platform::Receiver<TaskMessage> task_receiver,
                      platform::Receiver<ControlMessage> control_receiver, std::shared_ptr<RunningTasks> running);
}  // namespace detail

}  // namespace wideloom
