#pragma once
// The static last-resort executor: runs thread-bound work to completion on the calling thread,
// inside the spawn call, on every thread that has no static executor of its own. It prints its
// warning on every spawn. The run nests inside whatever poll is in progress on this thread: the
// task-locals of the inner task are installed and restored around each of its polls, and
// TASK_EXECUTOR keeps the enclosing task's executor, since thread-bound work carries none.

#include <utility>

#include "futures/future.hpp"
#include "taskloom/last_resort_runner.hpp"
#include "taskloom/observer.hpp"
#include "taskloom/task.hpp"

namespace taskloom {

namespace detail {
// Writes the static last-resort warning to standard error; a failed write is a fatal stop.
void write_static_last_resort_warning();
}  // namespace detail

// Returns the task's observer, which already holds the value.
template <futures::Pollable F>
Observer<futures::poll_output_t<F>> run_static_last_resort(StaticTask<F> task) {
  detail::write_static_last_resort_warning();
  // Declared first, released last: the spawned task goes before its waker.
  detail::LastResortRunner runner;
  auto spawned = std::move(task).into_spawned();
  runner.run(spawned.first);
  return std::move(spawned.second);
}

// The static last-resort executor as a type; callers call run_static_last_resort directly.
struct StaticLastResortExecutor {
  template <futures::Pollable F>
  static Observer<futures::poll_output_t<F>> spawn(StaticTask<F> task) {
    return run_static_last_resort(std::move(task));
  }
};

}  // namespace taskloom
