#pragma once
// The loop both last-resort executors drive a task with: poll, then sleep until the task's waker
// fires, until the poll answers ready.
//
// The waker is a WakeSignal with a state byte (idle, polling, woken). The runner holds the signal's
// mutex while it polls and while it checks the state, and a wake of an idle runner takes the mutex
// before it signals, so a wake between the check and the wait is not lost. A wake during the poll
// (a task waking itself, too) only leaves the state at woken: it takes no lock, and the runner polls
// again at once.

#include "futures/waker.hpp"
#include "platform/poison_mutex.hpp"

namespace taskloom::detail {

class LastResortRunner {
 public:
  LastResortRunner();
  LastResortRunner(const LastResortRunner&) = delete;
  LastResortRunner& operator=(const LastResortRunner&) = delete;

  template <class SpawnedTaskT>
  void run(SpawnedTaskT& task) {
    for (;;) {
      platform::PoisonMutex::Guard turn = begin_poll();
      if (task.poll(waker_).is_ready()) return;
      wait_for_wake(turn);
    }
  }

 private:
  struct WakeSignal;

  platform::PoisonMutex::Guard begin_poll();
  void wait_for_wake(platform::PoisonMutex::Guard& turn);

  WakeSignal* signal_;  // owned through waker_
  futures::Waker waker_;
};

}  // namespace taskloom::detail
