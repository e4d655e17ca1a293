/*
 * Runs each spawned task on a new detached thread of its own. spawn splits the task into a
 * runnable record and an observer, prints a warning to stderr, and starts a thread on which a
 * LastResortRunner polls the record until it finishes. spawn_async puts off that same spawn until
 * its returned future is first polled. Failing to print the warning or to start the thread ends
 * the process.
 */
#include "taskloom/last_resort_executor.hpp"

#include <string>

#include "platform/debug_format.hpp"
#include "platform/fatal.hpp"
#include "platform/stderr.hpp"
#include "platform/thread.hpp"
#include "taskloom/last_resort_runner.hpp"
#include "taskloom/spawn_future.hpp"

namespace taskloom {

namespace {

using ErasedSpawnedTask = SpawnedTaskRecord<ErasedFuture, Sendable>;

// The warning is printed on every call, so each spawn warns again, not only the first.
void spawn_last_resort_thread(ErasedSpawnedTask spawned) {
  // Two blanks after "in use." (the static executor's warning has one).
  if (!platform::write_to_stderr(
          "taskloom::LastResortExecutor is in use.  This is not intended for production code; investigate ways "
          "to use a production-quality executor.\n")) {
    platform::fatal("failed printing to stderr");
  }
  auto thread = platform::spawn_thread("taskloom::LastResortExecutor", [spawned = std::move(spawned)]() mutable {
    // Declared first, released last: the spawned task goes before its waker.
    detail::LastResortRunner runner;
    ErasedSpawnedTask task = std::move(spawned);
    runner.run(task);
  });
  if (!thread) platform::fatal("failed to spawn thread: " + thread.error().message);
  // Once detached, nothing joins the thread; it ends when the runner's run returns.
  thread.value().detach();
}

}  // namespace

void LastResortExecutor::fmt(platform::DebugFormatter& f) const { f.write("LastResortExecutor"); }

ErasedObserver LastResortExecutor::spawn(ErasedTask task) {
  // The record carries its own LastResortExecutor, so current_executor called inside the task
  // answers LastResortExecutor.
  auto [spawned, observer] = std::move(task).into_spawned(std::make_unique<LastResortExecutor>());
  spawn_last_resort_thread(std::move(spawned));
  return std::move(observer);
}

SpawnFuture LastResortExecutor::spawn_async(ErasedTask task) {
  // The lambda owns a fresh executor value and is called only when the spawn future is first
  // polled, which is when the thread starts.
  return make_spawn_future<ErasedTask>(std::move(task), [executor = LastResortExecutor()](ErasedTask t) mutable {
    return executor.spawn(std::move(t));
  });
}

std::unique_ptr<TaskloomExecutor> LastResortExecutor::clone_box() const { return std::make_unique<LastResortExecutor>(); }

std::unique_ptr<CancelHook> LastResortExecutor::executor_notifier() { return nullptr; }

}  // namespace taskloom
