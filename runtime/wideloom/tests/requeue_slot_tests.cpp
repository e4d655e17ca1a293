/*
 * Tests how a waker acts on a task's RequeueSlot word. ParkedTask builds a never-ready task, a
 * channel and a waker, and park() stores a RequeueClosure's address in the slot word, as the
 * worker loop does after a pending poll. A wake on an empty slot should only leave the kWoken
 * mark. A wake on a parked slot should swap in kWoken and send the task back on the channel once,
 * however many wakes follow.
 */
#include "wideloom/requeue_slot.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "requeue_closure.hpp"
#include "taskloom/task.hpp"

namespace {

using wideloom::detail::RequeueClosure;
using wideloom::detail::RequeueSlot;
using wideloom::detail::TaskMessage;

struct Never {
  futures::Poll<int> poll(const futures::Waker&) { return futures::pending; }
};

TaskMessage never_ready_task() {
  auto task = taskloom::make_task("parked", taskloom::Hint::Unknown, taskloom::Priority::Unknown, nullptr, Never{});
  using Slot = wideloom::detail::TaskSlot<taskloom::SpawnedTaskRecord<Never, taskloom::Sendable>>;
  auto spawned = Slot::spawn(std::move(task), nullptr);
  spawned.second.detach();
  return std::move(spawned.first);
}

// A task taken out of the channel; park() hands it to a closure that sends it back on `channel`.
struct ParkedTask {
  std::pair<platform::Sender<TaskMessage>, platform::Receiver<TaskMessage>> channel = platform::channel<TaskMessage>();
  std::optional<TaskMessage> message = never_ready_task();
  futures::Waker waker = message->waker();
  // Saved before park() moves the message out, so word_owner() can still reach the slot after the
  // task has gone into the closure.
  RequeueSlot* slot = &message->slot();

  RequeueSlot& word_owner() { return *slot; }
  void park() {
    auto* closure = new RequeueClosure{channel.first, std::move(*message)};
    message.reset();
    word_owner().word.store(reinterpret_cast<intptr_t>(closure));
  }
  // Drains the receiver, so each call counts only the messages sent since the last call.
  size_t queued() {
    size_t count = 0;
    while (channel.second.try_recv().has_message()) ++count;
    return count;
  }
};

TEST(RequeueSlot, AWakeOfAQueuedOrRunningTaskOnlyLeavesAMark) {
  ParkedTask task;  // not parked: the slot is empty
  task.waker.wake_by_ref();
  EXPECT_EQ(task.word_owner().word.load(), RequeueSlot::kWoken);
  task.waker.wake_by_ref();
  EXPECT_EQ(task.word_owner().word.load(), RequeueSlot::kWoken);
  EXPECT_EQ(task.queued(), 0u);
}

TEST(RequeueSlot, TwoWakesOfAParkedTaskSendItOnce) {
  ParkedTask task;
  task.park();
  task.waker.wake_by_ref();
  EXPECT_EQ(task.word_owner().word.load(), RequeueSlot::kWoken);
  // The slot already holds kWoken and no closure, so this wake sends nothing more and the count
  // stays at the one send.
  task.waker.wake_by_ref();
  EXPECT_EQ(task.queued(), 1u);
}

}  // namespace
