#pragma once
// DrainNotify: how many tasks a pool has taken and not yet finished, and a waker slot that is woken
// each time that count drops to 0. The pool itself never waits on it; whoever wants to know when
// the pool has run dry registers a waker and looks at the count.

#include <atomic>
#include <cstddef>

#include "futures/atomic_waker.hpp"

namespace platform {
class DebugFormatter;
}

namespace wideloom {

struct DrainNotify {
  std::atomic<size_t> running_tasks{0};
  futures::AtomicWaker waker;

  void task_spawned() { running_tasks.fetch_add(1, std::memory_order_relaxed); }
  // Wakes the registered waker when this was the last running task.
  void task_finished() {
    if (running_tasks.fetch_sub(1, std::memory_order_acq_rel) == 1) waker.wake();
  }

  // `DrainNotify { running_tasks: 0, waker: AtomicWaker }`
  void fmt(platform::DebugFormatter& f) const;
};

}  // namespace wideloom
