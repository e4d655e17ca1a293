#pragma once
// A parked task with what it takes to send it back: the closure a pending task's slot points at.

#include "platform/channel.hpp"
#include "platform/fatal.hpp"
#include "wideloom/requeue_slot.hpp"

namespace wideloom::detail {

// Releasing it uncalled releases the task.
struct RequeueClosure {
  platform::Sender<TaskMessage> sender;
  TaskMessage message;

  // Sends the task back into the channel; the channel outlives every task, so a refused send is a
  // fatal stop.
  void requeue() {
    if (!sender.send(std::move(message))) platform::fatal("wideloom: the task channel refused a requeued task");
  }
};

}  // namespace wideloom::detail
