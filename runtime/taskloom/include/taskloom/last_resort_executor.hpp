#pragma once
// LastResortExecutor: what current_executor answers when no task, thread or process executor is
// set. Every spawn prints a warning and starts a detached thread "taskloom::LastResortExecutor"
// that polls the task to completion and ends. All instances are the same executor.

#include <memory>

#include "taskloom/executor.hpp"
#include "taskloom/task.hpp"

namespace taskloom {

class LastResortExecutor final : public TaskloomExecutor {
 public:
  void fmt(platform::DebugFormatter& f) const override;
  ErasedObserver spawn(ErasedTask task) override;
  SpawnFuture spawn_async(ErasedTask task) override;
  std::unique_ptr<TaskloomExecutor> clone_box() const override;
  std::unique_ptr<CancelHook> executor_notifier() override;
};

}  // namespace taskloom
