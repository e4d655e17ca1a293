/*
 * Tests the requeue slot's two wake rules. A wake on an empty slot only records the woken mark. A
 * wake on a parked slot sends the task back exactly once. ParkedTask holds a channel and a fresh
 * slot with its waker, and parks a closure by writing its pointer into the word. queued drains the
 * receiver to count what was sent.
 */
#include "requeue_slot.hpp"

#include <gtest/gtest.h>

#include "taskloom/task.hpp"

namespace {

using wideloom::detail::RequeueClosure;
using wideloom::detail::RequeueSlot;
using wideloom::detail::SlotRef;
using wideloom::detail::TaskMessage;

// Always pending, so the parked task never finishes and stays held by its message.
struct Never {
  futures::Poll<int> poll(const futures::Waker&) { return futures::pending; }
};

// A parked task: the slot holds a closure that sends the task back on `channel`.
struct ParkedTask {
  std::pair<platform::Sender<TaskMessage>, platform::Receiver<TaskMessage>> channel = platform::channel<TaskMessage>();
  std::pair<SlotRef, futures::Waker> slot = SlotRef::make();

  RequeueSlot& word_owner() { return slot.first.slot(); }
  void park() {
    auto task = taskloom::make_task("parked", taskloom::Hint::Unknown, taskloom::Priority::Unknown, nullptr, Never{});
    auto [spawned, observer] = std::move(task).into_spawned(nullptr);
    observer.detach();
    auto* closure = new RequeueClosure{
        channel.first,
        TaskMessage{std::make_unique<decltype(spawned)>(std::move(spawned)), slot.second, slot.first.another()}};
    // Puts the closure pointer into the word as a parked worker would, so ownership of the closure
    // passes to whichever wake moves it out.
    word_owner().word.store(reinterpret_cast<intptr_t>(closure));
  }
  size_t queued() {
    size_t count = 0;
    while (channel.second.try_recv().has_message()) ++count;
    return count;
  }
};

TEST(RequeueSlot, AWakeOfAQueuedOrRunningTaskOnlyLeavesAMark) {
  ParkedTask task;  // not parked: the slot is empty
  task.slot.second.wake_by_ref();
  // With no closure parked there is nothing to send, so the wake only swaps -1 for the mark.
  EXPECT_EQ(task.word_owner().word.load(), RequeueSlot::kWoken);
  task.slot.second.wake_by_ref();
  EXPECT_EQ(task.word_owner().word.load(), RequeueSlot::kWoken);
  EXPECT_EQ(task.queued(), 0u);
}

TEST(RequeueSlot, TwoWakesOfAParkedTaskSendItOnce) {
  ParkedTask task;
  task.park();
  task.slot.second.wake_by_ref();
  // After the first wake the word holds the mark rather than -1.
  EXPECT_EQ(task.word_owner().word.load(), RequeueSlot::kWoken);
  task.slot.second.wake_by_ref();
  // The second wake finds the mark and sends nothing more, so exactly one message is waiting.
  EXPECT_EQ(task.queued(), 1u);
}

}  // namespace
