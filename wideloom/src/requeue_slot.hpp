#pragma once
// The parts of a task in flight: its requeue slot (which is also its waker), the message that
// carries it through the task channel, and the closure that parks it while it waits.
//
// The slot is one signed word:
//   -1        empty: the task is queued or being polled, no wake recorded
//   -2        woken: a wake came while no closure was parked; the worker resends after its poll
//   otherwise a pointer to the parked RequeueClosure
// Only compare-and-swap changes it, except the plain store of -1 by the worker that has just taken
// the task out of the channel. Whoever moves a closure pointer out of the word owns the closure.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "futures/waker.hpp"
#include "platform/channel.hpp"
#include "taskloom/spawned_task.hpp"

namespace wideloom::detail {

class RequeueSlot final : public futures::WakeTarget {
 public:
  static constexpr intptr_t kEmpty = -1;
  static constexpr intptr_t kWoken = -2;

  // The task's waker: requeues a parked task, or records the wake for the worker polling it.
  void wake_by_ref() override;

  std::atomic<intptr_t> word{kEmpty};
};

// One counted reference to a slot, apart from the task's waker (which counts one of its own).
class SlotRef {
 public:
  // A fresh slot and its first reference, with the task's waker on the same slot.
  static std::pair<SlotRef, futures::Waker> make() {
    auto* slot = new RequeueSlot();
    futures::Waker waker = futures::Waker::adopt(slot);
    return {SlotRef(waker, slot), waker};
  }
  SlotRef another() const { return SlotRef(reference_, slot_); }
  RequeueSlot& slot() const { return *slot_; }

 private:
  SlotRef(futures::Waker reference, RequeueSlot* slot) : reference_(std::move(reference)), slot_(slot) {}
  futures::Waker reference_;  // holds the count; never woken
  RequeueSlot* slot_;
};

struct TaskMessage {
  std::unique_ptr<taskloom::SpawnedTask> task;
  futures::Waker waker;
  SlotRef slot;
};

// A parked task with what it takes to send it back. Releasing it uncalled releases the task.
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
