#pragma once
// The requeue slot of a task in the pool, which is also the task's waker and the block the task
// lives in: one allocation per spawned task.
//
// The slot is one signed word:
//   -1        empty: the task is queued or being polled, no wake recorded
//   -2        woken: a wake came while no closure was parked; the worker resends after its poll
//   otherwise a pointer to the parked requeue closure (worker_loop)
// Only compare-and-swap changes it, except the plain store of -1 by the worker that has just taken
// the task out of the channel. Whoever moves a closure pointer out of the word owns the closure.
//
// The block is counted by its wakers. The task inside it is released by whoever owns the task (the
// message in the channel, or the parked closure) when the task finishes or is dropped; the block
// itself goes with the last waker, so a stray waker kept by someone else never touches a released
// task, only the word.

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

#include "futures/poll.hpp"
#include "futures/unit.hpp"
#include "futures/waker.hpp"
#include "platform/recycled_memory.hpp"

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

// The slot with a spawned task record of type Record in it. Its memory is recycled: the spawning
// thread allocates it and a worker releases it.
template <class Record>
class TaskSlot final : public RequeueSlot, public platform::Recycled {
 public:
  explicit TaskSlot(Record record) : record_(std::move(record)) {}

  futures::Poll<futures::Unit> poll_task(const futures::Waker& waker) override { return record_->poll(waker); }
  void release_task() override { record_.reset(); }

 private:
  std::optional<Record> record_;
};

// A task on its way through the pool: one counted reference to its slot, which is also the waker
// the task is polled with. The message owns the task: releasing a message releases the task it
// carries (a task still queued when the pool goes away is released this way).
class TaskMessage {
 public:
  // A new block for `record`, carried by its first message.
  template <class Record>
  static TaskMessage spawn(Record record) {
    auto* slot = new TaskSlot<Record>(std::move(record));
    return TaskMessage(futures::Waker::adopt(slot), slot);
  }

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

}  // namespace wideloom::detail
