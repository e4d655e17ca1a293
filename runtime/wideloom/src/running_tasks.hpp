#pragma once
// The pool's count of running tasks (its DrainNotify) and what keeps the pool alive while that count
// is above 0.
//
// A task record carries a borrowed handle of the pool (Executor::borrowed_by_task), which copies no
// reference: spawning and finishing a task then touch one shared counter instead of two. The pool
// stays alive for its tasks all the same, because the first running task takes one reference for all
// of them and the last one to finish lets it go. Those hand-overs are rare (the pool going from idle
// to busy and back) and take a lock; they may overlap (a spawn right after the last finish), which
// the hold count sorts out.

#include <cstddef>
#include <memory>
#include <mutex>

#include "wideloom/drain_notify.hpp"

namespace wideloom {

struct Inner;

namespace detail {

class RunningTasks {
 public:
  DrainNotify drain;

  // Called by a spawner, whose handle keeps `pool` alive meanwhile.
  void task_spawned(Inner& pool) {
    if (drain.running_tasks.fetch_add(1, std::memory_order_relaxed) == 0) hold(pool);
  }
  // Called by the worker that released a finished task. The last one wakes the drain waker, then
  // lets the pool go, which may be the pool's end.
  void task_finished() {
    if (drain.running_tasks.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    drain.waker.wake();
    release();
  }

 private:
  void hold(Inner& pool);
  void release();

  std::mutex lock_;
  size_t holds_ = 0;                     // guarded by lock_
  std::shared_ptr<Inner> for_tasks_;     // guarded by lock_; set while holds_ > 0
};

}  // namespace detail
}  // namespace wideloom
