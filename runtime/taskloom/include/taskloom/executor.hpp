#pragma once
// The three executor interfaces. Code that spawns finds one through the slots of executor_slots.hpp.
//
//   TaskloomExecutor        sendable tasks; any thread may hand it work; owned and cloneable.
//   TaskloomStaticExecutor  thread-bound tasks, run on the thread it belongs to; owned and cloneable.
//   TaskloomLocalExecutor   thread-bound tasks on its own thread; held shared, so it has no clone.
//
// Implementing one (the thread pool, the main-thread executor):
//   spawn:        auto [spawned, observer] = std::move(task).into_spawned(clone_box());
//                 (thread-bound work: into_spawned(), whose record carries no executor). Keep
//                 `spawned` (boxed as a SpawnedTask or StaticSpawnedTask where it must be) and poll it
//                 with your waker until a poll answers ready; then release it and never poll it
//                 again. Return `observer`.
//   spawn_async:  make_spawn_future(std::move(task), <a callable that calls spawn on a copy of you>)
//                 (spawn_future.hpp).
//   executor_notifier: nullptr.

#include <memory>

#include "futures/future.hpp"
#include "taskloom/binding.hpp"
#include "taskloom/cancel_hook.hpp"
#include "taskloom/erased_future.hpp"
#include "taskloom/observer.hpp"

namespace platform {
class DebugFormatter;
}

namespace taskloom {

template <futures::Pollable F, TaskBinding Binding>
class BasicTask;
using ErasedTask = BasicTask<ErasedFuture, Sendable>;
using ErasedStaticTask = BasicTask<ErasedFuture, ThreadBound>;

using SpawnFuture = futures::BoxFuture<ErasedObserver>;

class TaskloomExecutor {
 public:
  virtual ~TaskloomExecutor() = default;
  virtual void fmt(platform::DebugFormatter& f) const = 0;
  virtual ErasedObserver spawn(ErasedTask task) = 0;
  virtual SpawnFuture spawn_async(ErasedTask task) = 0;
  // A new handle that spawns onto the same executor.
  virtual std::unique_ptr<TaskloomExecutor> clone_box() const = 0;
  // A hook for observers to call when dropped; none (null) for every executor of this program.
  virtual std::unique_ptr<CancelHook> executor_notifier() = 0;
};

class TaskloomStaticExecutor {
 public:
  virtual ~TaskloomStaticExecutor() = default;
  virtual void fmt(platform::DebugFormatter& f) const = 0;
  virtual ErasedObserver spawn_static(ErasedStaticTask task) = 0;
  virtual SpawnFuture spawn_static_async(ErasedStaticTask task) = 0;
  virtual std::unique_ptr<TaskloomStaticExecutor> clone_box() const = 0;
  virtual std::unique_ptr<CancelHook> executor_notifier() = 0;
};

class TaskloomLocalExecutor {
 public:
  virtual ~TaskloomLocalExecutor() = default;
  virtual void fmt(platform::DebugFormatter& f) const = 0;
  virtual ErasedObserver spawn_local(ErasedStaticTask task) = 0;
  virtual SpawnFuture spawn_local_async(ErasedStaticTask task) = 0;
  virtual std::unique_ptr<CancelHook> executor_notifier() = 0;
};

}  // namespace taskloom
