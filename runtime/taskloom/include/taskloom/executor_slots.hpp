#pragma once
// Where spawning code finds an executor.
//
// Per thread: THREAD_EXECUTOR (sendable work), THREAD_LOCAL_EXECUTOR and THREAD_STATIC_EXECUTOR
// (thread-bound work; only the first thread has them). Each allows any number of readers or one
// writer at a time on its thread; a write while a read is in progress (a spawn that re-enters the
// slot it is reading) is a fatal stop, and so is any use while the thread is being torn down.
// Process-wide: GLOBAL_EXECUTOR, set once and never replaced.

#include <memory>

#include "futures/future.hpp"
#include "taskloom/executor.hpp"
#include "taskloom/observer.hpp"
#include "taskloom/task.hpp"

namespace taskloom {

// Slot setters for the calling thread; each releases the value the slot held.
void set_thread_executor(std::unique_ptr<TaskloomExecutor> executor);
void set_thread_local_executor(std::shared_ptr<TaskloomLocalExecutor> executor);
void set_thread_static_executor(std::unique_ptr<TaskloomStaticExecutor> executor);

// Sets GLOBAL_EXECUTOR. A second call is a fatal stop ("Global runtime already set").
void set_global_executor(std::unique_ptr<TaskloomExecutor> executor);

// The executor for sendable work, never failing: a copy of the executor of the task being polled on
// this thread, else of THREAD_EXECUTOR, else of GLOBAL_EXECUTOR, else a new LastResortExecutor.
std::unique_ptr<TaskloomExecutor> current_executor();

namespace detail {
ErasedObserver spawn_erased_on_thread_executor(ErasedStaticTask task);
}

// Spawns thread-bound work on this thread's static executor (a copy of THREAD_STATIC_EXECUTOR), or,
// where there is none, runs it to completion here with run_static_last_resort. The task is first
// turned into its type-erased form, which draws its final TaskID.
template <futures::Pollable F>
ErasedObserver spawn_on_thread_executor(StaticTask<F> task) {
  return detail::spawn_erased_on_thread_executor(std::move(task).into_type_erased());
}

}  // namespace taskloom
