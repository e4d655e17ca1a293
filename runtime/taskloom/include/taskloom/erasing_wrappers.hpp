#pragma once
// Wrappers that present a static executor E through the static and local interfaces with its cancel
// hook erased (executor_notifier answers none). The first thread installs them around the
// main-thread executor. Spawns forward unchanged to E's spawn_static; clone_box hands out a copy of
// E itself, not of the wrapper.

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/debug_format.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/spawn_future.hpp"
#include "taskloom/task.hpp"

namespace taskloom {

namespace detail {

template <class E>
SpawnFuture forward_spawn_async(E& executor, ErasedStaticTask task) {
  return std::make_unique<ForwardingSpawnFuture<ErasedStaticTask>>(
      std::move(task), [copy = executor.clone_box()](ErasedStaticTask t) mutable {
        return copy->spawn_static_async(std::move(t));
      });
}

}  // namespace detail

template <class E>
  requires std::is_base_of_v<TaskloomStaticExecutor, E>
class OwnedTaskloomStaticExecutorErasingNotifier final : public TaskloomStaticExecutor {
 public:
  explicit OwnedTaskloomStaticExecutorErasingNotifier(E executor) : executor_(std::move(executor)) {}

  void fmt(platform::DebugFormatter& f) const override {
    platform::DebugStruct(f, "OwnedTaskloomStaticExecutorErasingNotifier").field("executor", executor_).finish();
  }
  ErasedObserver spawn_static(ErasedStaticTask task) override { return executor_.spawn_static(std::move(task)); }
  SpawnFuture spawn_static_async(ErasedStaticTask task) override {
    return detail::forward_spawn_async(executor_, std::move(task));
  }
  std::unique_ptr<TaskloomStaticExecutor> clone_box() const override { return executor_.clone_box(); }
  std::unique_ptr<CancelHook> executor_notifier() override { return nullptr; }

 private:
  E executor_;
};

template <class E>
  requires std::is_base_of_v<TaskloomStaticExecutor, E>
class OwnedTaskloomLocalExecutorErasingNotifier final : public TaskloomLocalExecutor {
 public:
  explicit OwnedTaskloomLocalExecutorErasingNotifier(E executor) : executor_(std::move(executor)) {}

  void fmt(platform::DebugFormatter& f) const override {
    platform::DebugStruct(f, "OwnedTaskloomLocalExecutorErasingNotifier").field("executor", executor_).finish();
  }
  ErasedObserver spawn_local(ErasedStaticTask task) override { return executor_.spawn_static(std::move(task)); }
  SpawnFuture spawn_local_async(ErasedStaticTask task) override {
    return detail::forward_spawn_async(executor_, std::move(task));
  }
  std::unique_ptr<CancelHook> executor_notifier() override { return nullptr; }

 private:
  E executor_;
};

}  // namespace taskloom
