#pragma once
// MainThreadExecutor: runs thread-bound tasks on the first thread, between the host's own events.
//
// It has no thread and no loop of its own. Its task table and wake queue are thread-locals of the
// first thread, and every step of work is an item posted with on_main_thread: one pass polls at most
// one task, taking ids from the end of the wake queue (last in, first out), and a pass that polled a
// task posts the next pass. A spawn runs one pass at once, so the new task is polled before spawn
// returns. The observer a spawn returns reports the task as cancelled from its first poll on: the
// executor keeps only the task's future and drops its value.

#include <memory>

#include "taskloom/executor.hpp"

namespace panewright {

class MainThreadExecutor final : public taskloom::TaskloomStaticExecutor {
 public:
  void fmt(platform::DebugFormatter& f) const override;
  // First thread only (a fatal stop elsewhere).
  taskloom::ErasedObserver spawn_static(taskloom::ErasedStaticTask task) override;
  taskloom::SpawnFuture spawn_static_async(taskloom::ErasedStaticTask task) override;
  std::unique_ptr<taskloom::TaskloomStaticExecutor> clone_box() const override;
  std::unique_ptr<taskloom::CancelHook> executor_notifier() override { return nullptr; }
};

// One pass: polls the task whose id is last in the wake queue, then posts the next pass. Does
// nothing, and posts nothing, when the queue is empty.
void main_executor_iter();

}  // namespace panewright
