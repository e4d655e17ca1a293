#pragma once
// The requeue slot of a task in the pool, which is also the task's waker, and the block the task
// and its result live in: one allocation per spawned task.
//
// The slot is one signed word:
//   -1        empty: the task is queued or being polled, no wake recorded
//   -2        woken: a wake came while no closure was parked; the worker resends after its poll
//   otherwise a pointer to the parked requeue closure (worker_loop)
// Only compare-and-swap changes it, except the plain store of -1 by the worker that has just taken
// the task out of the channel. Whoever moves a closure pointer out of the word owns the closure.
//
// The task inside the block is released by whoever owns the task (the message in the channel, or the
// parked closure) when the task finishes or is dropped; the block itself outlives the last waker, so
// a stray waker kept by someone else never touches a released task, only the word.

#include <atomic>
#include <cstdint>
#include <utility>

#include "futures/poll.hpp"
#include "futures/unit.hpp"
#include "futures/waker.hpp"
#include "taskloom/observer.hpp"
#include "taskloom/observer_shared.hpp"
#include "taskloom/task_id.hpp"

namespace wideloom::detail {

class RequeueSlot : public futures::WakeTarget {
 public:
  static constexpr intptr_t kEmpty = -1;
  static constexpr intptr_t kWoken = -2;

  // The task's waker: requeues a parked task, or records the wake for the worker polling it.
  void wake_by_ref() override;

  // One poll of the task (the spawned task's poll).
  virtual futures::Poll<futures::Unit> poll_task(const futures::Waker& waker) = 0;
  // Releases the task in its release order; afterwards only the word is used.
  virtual void release_task() = 0;

  std::atomic<intptr_t> word{kEmpty};
};

class TaskMessage;

// The block of a spawned task: its requeue slot (also its waker), its result block and its record,
// in one recycled allocation that the spawning thread makes and a worker usually releases. The
// wakers together hold one handle on the result block, so the block goes when the last waker, the
// observer and every cancellation handle are gone; the record goes earlier, with the task.
template <class Record>
class TaskSlot final : public RequeueSlot, public taskloom::detail::ObserverShared<typename Record::Output> {
 public:
  using Output = typename Record::Output;

  // Splits `task` into the first message that carries it and the caller's observer.
  template <class Task>
  static std::pair<TaskMessage, taskloom::Observer<Output>> spawn(Task&& task, typename Record::ExecutorCopy executor);

  futures::Poll<futures::Unit> poll_task(const futures::Waker& waker) override { return record_.poll(waker); }
  void release_task() override {
    if (!record_live_) return;
    record_live_ = false;
    record_.~Record();
  }

 private:
  template <class Task>
  TaskSlot(Task&& task, typename Record::ExecutorCopy executor)
      : taskloom::detail::ObserverShared<Output>(kWakersHandle),
        record_(std::forward<Task>(task).template into_record<Record>(*this, std::move(executor))) {}
  ~TaskSlot() override { release_task(); }

  void last_waker_gone() override { this->release_handle(); }

  static constexpr uint32_t kWakersHandle = 1;
  union {
    Record record_;  // built in place; released by release_task
  };
  bool record_live_ = true;
};

// A task on its way through the pool: one counted reference to its slot, which is also the waker
// the task is polled with. The message owns the task: releasing a message releases the task it
// carries (a task still queued when the pool goes away is released this way).
class TaskMessage {
 public:
  // The first message of a freshly made slot, which takes over the slot's first waker reference.
  static TaskMessage adopt(RequeueSlot* fresh_slot) { return TaskMessage(futures::Waker::adopt(fresh_slot), fresh_slot); }

  TaskMessage(TaskMessage&& other) noexcept
      : waker_(std::move(other.waker_)), slot_(std::exchange(other.slot_, nullptr)) {}
  TaskMessage& operator=(TaskMessage&&) = delete;
  TaskMessage(const TaskMessage&) = delete;
  ~TaskMessage() {
    if (slot_) slot_->release_task();
  }

  RequeueSlot& slot() const { return *slot_; }
  const futures::Waker& waker() const { return waker_; }

 private:
  TaskMessage(futures::Waker waker, RequeueSlot* slot) : waker_(std::move(waker)), slot_(slot) {}

  futures::Waker waker_;  // the reference this message holds
  RequeueSlot* slot_;     // the waker's target; null once moved from
};

template <class Record>
template <class Task>
std::pair<TaskMessage, taskloom::Observer<typename Record::Output>> TaskSlot<Record>::spawn(
    Task&& task, typename Record::ExecutorCopy executor) {
  const taskloom::TaskID task_id = task.task_id();
  auto* slot = new TaskSlot(std::forward<Task>(task), std::move(executor));
  // No executor of this program hands out a cancel hook.
  return {TaskMessage::adopt(slot), taskloom::Observer<Output>(slot, task_id, nullptr)};
}

}  // namespace wideloom::detail
