/*
 * Keeps the installed executors, per-thread slots and one process-wide global, and picks one for
 * each spawn. current_executor tries, in order, the executor of the task being polled, the
 * thread's executor, the global one, and finally a fresh last-resort executor. Static spawns go to
 * a copy of the thread's static executor, or run in place through the static last resort.
 */
#include "taskloom/executor_slots.hpp"

#include <atomic>

#include "platform/fatal.hpp"
#include "taskloom/last_resort_executor.hpp"
#include "taskloom/static_last_resort.hpp"
#include "thread_slots.hpp"

namespace taskloom {

namespace {

// Set once and never released: no static destructor may run under a thread that still spawns.
std::atomic<TaskloomExecutor*> global_executor{nullptr};

}  // namespace

void set_thread_executor(std::unique_ptr<TaskloomExecutor> executor) {
  (void)detail::thread_slots().thread_executor.replace(std::move(executor));
}

void set_thread_local_executor(std::shared_ptr<TaskloomLocalExecutor> executor) {
  (void)detail::thread_slots().thread_local_executor.replace(std::move(executor));
}

void set_thread_static_executor(std::unique_ptr<TaskloomStaticExecutor> executor) {
  (void)detail::thread_slots().thread_static_executor.replace(std::move(executor));
}

void set_global_executor(std::unique_ptr<TaskloomExecutor> executor) {
  TaskloomExecutor* expected = nullptr;
  // Only the first call finds the slot null; any later call stops fatally. The box is released
  // only after a successful exchange, so the global executor is never destroyed.
  if (!global_executor.compare_exchange_strong(expected, executor.get(), std::memory_order_release,
                                               std::memory_order_relaxed)) {
    platform::fatal("Global runtime already set");
  }
  (void)executor.release();
}

std::unique_ptr<TaskloomExecutor> current_executor() {
  detail::ThreadSlots& slots = detail::thread_slots();
  if (auto from_task = slots.task_executor.read(detail::clone_of)) return from_task;
  if (auto from_thread = slots.thread_executor.read(detail::clone_of)) return from_thread;
  // The caller gets a clone_box copy, never the global object itself.
  if (TaskloomExecutor* global = global_executor.load(std::memory_order_acquire)) return global->clone_box();
  return std::make_unique<LastResortExecutor>();
}

namespace detail {

ErasedObserver spawn_erased_on_thread_executor(ErasedStaticTask task) {
  // The shared access lasts for the whole spawn: a spawn that sets this slot is a fatal stop.
  return thread_slots().thread_static_executor.read([&task](const std::unique_ptr<TaskloomStaticExecutor>& installed) {
    if (installed) {
      std::unique_ptr<TaskloomStaticExecutor> copy = installed->clone_box();
      return copy->spawn_static(std::move(task));
    }
    // With no static executor installed on this thread, the task runs to completion inside this
    // call.
    return run_static_last_resort(std::move(task));
  });
}

}  // namespace detail

}  // namespace taskloom
