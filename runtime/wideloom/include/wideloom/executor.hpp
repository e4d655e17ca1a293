#pragma once
// wideloom::Executor: the thread pool that runs the program's sendable work. A fixed set of workers
// ("wideloom <name>-<i>") share one unbounded task channel; a worker takes the next task and polls
// it once. A pending task is parked in its requeue slot, and its waker sends it back into the
// channel. No per-worker queues, no stealing, no priorities: tasks run in the order they reach the
// channel.
//
// The start-up makes the "default" pool and installs it for everybody:
//
//   auto pool = wideloom::Executor::create("default", platform::configured_processor_count().value_or(1));
//   taskloom::set_thread_executor(pool.clone_box());
//   taskloom::set_global_executor(pool.clone_box());
//   auto systems = pool.spawn(taskloom::make_task("Systems", Hint::Unknown, Priority::Unknown, nullptr, systems_task()));
//   systems.detach();
//
// Handles are cheap to copy and may cross threads; copies share the pool. Every task carries a
// handle too, and the pool lives as long as any task is running: when the last handle is gone and
// the last task has finished, every worker logs "thread shutdown" and ends.

#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "futures/future.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/spawned_task.hpp"
#include "taskloom/task.hpp"
#include "wideloom/drain_notify.hpp"
#include "wideloom/requeue_slot.hpp"

namespace wideloom {

struct Inner;

class Executor final : public taskloom::TaskloomExecutor {
 public:
  // Starts the pool's workers: `requested_threads` of them, at least one. A worker that cannot be
  // started is a fatal stop.
  static Executor create(std::string name, size_t requested_threads);

  // A copy always owns a reference to the pool, even a copy of a task's borrowed handle.
  Executor(const Executor& other);
  Executor& operator=(const Executor& other);
  Executor(Executor&&) noexcept = default;
  Executor& operator=(Executor&&) noexcept = default;

  void fmt(platform::DebugFormatter& f) const override;
  taskloom::ErasedObserver spawn(taskloom::ErasedTask task) override;
  taskloom::SpawnFuture spawn_async(taskloom::ErasedTask task) override;
  std::unique_ptr<taskloom::TaskloomExecutor> clone_box() const override;
  std::unique_ptr<taskloom::CancelHook> executor_notifier() override { return nullptr; }

  // Spawns a typed task: the pool polls the future as its own type, and the observer hands back
  // its value unboxed.
  template <futures::Pollable F>
    requires(!std::same_as<F, taskloom::ErasedFuture>)
  taskloom::Observer<futures::poll_output_t<F>> spawn(taskloom::Task<F> task) {
    return spawn_typed(std::move(task));
  }

  const std::string& name() const;
  size_t requested_threads() const;
  // Tasks spawned and not yet finished, and the waker slot woken when they drop to 0.
  DrainNotify& drain_notify() const;

 private:
  struct Imp {
    std::shared_ptr<Inner> inner;
    void fmt(platform::DebugFormatter& f) const;
  };

  explicit Executor(std::shared_ptr<Inner> inner) : imp_{std::move(inner)} {}
  // Both spawns: the task, its result and its requeue slot in one block.
  template <futures::Pollable F>
  taskloom::Observer<futures::poll_output_t<F>> spawn_typed(taskloom::Task<F>&& task) {
    using Slot = detail::TaskSlot<taskloom::SpawnedTaskRecord<F, taskloom::Sendable, Executor>>;
    auto spawned = Slot::spawn(std::move(task), borrowed_by_task());
    enqueue_new(std::move(spawned.first));
    return std::move(spawned.second);
  }
  // The handle a task record carries: it holds no reference of its own, since the pool stays alive
  // while any task runs (see running_tasks.hpp). Copies and clone_box copies of it own one.
  Executor borrowed_by_task() const;
  // Counts the task as running and sends it to the workers.
  void enqueue_new(detail::TaskMessage task) const;

  // One shared pointer: every task carries a copy, so a copy must stay this cheap.
  Imp imp_;
};

}  // namespace wideloom
